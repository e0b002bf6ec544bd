// The browser build's entry: backends of the page, the store kept in IndexedDB, and the frame
// loop handed to the browser.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "menus/online_probe.h"
#include "platform/engine.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/prefs.h"
#include "platform/sdl/sdl_mixer_audio.h"
#include "platform/shaper.h"
#include "platform/sqlite/store_files.h"
#include "platform/web/browser.h"
#include "platform/web/fetch_http_client.h"
#include "platform/web/idb_store.h"
#include "platform/web/tab_url_opener.h"
#include "app/web/page_state.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "sim/player_bot.h"

#ifndef GRUMKIN_WEB_PROBE_FILE
#define GRUMKIN_WEB_PROBE_FILE "probe.txt"
#endif

using namespace grumkin;

namespace {

constexpr const char* data_dir = "/data";

// main() returns once the loop is handed over, so everything the loop uses lives here.
struct web_app {
    fribidi_shaper shaper;
    fetch_http_client http_client;
    tab_url_opener opener;
    std::unique_ptr<prefs_scope> store;
    // The page's audio context stays suspended until the player's first tap (the page resumes it).
    std::unique_ptr<sdl_mixer_audio> audio;
    std::optional<player_bot> bot;
    double last_ms = 0.0;
};
web_app* app = nullptr;

void iterate() {
    engine& e = engine::get();
    const double now = emscripten_get_now();
    // A hidden tab gets no frames; the game's clock must not leap when it comes back.
    float seconds = static_cast<float>((now - app->last_ms) / 1000.0);
    if (seconds > 0.1f) seconds = 0.1f;
    if (seconds < 0.0f) seconds = 0.0f;
    app->last_ms = now;

    if (take_back_gesture()) e.press_back();
    if (app->bot && e.current_scene()) {
        if (e.current_scene()->name() == menu_scene_names::scene) {
            e.touch(menu_scene_names::start);
        } else if (const auto touch = app->bot->next_touch(game_scene_names::pass_control)) {
            e.touch(*touch);
        }
    }
    e.frame(seconds);
    app->audio->update();
    publish_test_state();
    if (e.quit_requested()) {
        emscripten_cancel_main_loop();
        leave_page();
    }
}

}  // namespace

int main() {
    app = new web_app;
    engine& e = engine::get();
    install_arabic_shaper(&app->shaper);
    set_http_client(&app->http_client);
    set_web_opener(&app->opener);
    probe_config().url = page_relative_url(GRUMKIN_WEB_PROBE_FILE);

    std::string error;
    if (!mount_browser_dir(data_dir, error))
        e.log("store: " + error + "; settings and scores are kept only until the page closes");
    app->store = std::make_unique<prefs_scope>(std::make_unique<idb_synced_store>(open_store_in(data_dir)));

    // A bot on seat "a" for demonstrations and the browser test; it only touches what a player could.
    if (page_query("autoplay") == "1") app->bot.emplace(static_cast<std::uint64_t>(emscripten_get_now()));

    app->audio = std::make_unique<sdl_mixer_audio>();
    register_game_scenes();
    e.load_scene(menu_scene_names::scene);
    trap_back_gesture();
    app->last_ms = emscripten_get_now();
    // main returns at once: the runtime stays up and the browser calls `iterate` every frame.
    emscripten_set_main_loop(iterate, 0, 0);
    return 0;
}
