#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace grumkin {

/// The process's engine: the current scene, scene builders by name, the game clock with its global
/// time scale, the random source, the log, input of the frame and quitting.
///
/// One frame: backends' frame pumps, physics step (skipped at time scale 0), input, start and update
/// of components, due sequences (none at time scale 0) and late updates (neither in a scene that is
/// being left), scene load if one was asked for.
/// Rendering is the caller's, after `frame`.
/// Where a frame is: the parts a backend's answer can come in.
enum class frame_phase { between, pumps, touches, updates, rest };

/// Watches the frames for a game's record (`platform/game_record.h`): what enters each frame from
/// outside the engine, what it logs, and the scenes it builds.
class frame_watcher {
public:
    virtual ~frame_watcher() = default;
    /// A frame begins: its real duration and the touches and back key queued for it.
    virtual void frame_begins(std::uint64_t frame, float real_seconds, const std::vector<std::string>& touches,
                              bool back) = 0;
    /// The frame has run, its scene load included.
    virtual void frame_ends(std::uint64_t frame) = 0;
    /// The scene `name` is about to be built (the old one is gone).
    virtual void scene_building(const std::string& name) = 0;
    /// A line logged while a frame runs.
    virtual void logged(std::string_view line) = 0;
    /// The frame's pumps, touches or updates are done.
    virtual void phase_ends(frame_phase) {}
};

/// The game clock's whole state, so that a replay starts where a recorded game started.
struct engine_clock {
    double time = 0.0;
    double real_time = 0.0;
    std::uint64_t frame = 0;
    float time_scale = 1.0f;
};

class engine {
public:
    using scene_builder = std::function<void(scene&)>;

    static engine& get();

    /// Back to a fresh process state: no scene, no builders, clock at 0, time scale 1.
    void reset();

    void register_scene(std::string name, scene_builder build);
    /// Takes effect at the end of the current frame, or at the start of the next one when asked between frames.
    void load_scene(std::string name);
    scene* current_scene() const { return scene_.get(); }
    /// How many scenes the process has built (a reset does not count back): it changes with every
    /// load, even when the new scene lands where the old one lay in memory.
    std::uint64_t scene_loads() const { return scene_loads_; }

    float time_scale() const { return time_scale_; }
    void set_time_scale(float s) { time_scale_ = s < 0.0f ? 0.0f : s; }
    /// This frame's duration in game time.
    float delta_time() const { return delta_time_; }
    /// This frame's duration in real time, whatever the time scale.
    float unscaled_delta_time() const { return unscaled_delta_time_; }
    /// Game time since the reset.
    double time() const { return time_; }
    /// Real time of the frames run since the reset, whatever the time scale.
    double real_time() const { return real_time_; }
    std::uint64_t frame_count() const { return frame_; }
    engine_clock clock() const { return {time_, real_time_, frame_, time_scale_}; }
    /// Puts the clock where a recorded game found it; between frames only.
    void set_clock(const engine_clock& c);

    /// Not owned; nullptr: nothing watches. Kept over `reset`, as the record outlives a killed game.
    void set_frame_watcher(frame_watcher* w) { watcher_ = w; }
    frame_watcher* watcher() const { return watcher_; }
    frame_phase phase() const { return phase_; }

    random_source& random() { return random_; }
    int random_range(int lo, int hi) { return random_.range(lo, hi); }

    void log(std::string_view line);
    /// The sink is not owned; nullptr restores the standard-error sink.
    void set_log_sink(log_sink* sink);

    /// Queues a touch on the named object for the next frame's input phase.
    void touch(std::string object_name);
    /// The back key goes down in the next frame.
    void press_back() { back_pending_ = true; }
    bool back_key_down() const { return back_down_ && !load_requested_; }

    /// While a modal root is set, touches reach only it and its descendants, and the back key goes
    /// to it alone (`back_key_down` stays false, `modal_back_key_down` tells). Cleared with its scene.
    void set_modal_root(game_object* root) { modal_root_ = root; }
    game_object* modal_root() const { return modal_root_; }
    bool modal_back_key_down() const { return modal_back_down_; }

    /// Work a backend does on the main thread at the start of every frame, before input (the
    /// results of its asynchronous requests). Pumps belong to their backends and outlive `reset`.
    std::uint64_t add_frame_pump(std::function<void()> pump);
    void remove_frame_pump(std::uint64_t id);

    /// Real seconds from now until the next timed wait of the scene's sequences ends, at the
    /// current time scale; nothing when none is due (none waits, or the clock stands at scale 0).
    std::optional<double> seconds_to_next_wake() const;
    /// Asked by anything that changes the picture without moving an object (a panel animating),
    /// so that the frame loop does not fall asleep; holds for the frame in which it is asked.
    void keep_awake() { keep_awake_ = true; }
    bool keep_awake_requested() const { return keep_awake_; }
    /// As `keep_awake`, for an answer that comes from outside in real time (an HTTP request on its
    /// way): a loop that runs on a clock of its own still gives it real time to arrive.
    void wait_for_outside() { keep_awake_ = waiting_for_outside_ = true; }
    bool waiting_for_outside() const { return waiting_for_outside_; }

    void quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }

    /// Runs one frame lasting `real_seconds` of real time.
    void frame(float real_seconds);

private:
    engine() = default;
    void apply_pending_load();
    void deliver_touches();
    void run_frame_pumps();

    std::map<std::string, scene_builder, std::less<>> builders_;
    std::unique_ptr<scene> scene_;
    std::string pending_load_;
    bool load_requested_ = false;

    float time_scale_ = 1.0f;
    float delta_time_ = 0.0f;
    float unscaled_delta_time_ = 0.0f;
    double time_ = 0.0;
    double real_time_ = 0.0;
    std::uint64_t frame_ = 0;
    std::uint64_t scene_loads_ = 0;

    random_source random_;
    stderr_log default_log_;
    log_sink* log_ = &default_log_;

    std::vector<std::string> touches_;
    bool back_pending_ = false;
    bool back_down_ = false;
    bool modal_back_down_ = false;
    game_object* modal_root_ = nullptr;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> pumps_;
    std::uint64_t last_pump_id_ = 0;
    bool quit_ = false;
    bool keep_awake_ = false;
    bool waiting_for_outside_ = false;
    frame_watcher* watcher_ = nullptr;
    bool in_frame_ = false;
    frame_phase phase_ = frame_phase::between;
};

}  // namespace grumkin
