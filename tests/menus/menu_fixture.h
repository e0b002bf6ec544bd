#pragma once

#include <memory>
#include <string>

#include "menus/menu_behaviour.h"
#include "menus/online_probe.h"
#include "menus/pause_menu_behaviour.h"
#include "platform/curl/curl_http_client.h"
#include "platform/headless/loopback_http_server.h"
#include "platform/headless/recording_url_opener.h"
#include "platform/memory_kv_store.h"
#include "platform/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "scenes/menu_scene.h"
#include "tests/support/game_fixture.h"

namespace grumkin::testing {

/// Both scenes on the headless platform with a fresh store, the real HTTP client and a page on
/// loopback that passes the probe (until a test points the probe elsewhere).
class menu_fixture : public game_fixture {
protected:
    static constexpr const char* marker = "probe-ok";

    prefs_scope store{std::make_unique<memory_kv_store>()};
    curl_http_scope curl;
    loopback_http_server server;
    recording_url_opener urls;
    probe_settings saved_probe = probe_config();

    /// The network answers between two frames, as the game's own fetches arrive by the next frame
    /// on loopback: each frame first waits for the probes on their way (a hang guard of 10 s).
    std::uint64_t network_pump = 0;
    void answer_between_frames() {
        network_pump = platform.eng().add_frame_pump([] { online_probe::wait_for_fetches(10000); });
    }
    /// The network answers when it does: frames no longer wait for it.
    void answer_in_real_time() { platform.eng().remove_frame_pump(network_pump); }

    void SetUp() override {
        game_fixture::SetUp();
        answer_between_frames();
        set_audio_paused(false);
        server.answer("/ok", 200, std::string("<html>") + marker + "</html>");
        server.answer("/other", 200, "a page without the text looked for");
        probe_config() = {server.url("/ok"), marker};
    }
    void TearDown() override { probe_config() = saved_probe; }

    /// The probe finds the device on line.
    void online() { probe_config().url = server.url("/ok"); }
    /// The probe reads a page without the marker.
    void wrong_page() { probe_config().url = server.url("/other"); }
    /// Nothing listens where the probe looks: off line at once.
    void offline() { probe_config().url = nothing.url("/"); }

    /// One frame, and one more when a menu's probe went out in it: the frame that takes its answer.
    void step() {
        platform.step();
        if (probing()) platform.step();
    }
    /// A menu of the scene shown waits for its probe's answer.
    bool probing() {
        if (const game_object* o = platform.current().find(menu_scene_names::menu))
            if (const auto* m = o->get_component<MenuBehaviour>()) return m->probing();
        if (const game_object* o = platform.current().find(game_scene_names::pause_menu))
            if (const auto* m = o->get_component<PauseMenuBehaviour>()) return m->probing();
        return false;
    }
    void load_menu() {
        platform.eng().load_scene(menu_scene_names::scene);
        step();
    }
    void press_pass() {
        platform.tap(game_scene_names::pass_control);
        step();
    }
    /// Loads the game scene and runs its first frame, as `start_game` does.
    void load_game() { start_game(); }
    /// The screen at `width` x `height` points, then the scene named `scene` (the menu's or the game's) loaded.
    void load_at(const char* scene, int width, int height) {
        set_screen_size(width, height);
        if (std::string(scene) == menu_scene_names::scene)
            load_menu();
        else
            load_game();
    }
    /// As `load_at`, with every object shown and its texts written and laid out: each panel measured at once.
    void load_all_shown(const char* scene, int width, int height) {
        load_at(scene, width, height);
        for (const auto& o : platform.current().objects()) o->set_active(true);
        platform.step(2);
        force_update_canvases();
    }

    bool shown(const char* name) { return platform.current().shown(name); }
    void press(const char* name) {
        platform.tap(name);
        step();
    }
    void press_back() {
        platform.eng().press_back();
        step();
    }
    const std::string& scene_name() { return platform.current().name(); }
    MenuBehaviour& menu() { return *platform.current().find(menu_scene_names::menu)->get_component<MenuBehaviour>(); }
    PauseMenuBehaviour& pause_menu() {
        return *platform.current().find(game_scene_names::pause_menu)->get_component<PauseMenuBehaviour>();
    }
    toggle& toggle_on(const char* name) { return *platform.current().find(name)->get_component<toggle>(); }
    audio_source& theme() { return *platform.current().find(game_scene_names::theme)->get_component<audio_source>(); }

    refused_port nothing;
};

}  // namespace grumkin::testing
