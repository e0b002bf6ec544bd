#include "app/web/page_state.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/house_ads/house_creative.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "scenes/results_scene.h"
#include "scenes/game_scene.h"
#include "table/card_mover.h"
#include "text/arabic_text.h"
#include "sim/autoplay.h"
#include "view/keyboard_focus.h"
#include "view/keyboard_player.h"

namespace {

EM_JS(void, grumkin_set_state, (const char* json), {
    Module.grumkinState = JSON.parse(UTF8ToString(json));
    if (Module.grumkinFirstFrameMs === undefined) {
        Module.grumkinFirstFrameMs = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame();
    }
});

EM_JS(void, grumkin_page_error, (const char* why), {
    if (Module.onAbort) Module.onAbort(UTF8ToString(why));
});

bool picture_settled = false;
const grumkin::keyboard_focus* page_keyboard = nullptr;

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

void show_page_error(const char* why) { grumkin_page_error(why); }

void set_page_keyboard(const keyboard_focus* focus) { page_keyboard = focus; }

void publish_page_state(bool settled) {
    picture_settled = settled;
    const engine& e = engine::get();
    const scene* s = e.current_scene();
    std::string json = "{\"frame\":" + std::to_string(e.frame_count());
    // A scene loaded at the end of a frame has not started yet: its labels read as built. Counted by
    // loads, not by address: a reloaded scene often lands where the one it replaces lay.
    static std::uint64_t shown_load = 0;
    static std::uint64_t scene_frames = 0;
    scene_frames = e.scene_loads() == shown_load ? scene_frames + 1 : 0;
    shown_load = e.scene_loads();
    json += ",\"sceneFrames\":" + std::to_string(scene_frames);
    json += std::string(",\"settled\":") + (settled ? "true" : "false");
    json += std::string(",\"reducedMotion\":") + (card_mover::reduced_motion ? "true" : "false");
    if (s) {
        json += ",\"scene\":" + quoted(s->name());
        json += ",\"resultPanel\":" + std::string(s->shown(results_names::panel) ? "true" : "false");
        json += ",\"paused\":" + std::string(s->shown(game_scene_names::pause_panel) ? "true" : "false");
        json += ",\"loser\":" + quoted(label_text(*s, results_names::loser_line));
        json += ",\"scores\":[";
        for (int i = 0; i < 4; ++i) json += (i ? "," : "") + quoted(label_text(*s, results_names::scores[i]));
        json += "]";
    }
    // An ad's panel up over the scene: its close control, and the video's countdown line ("" on an interstitial).
    const game_object* modal = e.modal_root();
    if (const auto* ad = modal && modal->active_in_hierarchy() ? modal->get_component<house_creative>() : nullptr) {
        json += ",\"adClose\":" + quoted(ad->close_control ? ad->close_control->name() : std::string());
        // In reading order, as the catalogue has it.
        const auto* words = ad->countdown ? ad->countdown->object().get_component<ArabicText>() : nullptr;
        json += ",\"adCountdown\":" + quoted(words ? words->Text : ad->countdown ? ad->countdown->text() : std::string());
    }
    json += "}";
    grumkin_set_state(json.c_str());
}

}  // namespace grumkin

/// A layout point in CSS pixels of the canvas: a canvas smaller than the layout's smallest size
/// shows the layout scaled down.
static grumkin::vec2 css_point(grumkin::vec2 p) {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    const float k = grumkin::screen_width() > 0 ? static_cast<float>(w) / static_cast<float>(grumkin::screen_width()) : 1.0f;
    return {p.x * k, p.y * k};
}

/// Where the player bot would tap next on the settled picture, as {"target", "x", "y"} in CSS
/// pixels, or an empty text while there is nothing to tap (or the picture still moves). The
/// browser test taps there through the browser's own touch input.
extern "C" EMSCRIPTEN_KEEPALIVE const char* grumkin_next_tap() {
    static std::unique_ptr<grumkin::autoplay_bot> bot;
    static std::string answer;
    answer.clear();
    const grumkin::scene* s = grumkin::engine::get().current_scene();
    if (!s || !picture_settled) return answer.c_str();
    if (!bot) bot = std::make_unique<grumkin::autoplay_bot>(static_cast<std::uint64_t>(emscripten_get_now()), 1000000, false);
    const grumkin::vec2 screen{static_cast<float>(grumkin::screen_width()), static_cast<float>(grumkin::screen_height())};
    const grumkin::autoplay_action a = bot->next(*s, screen);
    if (a.what != grumkin::autoplay_action::kind::tap) return answer.c_str();
    const grumkin::vec2 at = css_point(a.point);
    answer = "{\"target\":" + quoted(a.target) + ",\"x\":" + std::to_string(at.x) + ",\"y\":" +
             std::to_string(at.y) + "}";
    return answer.c_str();
}

/// Where a tap reaches the named object on the screen, as {"x", "y"} in CSS pixels; empty when it
/// cannot be reached (absent, hidden or covered).
extern "C" EMSCRIPTEN_KEEPALIVE const char* grumkin_tap_point(const char* object_name) {
    static std::string answer;
    answer.clear();
    const grumkin::scene* s = grumkin::engine::get().current_scene();
    const grumkin::game_object* o = s && object_name ? s->find(object_name) : nullptr;
    if (!o) return answer.c_str();
    const grumkin::vec2 screen{static_cast<float>(grumkin::screen_width()), static_cast<float>(grumkin::screen_height())};
    if (const auto p = grumkin::tap_point(*s, *o, screen)) {
        const grumkin::vec2 at = css_point(*p);
        answer = "{\"x\":" + std::to_string(at.x) + ",\"y\":" + std::to_string(at.y) + "}";
    }
    return answer.c_str();
}

/// The named object's rectangle on the screen, as {"x", "y", "w", "h"} in CSS pixels; empty when it
/// is absent or hidden. The browser test measures controls with it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* grumkin_css_rect(const char* object_name) {
    static std::string answer;
    answer.clear();
    const grumkin::scene* s = grumkin::engine::get().current_scene();
    const grumkin::game_object* o = s && object_name ? s->find(object_name) : nullptr;
    const auto* r = o && o->active_in_hierarchy() ? o->get_component<grumkin::rect_transform>() : nullptr;
    if (!r) return answer.c_str();
    const grumkin::rect area = r->screen_rect();
    const grumkin::vec2 at = css_point({area.x, area.y}), size = css_point({area.w, area.h});
    answer = "{\"x\":" + std::to_string(at.x) + ",\"y\":" + std::to_string(at.y) + ",\"w\":" + std::to_string(size.x) +
             ",\"h\":" + std::to_string(size.y) + "}";
    return answer.c_str();
}

/// The text the named object shows: its Arabic text in reading order, else its label's; empty when absent.
extern "C" EMSCRIPTEN_KEEPALIVE const char* grumkin_object_text(const char* object_name) {
    static std::string answer;
    answer.clear();
    const grumkin::scene* s = grumkin::engine::get().current_scene();
    const grumkin::game_object* o = s && object_name ? s->find(object_name) : nullptr;
    if (const auto* a = o ? o->get_component<grumkin::ArabicText>() : nullptr)
        answer = a->Text;
    else if (const auto* l = o ? o->get_component<grumkin::label>() : nullptr)
        answer = l->text();
    return answer.c_str();
}

/// The key the player bot would press next to play by keys alone, as {"target", "key"} with the
/// key's DOM name (ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Tab or Enter), or an empty text while
/// there is nothing to do (or the picture still moves). The browser test presses it through the
/// browser's own key input.
extern "C" EMSCRIPTEN_KEEPALIVE const char* grumkin_next_key() {
    static std::unique_ptr<grumkin::autoplay_bot> bot;
    static grumkin::keyboard_player player;
    static std::string target;
    static std::string answer;
    answer.clear();
    const grumkin::scene* s = grumkin::engine::get().current_scene();
    if (!s || !picture_settled || !page_keyboard) return answer.c_str();
    if (!bot) bot = std::make_unique<grumkin::autoplay_bot>(static_cast<std::uint64_t>(emscripten_get_now()), 1000000, false);
    const grumkin::vec2 screen{static_cast<float>(grumkin::screen_width()), static_cast<float>(grumkin::screen_height())};
    if (target.empty()) {
        const grumkin::autoplay_action a = bot->next(*s, screen);
        if (a.what != grumkin::autoplay_action::kind::tap) return answer.c_str();
        target = a.target;
    }
    const char* key = "";
    switch (player.next_key(*page_keyboard, target)) {
    case grumkin::nav_key::left: key = "ArrowLeft"; break;
    case grumkin::nav_key::right: key = "ArrowRight"; break;
    case grumkin::nav_key::up: key = "ArrowUp"; break;
    case grumkin::nav_key::down: key = "ArrowDown"; break;
    case grumkin::nav_key::next_group: key = "Tab"; break;
    case grumkin::nav_key::activate: key = "Enter"; break;
    default: break;
    }
    answer = "{\"target\":" + quoted(target) + ",\"key\":\"" + key + "\"}";
    if (std::string(key) == "Enter") target.clear();
    return answer.c_str();
}
