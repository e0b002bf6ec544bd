#include "platform/web/browser.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "platform/http.h"

namespace {

EM_JS(char*, grumkin_page_url, (const char* relative), {
    const url = new URL(UTF8ToString(relative), document.baseURI).href;
    const size = lengthBytesUTF8(url) + 1;
    const out = _malloc(size);
    stringToUTF8(url, out, size);
    return out;
});

EM_JS(char*, grumkin_page_query, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

// Read by platform/web/page_early.js as the page's script starts.
EM_JS(char*, grumkin_webgl_renderer, (), {
    const name = String(Module.grumkinWebglRenderer || "");
    const size = lengthBytesUTF8(name) + 1;
    const out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});

// A page may open a tab only while a gesture is fresh. A control that acts as the finger goes
// down is handled before the gesture counts (a touch counts when it ends): the tab then opens
// from the end of that same tap.
EM_JS(void, grumkin_open_tab, (const char* url), {
    const open = (u) => window.open(u, "_blank", "noopener,noreferrer");
    const u = UTF8ToString(url);
    if (!navigator.userActivation || navigator.userActivation.isActive) return open(u);
    Module.grumkinPendingTab = u;
    if (Module.grumkinTabHook) return;
    Module.grumkinTabHook = () => {
        const pending = Module.grumkinPendingTab;
        Module.grumkinPendingTab = null;
        if (pending) open(pending);
    };
    for (const type of ["touchend", "pointerup", "keyup", "click"])
        document.addEventListener(type, Module.grumkinTabHook, true);
});

EM_JS(void, grumkin_trap_back, (), {
    const trapped = () => history.state && history.state.grumkin === "back";
    const arm = () => { if (!trapped()) history.pushState({grumkin: "back"}, ""); };
    Module.grumkinBack = 0;
    Module.grumkinTrapped = trapped;
    Module.grumkinOnPop = () => {
        Module.grumkinBack++;
        arm();
    };
    window.addEventListener("popstate", Module.grumkinOnPop);
    // Chrome's back skips entries a page added before the user touched it: arm on the first touch.
    const first = () => {
        arm();
        for (const type of ["pointerup", "keyup"]) window.removeEventListener(type, first, true);
    };
    for (const type of ["pointerup", "keyup"]) window.addEventListener(type, first, true);
});

EM_JS(int, grumkin_take_back, (), {
    const n = Module.grumkinBack || 0;
    Module.grumkinBack = 0;
    return n;
});

EM_JS(void, grumkin_leave, (), {
    if (Module.grumkinOnPop) window.removeEventListener("popstate", Module.grumkinOnPop);
    if (Module.onGameClosed) Module.onGameClosed();
    history.go(Module.grumkinTrapped && Module.grumkinTrapped() ? -2 : -1);
});

// The insets are read from hidden elements as wide as each of them, as only CSS can read env(). A
// resize observer on them sees an inset change even where no resize or turn of the page comes with
// it (one element for each side: a notch moving from one side to the other changes no sum).
EM_JS(void, grumkin_watch_safe_area, (), {
    const sides = ["left", "top", "right", "bottom"];
    const holder = document.createElement("div");
    holder.setAttribute("aria-hidden", "true");
    holder.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;overflow:hidden;visibility:hidden;pointer-events:none";
    Module.grumkinSafeProbes = sides.map((side) => {
        const probe = document.createElement("div");
        probe.style.cssText = "position:absolute;left:0;top:0;height:0;width:env(safe-area-inset-" + side + ",0px)";
        holder.appendChild(probe);
        return probe;
    });
    document.body.appendChild(holder);
    Module.grumkinSafeChanged = true;
    const changed = () => { Module.grumkinSafeChanged = true; };
    window.addEventListener("resize", changed);
    window.addEventListener("orientationchange", changed);
    if (window.ResizeObserver) {
        const observer = new ResizeObserver(changed);
        for (const probe of Module.grumkinSafeProbes) observer.observe(probe);
    }
});

EM_JS(int, grumkin_take_safe_area, (float* out), {
    if (!Module.grumkinSafeProbes || !Module.grumkinSafeChanged) return 0;
    Module.grumkinSafeChanged = false;
    for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = Module.grumkinSafeProbes[i].getBoundingClientRect().width || 0;
    return 1;
});

EM_JS(int, grumkin_prefers_reduced_motion, (), {
    if (Module.grumkinReducedMotion === undefined) {
        const query = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;
        Module.grumkinReducedMotion = !!(query && query.matches);
        const changed = (e) => { Module.grumkinReducedMotion = e.matches; };
        if (query && query.addEventListener) query.addEventListener("change", changed);
        else if (query && query.addListener) query.addListener(changed);
    }
    return Module.grumkinReducedMotion ? 1 : 0;
});

std::string take_string(char* s) {
    std::unique_ptr<char, decltype(&std::free)> owned(s, &std::free);
    return s ? std::string(s) : std::string();
}

}  // namespace

namespace grumkin {

std::string page_relative_url(std::string_view relative) {
    const std::string r(relative);
    return take_string(grumkin_page_url(r.c_str()));
}

std::string webgl_renderer_name() { return take_string(grumkin_webgl_renderer()); }

std::string page_query(std::string_view name) {
    const std::string n(name);
    return take_string(grumkin_page_query(n.c_str()));
}

bool open_in_new_tab(const std::string& url) {
    if (!is_http_url(url)) return false;
    grumkin_open_tab(url.c_str());
    return true;
}

void trap_back_gesture() { grumkin_trap_back(); }

bool take_back_gesture() { return grumkin_take_back() > 0; }

void leave_page() { grumkin_leave(); }

void watch_safe_area() { grumkin_watch_safe_area(); }

bool take_safe_area(safe_insets& out) {
    float sides[4] = {};
    if (!grumkin_take_safe_area(sides)) return false;
    out = {sides[0], sides[1], sides[2], sides[3]};
    return true;
}

bool system_prefers_reduced_motion() { return grumkin_prefers_reduced_motion() != 0; }

}  // namespace grumkin
