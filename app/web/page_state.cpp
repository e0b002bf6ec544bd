#include "app/web/page_state.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/label.h"
#include "results/results_scene.h"

namespace {

EM_JS(void, grumkin_set_state, (const char* json), {
    Module.grumkinState = JSON.parse(UTF8ToString(json));
    if (Module.grumkinFirstFrameMs === undefined) {
        Module.grumkinFirstFrameMs = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame();
    }
});

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string label_text(const grumkin::scene& s, const char* name) {
    const grumkin::game_object* o = s.find(name);
    const grumkin::label* l = o ? o->get_component<grumkin::label>() : nullptr;
    return l ? l->text() : std::string();
}

}  // namespace

namespace grumkin {

void publish_test_state() {
    const engine& e = engine::get();
    const scene* s = e.current_scene();
    std::string json = "{\"frame\":" + std::to_string(e.frame_count());
    // A scene loaded at the end of a frame has not started yet: its labels read as built.
    static const scene* shown = nullptr;
    static std::uint64_t scene_frames = 0;
    scene_frames = s == shown ? scene_frames + 1 : 0;
    shown = s;
    json += ",\"sceneFrames\":" + std::to_string(scene_frames);
    if (s) {
        json += ",\"scene\":" + quoted(s->name());
        const game_object* panel = s->find(results_names::panel);
        json += ",\"resultPanel\":" + std::string(panel && panel->active_in_hierarchy() ? "true" : "false");
        json += ",\"loser\":" + quoted(label_text(*s, results_names::loser_line));
        json += ",\"scores\":[";
        for (int i = 0; i < 4; ++i) json += (i ? "," : "") + quoted(label_text(*s, results_names::scores[i]));
        json += "]";
    }
    json += "}";
    grumkin_set_state(json.c_str());
}

}  // namespace grumkin

/// A touch on the named object in the next frame, as a tap on it would give: for the page's
/// scripts and the browser test.
extern "C" EMSCRIPTEN_KEEPALIVE void grumkin_touch(const char* object_name) {
    if (object_name) grumkin::engine::get().touch(object_name);
}
