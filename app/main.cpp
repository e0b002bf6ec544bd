/*
 * Turns the command line into one of four runs: an on-line check, a replay of recorded games, a
 * headless simulation or the game in its window. parse() gathers and cross-checks the flags, then
 * main() applies the process-wide settings, and the check and the replay return early. The other
 * two runs share one setup of shaper, ads, store and recorder, because ads and store answers pass
 * through recording wrappers. Much of this is registered globally by pointer, so main()
 * unregisters it in a set order before its locals are destroyed.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <sys/resource.h>

#include "ads/ads_settings.h"
#include "app/data_dir.h"
#include "app/loopback_probe_page.h"
#include "app/window_flags.h"
#include "app/window_steps.h"
#include "platform/command_line.h"
#include "table/card_state.h"
#include "menus/online_probe.h"
#include "menus/store_page.h"
#include "platform/desktop/speech_dispatcher.h"
#include "platform/desktop/xdg_url_opener.h"
#include "platform/headless/recording_url_opener.h"
#include "platform/url_opener.h"
#include "platform/curl/curl_http_client.h"
#include "platform/http.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "ads/ad_panel_captions.h"
#include "platform/house_ads/house_ads.h"
#include "platform/memory_kv_store.h"
#include "platform/prefs.h"
#include "platform/shaper.h"
#include "platform/engine.h"
#include "platform/game_record.h"
#include "platform/recorded_ads.h"
#include "platform/recorded_store.h"
#include "scenes/game_scene.h"
#include "scenes/record_state.h"
#include "scenes/menu_scene.h"
#include "sim/replay.h"
#include "sim/simulator.h"

using namespace grumkin;

namespace {

void usage(std::FILE* out) {
    std::fputs(
        "usage: grumkin [--data-dir DIR] [--simulate N [--seed S] [--verbose] [--kill-every F] [--touch-anything] [--hint-bot]]\n"
        "               [--probe-url URL] [--probe-marker TEXT] [--check-online] [--store-url URL]\n"
        "               [--ads none|house] [--ads-app-id ID] [--ads-interstitial-unit ID] [--ads-rewarded-unit ID]\n"
        "               [--record-dir DIR] [--replay FILE [--replay FILE...] [--verbose]]\n"
        "  --simulate N    play N whole games headless with a bot on seat a; exit status 0 when no\n"
        "                  invariant was broken\n"
        "  --seed S        seed of the simulation's random draws (default: random)\n"
        "  --verbose       one line per simulated game\n"
        "  --kill-every F  kill the simulated game about every F frames and restart it from the store\n"
        "  --touch-anything  beside the simulated player, touch any card, any shown control or the back\n"
        "                  key at any moment, and hold every game to an end within a bound of frames\n"
        "  --hint-bot      the simulated player does only what the hint control lights, then passes\n"
        "  --data-dir DIR  where the game keeps its store (and, in records/, the records of its last 20 games)\n"
        "  --record-dir DIR  with --simulate: write every game's record there (else only a game with a\n"
        "                  violation is written, into a directory the report names)\n"
        "  --replay FILE   play a game's record again, in the window or --headless, on a store in memory,\n"
        "                  and say whether it ends as recorded (exit status 0), where it first differs\n"
        "                  (1), or why the record cannot be replayed (2); --verbose also prints the table\n"
        "                  at the end\n"
        "  --ads none|house          advertisements: none ever load, or the game's own panels between\n"
        "                            games (default: " GRUMKIN_ADS_PROVIDER "; with --simulate: none)\n"
        "  --ads-app-id ID, --ads-interstitial-unit ID, --ads-rewarded-unit ID\n"
        "                            the advertising network's identifiers for this run\n"
        "  --probe-url URL      page the on-line probe fetches this run (http or https)\n"
        "  --probe-marker TEXT  text the page's first 80 characters must contain this run\n"
        "  --store-url URL      the game's store page this run (http or https)\n"
        "  --check-online       run one probe, print online, offline (no text) or offline (marker\n"
        "                       missing); exit status 0 only when online\n",
        out);
    window_usage(out);
}

struct options {
    std::optional<long long> simulate;
    std::optional<unsigned long long> seed;
    bool verbose = false;
    bool touch_anything = false;
    bool hint_bot = false;
    std::optional<long long> kill_every;
    std::optional<std::string> data_dir;
    /// As given; without the flag, the build's provider, but none for a simulation, whose seeded
    /// lines stay comparable with and without ads in the build.
    std::optional<std::string> ads;
    // With --simulate and no --ads this gives "none"; an explicit --ads house wins in either kind
    // of run.
    std::string chosen_ads() const { return ads.value_or(simulate ? "none" : GRUMKIN_ADS_PROVIDER); }
    std::optional<std::string> probe_url;
    std::optional<std::string> probe_marker;
    std::optional<std::string> store_url;
    bool check_online = false;
    std::optional<std::string> record_dir;
    std::vector<std::string> replay;
    window_run_options window;
};

/// nullopt after printing the error; the caller exits with status 2.
std::optional<options> parse(int argc, char** argv) {
    options o;
    // Builds a setter for a text option that refuses an empty value by returning false. It keeps a
    // reference to the field, so the options object has to outlive the parsing, as it does inside
    // parse().
    const auto text = [](std::optional<std::string>& out) {
        return [&out](const char* value) {
            if (!*value) return false;
            out = value;
            return true;
        };
    };
    // Takes a pointer to member, so one lambda serves the three identifiers. An accepted value
    // goes straight into ads_config() during parsing, which is why the options struct has no field
    // for it.
    const auto ad_identifier = [](std::string ads_settings::*field) {
        return [field](const char* value) {
            if (!valid_ad_identifier(value)) return false;
            ads_config().*field = value;
            return true;
        };
    };
    const char* const ad_identifier_needs = "1 to 128 printable characters without blanks";
    // Exits from inside the parsing, so main() never reaches its setup and no store or window is
    // opened just to print the help.
    const auto help = [] {
        usage(stdout);
        std::exit(0);
    };
    command_line flags;
    flags.flag("--help", help)
        .flag("-h", help)
        .flag("--version",
              [] {
                  std::printf("%s\n", version_line());
                  std::exit(0);
              })
        .number("--simulate", 1, 100000000, "a number of games from 1 to 100000000", [&o](long long n) { o.simulate = n; })
        .number("--seed", 0, INT64_MAX, "a non-negative whole number",
                [&o](long long n) { o.seed = static_cast<unsigned long long>(n); })
        .value("--data-dir", "a directory", text(o.data_dir))
        .value("--ads", "none or house",
               [&o](const char* value) {
                   // Only these two words get through, so a misspelt provider is an error instead
                   // of quietly meaning no ads.
                   if (std::strcmp(value, "none") != 0 && std::strcmp(value, "house") != 0) return false;
                   o.ads = value;
                   return true;
               })
        .value("--ads-app-id", ad_identifier_needs, ad_identifier(&ads_settings::app_id))
        .value("--ads-interstitial-unit", ad_identifier_needs, ad_identifier(&ads_settings::interstitial_unit))
        .value("--ads-rewarded-unit", ad_identifier_needs, ad_identifier(&ads_settings::rewarded_unit))
        .value("--probe-url", "an http or https address",
               [&o](const char* value) {
                   if (!is_http_url(value)) return false;
                   o.probe_url = value;
                   return true;
               })
        .value("--probe-marker", "a non-empty text", text(o.probe_marker))
        .value("--store-url", "an http or https address",
               [&o](const char* value) {
                   if (!is_http_url(value)) return false;
                   o.store_url = value;
                   return true;
               })
        .flag("--check-online", [&o] { o.check_online = true; })
        .value("--record-dir", "a directory", text(o.record_dir))
        .value("--replay", "a record's file",
               [&o](const char* value) {
                   if (!*value) return false;
                   // Appends instead of replacing: the flag may be repeated, and the records are
                   // played in the order given.
                   o.replay.emplace_back(value);
                   return true;
               })
        .flag("--verbose", [&o] { o.verbose = true; })
        .flag("--touch-anything", [&o] { o.touch_anything = true; })
        .flag("--hint-bot", [&o] { o.hint_bot = true; })
        .number("--kill-every", 1, 100000000, "a number of frames from 1 to 100000000",
                [&o](long long n) { o.kill_every = n; });
    // The window's flags join the same parser, so a single pass reads both sets and their values
    // land in o.window.
    add_window_flags(flags, o.window);
    if (const auto r = flags.parse(argc, argv); !r.ok()) {
        std::fprintf(stderr, "grumkin: %s\n", r.error.c_str());
        // The full usage follows an unknown argument; a known flag with a bad value gets its error
        // line alone.
        if (!r.unknown.empty()) usage(stderr);
        return std::nullopt;
    }
    // Replay is settled first and returns, because the rules further down tie --verbose to
    // --simulate, while a replay accepts it without.
    if (!o.replay.empty()) {
        if (o.simulate || o.check_online || o.kill_every || o.touch_anything || o.hint_bot || o.record_dir) {
            std::fprintf(stderr, "grumkin: --replay goes with --verbose and --headless alone\n");
            return std::nullopt;
        }
        return o;
    }
    if (o.record_dir && !o.simulate) {
        std::fprintf(stderr, "grumkin: --record-dir goes with --simulate\n");
        return std::nullopt;
    }
    if ((o.verbose || o.kill_every || o.touch_anything || o.hint_bot) && !o.simulate) {
        std::fprintf(stderr, "grumkin: --verbose, --kill-every, --touch-anything and --hint-bot go with --simulate\n");
        return std::nullopt;
    }
    if (std::string error; !o.simulate && !check_window_flags(o.window, o.seed.has_value(), error)) {
        std::fprintf(stderr, "grumkin: %s\n", error.c_str());
        return std::nullopt;
    }
    // A window game gets its seed through its own options; a simulation is handed the seed that
    // main() works out.
    if (o.seed) o.window.seed = *o.seed;
    if (o.check_online && o.simulate) {
        std::fprintf(stderr, "grumkin: --check-online and --simulate go apart\n");
        return std::nullopt;
    }
    return o;
}

/// What the game sees: one probe with this run's settings.
int check_online() {
    const std::string text = online_probe::fetch_text(probe_config().url);
    // No text is settled before the marker is looked for, so "marker missing" is printed only when
    // some text did arrive.
    if (text.empty()) {
        std::printf("offline (no text)\n");
        return 1;
    }
    if (!online_probe::passes(text, probe_config().marker)) {
        std::printf("offline (marker missing)\n");
        return 1;
    }
    std::printf("online\n");
    return 0;
}

// Copies the flags into simulation options, runs the games and prints the totals. The house ads
// come as a reference to main()'s pointer because a simulated restart replaces the object, while
// the recording wrapper around it stays the same.
int simulate(const options& o, std::unique_ptr<house_ads>& house, recorded_ads& ads, game_record::recorder& recorder,
             std::uint64_t seed) {
    simulation_options so;
    so.recorder = &recorder;
    so.violation_records = o.record_dir ? *o.record_dir : std::string();
    // parse() limits the count to 100000000, which fits a 32-bit int; the same holds for
    // kill_every below.
    so.games = static_cast<int>(*o.simulate);
    so.seed = seed;
    // Address and marker travel together: with --probe-url given, the marker is the one from
    // --probe-marker or else the configured default.
    if (o.probe_url) so.probe_url = probe_config().url, so.probe_marker = probe_config().marker;
    if (o.kill_every) so.kill_every = static_cast<int>(*o.kill_every);
    so.touch_anything = o.touch_anything;
    so.hint_player = o.hint_bot;
    so.serve_probe_page = loopback_probe_page::serve;
    if (house)
        so.restart_ads = [&house, &ads] {
            // The wrapper is pointed at the empty provider first, since the assignment below
            // destroys the old panels; otherwise it would hold on to a dead object until the last
            // line.
            ads.set_inner(ads_provider_none());
            house = std::make_unique<house_ads>(house_ads::default_video_seconds, arabic_ad_panel_texts());
            ads.set_inner(*house);
        };
    if (o.verbose) std::printf("seed %llu\n", static_cast<unsigned long long>(so.seed));
    // Violations are printed with or without --verbose; the line for each game is passed on only
    // with it, and an empty function stands in otherwise.
    const auto report = [](const std::string& line) { std::printf("violation: %s\n", line.c_str()); };
    // Flushed line by line: a run that is killed still shows how far it got.
    const auto game_line = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    const simulation_result r = run_simulation(so, report, o.verbose ? std::function<void(const std::string&)>(game_line)
                                                                     : std::function<void(const std::string&)>());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 51200 is printed as 50.0 MB.
    std::printf("%llu frames, peak resident memory %.1f MB\n", static_cast<unsigned long long>(r.frames),
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("probe: %s; %zu probes served, %d trips through the pause menu\n", r.probe.c_str(), r.probes_served,
                r.tours);
    // Printed when kills were asked for, and also when a restart continued a kept game without
    // them.
    if (so.kill_every > 0 || r.continued > 0)
        std::printf("%d kills, %d restarts continued the kept game, %d games killed before anything was kept\n",
                    r.kills, r.continued, r.abandoned);
    if (so.touch_anything) {
        std::printf("touch-anything: %lld touches, %d games left by restart or exit\n", r.touches, r.left_by_touch);
        for (const auto& [kind, n] : r.touch_kinds) std::printf("  %s: %lld\n", kind.c_str(), n);
        for (const auto& [moment, n] : r.touch_moments) std::printf("  %s: %lld\n", moment.c_str(), n);
    }
    if (so.hint_player) std::printf("hint-bot: seat a played by the hint alone, %lld presses of the hint control\n", r.hints);
    std::printf("ads: %s; %d panels closed, %d videos watched to the reward, %d closed early\n", o.chosen_ads().c_str(),
                r.ad_panels, r.videos_watched, r.videos_closed_early);
    // The rate is guarded against a run of zero seconds: 200 games in 4 seconds give 50.0, and no
    // measured time gives 0.0.
    std::printf("%d games, %d violations, %d/%d/%d/%d lost by a/b/c/d, %.1f games/s\n", r.games, r.violations,
                r.lost[0], r.lost[1], r.lost[2], r.lost[3], r.seconds > 0 ? r.games / r.seconds : 0.0);
    // Violations alone decide the exit status; the counts of ads, probes and touches are for
    // reading.
    return r.violations == 0 ? 0 : 1;
}

/// Reads every record first: one that cannot be replayed stops the run before any is played.
int replay(const options& o) {
    std::vector<game_record::parsed> records;
    for (const std::string& file : o.replay) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "grumkin: %s: cannot be read\n", file.c_str());
            return 2;
        }
        // The file is taken in whole and in binary mode, so the reader gets its bytes unchanged.
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        auto r = game_record::read(text.str(), error);
        // A record can be well formed and still not be playable here, so a second check follows
        // the reading. Both leave their reason in the same string, and an empty string after a
        // successful read means the record may be played.
        if (r) error = replay_start_error(*r);
        if (!r || !error.empty()) {
            std::fprintf(stderr, "grumkin: %s is not a record this build can replay: %s\n", file.c_str(), error.c_str());
            return 2;
        }
        records.push_back(std::move(*r));
    }
    int differ = 0;
    // The index pairs each record with its file name. The two lists match because the loop above
    // either adds one record for a file or leaves the function.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const game_record::parsed& r = records[i];
        // A different build is only mentioned; it does not count as a difference, and the exit
        // status still depends on how the game plays out.
        if (r.build != version_line())
            std::printf("%s: recorded by %s, replayed by %s\n", o.replay[i].c_str(), r.build.c_str(), version_line());
        // In the window, one record at a time, drawn frame by frame at the display's pace.
        std::unique_ptr<frame_view> view;
        if (!o.window.headless) {
            view = open_frame_view(o.window);
            // A window that cannot be opened ends the whole run with status 2, even if earlier
            // records have already been played and reported.
            if (!view) return 2;
        }
        const replay_report rep =
            view ? replay_record(r, [&view] { return view->show(); }) : replay_record(r);
        // Closes this record's window before its result is printed; the next record opens its own.
        view.reset();
        const std::string loser = rep.loser.empty() ? "no end" : "loser " + rep.loser;
        // A cut record whose last entry is a kill reads "killed there", another cut one "cut
        // there", and a complete one gets no addition. The empty body is tested first because
        // back() needs an element.
        const char* stop = r.cut ? (r.body.empty() || r.body.back().kind != "kill" ? ", cut there" : ", killed there") : "";
        if (rep.difference.empty())
            std::printf("%s: frames %llu to %llu%s, %s, as recorded\n", o.replay[i].c_str(),
                        static_cast<unsigned long long>(rep.first_frame), static_cast<unsigned long long>(rep.last_frame),
                        stop, loser.c_str());
        else
            std::printf("%s: differs from the record at %s\n", o.replay[i].c_str(), rep.difference.c_str());
        if (o.verbose) {
            std::printf("table: %s\n", rep.final_table.c_str());
            if (rep.kept)
                std::printf("kept: %d %s\n", rep.kept->version, game_record::escape(rep.kept->body).c_str());
            else
                std::printf("kept: none\n");
        }
        // The bool adds 0 or 1: with three records of which one strays, differ ends at 1 and the
        // run returns 1, though the other two were reported as recorded.
        differ += !rep.difference.empty();
    }
    return differ == 0 ? 0 : 1;
}

}  // namespace

// Order matters from here to the end. Settings are written before the code that reads them runs,
// and objects that others hold by pointer are declared first and unregistered before they go,
// since locals are destroyed in reverse order.
int main(int argc, char** argv) {
    auto o = parse(argc, argv);
    if (!o) return 2;
    // Declared ahead of the ads, the store and the recorder, so it is destroyed after them; it
    // also has to be in place before the on-line check below.
    curl_http_scope http_client;
    // These overrides change process-wide settings, so they stand before check_online(), the first
    // reader of the probe's address and marker.
    if (o->probe_url) probe_config().url = *o->probe_url;
    if (o->probe_marker) probe_config().marker = *o->probe_marker;
    if (o->store_url) store_page_url() = *o->store_url;
    if (o->check_online) return check_online();
    // A replay opens no store, no network and no window: its game runs on the record's answers alone.
    if (!o->replay.empty()) {
        fribidi_shaper shaper;
        install_arabic_shaper(&shaper);
        // The status is kept in a variable so that the shaper can be uninstalled before this block
        // ends and destroys it.
        const int status = replay(*o);
        install_arabic_shaper(nullptr);
        return status;
    }
    // A simulation touches the store control too; it must not open the player's browser.
    const std::unique_ptr<url_opener> opener =
        o->simulate ? std::unique_ptr<url_opener>(std::make_unique<recording_url_opener>())
                    : std::unique_ptr<url_opener>(std::make_unique<xdg_url_opener>());
    fribidi_shaper shaper;
    install_arabic_shaper(&shaper);
    // Stays null when no ads are chosen, and simulate() takes that as the sign that there are no
    // panels to rebuild at a restart. It is declared before the wrapper that refers to it and so
    // outlives it.
    std::unique_ptr<house_ads> house;
    if (o->chosen_ads() == "house") house = std::make_unique<house_ads>(house_ads::default_video_seconds, arabic_ad_panel_texts());
    // Whatever comes from the ads, the store and the network goes through the game's record too.
    recorded_ads ads(house ? static_cast<ads_sdk&>(*house) : ads_provider_none());
    // The game is given the wrapper, not the provider inside, so a simulation can exchange the
    // inner one without registering again.
    set_ads_provider(&ads);
    // A simulation keeps its loss record in memory unless told where: it must not add its games
    // to the player's own record.
    prefs_scope store(std::make_unique<recorded_store>(o->simulate && !o->data_dir ? std::make_unique<memory_kv_store>()
                                                                                    : open_game_store(o->data_dir)));
    // Without --seed a value from 0 to INT32_MAX is drawn. It is settled once, here, because the
    // recorder and the game must agree on it: a record that names another seed could not repeat
    // the game.
    const std::uint64_t seed =
        o->seed ? *o->seed : static_cast<std::uint64_t>(random_source().range(0, INT32_MAX));
    // The window's game keeps its last 20 records beside its store; a simulation all of them where
    // told, else the ones it names in its report.
    game_record::recorder::settings rs;
    rs.build = version_line();
    rs.seed = seed;
    rs.game_scene = game_scene_names::scene;
    if (o->simulate) {
        // Without --record-dir the directory stays empty, and simulate() likewise passes an empty
        // place for the records of games with violations.
        rs.directory = o->record_dir.value_or(std::string());
        rs.keep = 0;
        // The seed keeps files from different runs apart in one directory: seed 42 gives names
        // that begin with "seed42-game-".
        rs.file_prefix = "seed" + std::to_string(seed) + "-game-";
    } else if (const std::string dir = resolve_data_dir(o->data_dir); !dir.empty()) {
        rs.directory = dir + "/records";
    }
    game_record::recorder recorder(rs, record_state::hooks());
    // The recorder is reachable in two ways, through this pointer and as the engine's frame
    // watcher. Both are set before the first frame is played and cleared after finish().
    game_record::recorder::active = &recorder;
    engine::get().set_frame_watcher(&recorder);
    // With no seed given, the drawn one also seeds the engine's generator, so the seed written in
    // the record is the one the window game uses.
    if (!o->simulate && !o->window.seed) engine::get().random().seed_with(seed);
    // Earlier versions kept the display's GL renderer string there; the renderer is now chosen without it.
    if (const std::string dir = resolve_data_dir(o->data_dir); !dir.empty()) std::remove((dir + "/gl-renderer.txt").c_str());
    // Spoken announcements where the desktop runs speech-dispatcher; headless runs stay silent.
    std::unique_ptr<speech_dispatcher> speech;
    // Speech is optional: when it cannot be opened, the reason goes to the log and the game runs
    // on without it.
    if (!o->simulate && !o->window.headless) {
        std::string why;
        speech = speech_dispatcher::open(why);
        if (speech)
            add_announcement_sink(speech.get());
        else
            engine::get().log("speech: " + why + "; nothing is spoken");
    }
    // A simulation is left out because the release hangs on the window's first frame, which it
    // does not have; a hold there would not be lifted by this callback.
    if (!o->simulate) {
        // The menu's first frame starts the probe; libcurl loads on its worker once that frame is on the screen.
        hold_curl_loading();
        o->window.after_first_frame = release_curl_loading;
    }
    // The result is kept and not returned at once, as the teardown below has to run for both kinds
    // of run.
    const int status = o->simulate ? simulate(*o, house, ads, recorder, seed) : run_window(o->window);
    // The recorder closes its record while it is still registered; only then are the watcher and
    // the global pointer cleared, ahead of its own destruction.
    recorder.finish();
    engine::get().set_frame_watcher(nullptr);
    game_record::recorder::active = nullptr;
    // The sink is held by raw pointer, so it is taken off the list before the unique_ptr destroys
    // it.
    if (speech) remove_announcement_sink(speech.get());
    install_arabic_shaper(nullptr);
    engine::get().reset();  // the scene's components go before the ads provider they use
    set_ads_provider(nullptr);
    return status;
}
