// The browser build's entry: the page's backends, the store kept in IndexedDB, and the game's
// window loop handed to the browser one iteration per frame.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ads/ad_panel_captions.h"
#include "app/web/page_state.h"
#include "app/window_steps.h"
#include "menus/motion_setting.h"
#include "menus/online_probe.h"
#include "platform/announce.h"
#include "platform/engine.h"
#include "platform/ads.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/house_ads/house_ads.h"
#include "platform/prefs.h"
#include "platform/shaper.h"
#include "platform/sqlite/store_files.h"
#include "platform/web/browser.h"
#include "platform/web/fetch_http_client.h"
#include "platform/web/idb_store.h"
#include "platform/web/tab_url_opener.h"

#ifndef GRUMKIN_ADS_PROVIDER
#define GRUMKIN_ADS_PROVIDER "house"
#endif
#ifndef GRUMKIN_WEB_PROBE_FILE
#define GRUMKIN_WEB_PROBE_FILE "probe.txt"
#endif

using namespace grumkin;

namespace {

constexpr const char* data_dir = "/data";

EM_JS(int, grumkin_canvas_width, (), { return Module.canvas.clientWidth || window.innerWidth; });
EM_JS(int, grumkin_canvas_height, (), { return Module.canvas.clientHeight || window.innerHeight; });

// ?measure=1: every iteration is a "grumkin-frame" entry of the browser's performance timeline.
EM_JS(void, grumkin_frame_begin, (), {
    if (Module.grumkinMeasure) performance.mark("grumkin-frame-start");
});
EM_JS(void, grumkin_frame_end, (), {
    if (Module.grumkinMeasure) performance.measure("grumkin-frame", "grumkin-frame-start");
});
EM_JS(void, grumkin_measure_frames, (), { Module.grumkinMeasure = true; });
// Steps of the start-up on the performance timeline ("grumkin-main", ...), for the first frame's
// breakdown, and on the page's loading bar.
EM_JS(void, grumkin_startup_mark, (const char* name), {
    const step = UTF8ToString(name);
    performance.mark(step);
    if (Module.onStartupStep) Module.onStartupStep(step);
});

// Announcements go to the page's live regions beside the canvas, which screen readers read.
EM_JS(void, grumkin_announce, (const char* text, int assertive), {
    if (Module.grumkinAnnounce) Module.grumkinAnnounce(UTF8ToString(text), !!assertive);
});

struct live_region final : announcement_sink {
    void say(std::string_view sentence, announce_level level) override {
        const std::string text(sentence);
        grumkin_announce(text.c_str(), level == announce_level::assertive ? 1 : 0);
    }
};

// main() returns once the loop is handed over, so everything the loop uses lives here.
struct web_app {
    fribidi_shaper shaper;
    fetch_http_client http_client;
    tab_url_opener opener;
    std::unique_ptr<prefs_scope> store;
    std::unique_ptr<house_ads> ads;  // the build's provider unless it is "none", which loads no ads
    std::unique_ptr<window_steps> game;
    live_region announcements;
};
web_app* app = nullptr;

void iterate() {
    grumkin_frame_begin();
    if (take_back_gesture()) engine::get().press_back();
    if (safe_insets insets; take_safe_area(insets)) app->game->set_safe_insets(insets);
    motion_setting::follow_system(system_prefers_reduced_motion());
    const bool going = app->game->step();
    grumkin_frame_end();
    publish_page_state(app->game->settled());
    if (!going) {
        emscripten_cancel_main_loop();
        leave_page();
    }
}

// The rest of the start, once the store's folder is loaded.
void start_game(bool mounted, const std::string& error) {
    engine& e = engine::get();
    if (!mounted) e.log("store: " + error + "; settings and scores are kept only until the page closes");
    app->store = std::make_unique<prefs_scope>(std::make_unique<idb_synced_store>(open_store_in(data_dir), mounted));
    grumkin_startup_mark("grumkin-store");

    window_run_options options;
    options.width = grumkin_canvas_width();
    options.height = grumkin_canvas_height();
    // The first picture is laid out in the safe area already; later changes come with the frames.
    watch_safe_area();
    take_safe_area(options.insets);
    // ?autoplay=1: the bot plays seat "a" by tapping, game after game (a demonstration).
    if (page_query("autoplay") == "1") {
        options.autoplay = true;
        options.games = 1000000;
    }
    if (page_query("measure") == "1") grumkin_measure_frames();
    app->game = open_window_steps(options);
    grumkin_startup_mark("grumkin-window");
    if (!app->game) {
        show_page_error("the game's window could not be opened");
        return;
    }
    set_page_keyboard(&app->game->keyboard());
    trap_back_gesture();
    // The browser calls `iterate` every frame from here on.
    emscripten_set_main_loop(iterate, 0, 0);
}

}  // namespace

int main() {
    grumkin_startup_mark("grumkin-main");
    app = new web_app;
    install_arabic_shaper(&app->shaper);
    set_http_client(&app->http_client);
    set_web_opener(&app->opener);
    probe_config().url = page_relative_url(GRUMKIN_WEB_PROBE_FILE);
    if (std::string(GRUMKIN_ADS_PROVIDER) == "house") {
        app->ads = std::make_unique<house_ads>(house_ads::default_video_seconds, arabic_ad_panel_texts());
        set_ads_provider(app->ads.get());
    }

    add_announcement_sink(&app->announcements);
    motion_setting::system_prefers_reduced = system_prefers_reduced_motion();
    // The store opens once the browser has loaded what it keeps; main returns meanwhile, and the
    // game starts from the browser's answer (or its time-out).
    mount_browser_dir(data_dir, [](bool mounted, const std::string& error) { start_game(mounted, error); });
    return 0;
}
