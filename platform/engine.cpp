#include "platform/engine.h"

#include <algorithm>

namespace grumkin {

engine& engine::get() {
    static engine instance;
    return instance;
}

void engine::reset() {
    scene_.reset();
    builders_.clear();
    pending_load_.clear();
    load_requested_ = false;
    time_scale_ = 1.0f;
    delta_time_ = unscaled_delta_time_ = 0.0f;
    time_ = real_time_ = 0.0;
    frame_ = 0;
    touches_.clear();
    back_pending_ = back_down_ = modal_back_down_ = quit_ = keep_awake_ = waiting_for_outside_ = false;
    modal_root_ = nullptr;
    log_ = &default_log_;
}

void engine::register_scene(std::string name, scene_builder build) { builders_[std::move(name)] = std::move(build); }

void engine::load_scene(std::string name) {
    pending_load_ = std::move(name);
    load_requested_ = true;
}

void engine::log(std::string_view line) {
    if (watcher_ && in_frame_) watcher_->logged(line);
    log_->write(line);
}

void engine::set_clock(const engine_clock& c) {
    time_ = c.time;
    real_time_ = c.real_time;
    frame_ = c.frame;
    set_time_scale(c.time_scale);
}

void engine::set_log_sink(log_sink* sink) { log_ = sink ? sink : &default_log_; }

std::optional<double> engine::seconds_to_next_wake() const {
    if (!scene_ || time_scale_ <= 0.0f) return std::nullopt;
    const auto wake = scene_->sequences().next_wake_after(time_);
    if (!wake) return std::nullopt;
    return (*wake - time_) / time_scale_;
}

void engine::touch(std::string object_name) { touches_.push_back(std::move(object_name)); }

std::uint64_t engine::add_frame_pump(std::function<void()> pump) {
    pumps_.emplace_back(++last_pump_id_, std::move(pump));
    return last_pump_id_;
}

void engine::remove_frame_pump(std::uint64_t id) {
    for (auto& p : pumps_)
        if (p.first == id) p.second = nullptr;  // erased after the walk, a pump may remove itself
}

void engine::run_frame_pumps() {
    // By index and on a copy: a pump may add or remove pumps while it runs.
    for (std::size_t i = 0; i < pumps_.size(); ++i)
        if (const auto pump = pumps_[i].second) pump();
    pumps_.erase(std::remove_if(pumps_.begin(), pumps_.end(), [](const auto& p) { return !p.second; }), pumps_.end());
}

void engine::apply_pending_load() {
    if (!load_requested_) return;
    load_requested_ = false;
    const std::string name = std::move(pending_load_);
    pending_load_.clear();
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        log("no scene named " + name);
        return;
    }
    // The old scene, its sequences and its components go before the new scene is built.
    modal_root_ = nullptr;
    scene_.reset();
    if (watcher_) watcher_->scene_building(name);
    scene_ = std::make_unique<scene>(name);
    ++scene_loads_;
    it->second(*scene_);
}

namespace {
bool within(const game_object* o, const game_object* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
}  // namespace

void engine::deliver_touches() {
    if (touches_.empty()) return;
    std::vector<std::string> touches;
    touches.swap(touches_);
    if (!scene_) return;
    for (const auto& name : touches) {
        // A scene that is being left takes no more touches: a pause or a pass after a restart in the
        // same frame would carry into the next scene's game.
        if (load_requested_) break;
        game_object* o = scene_->find(name);
        if (!o || !o->active_in_hierarchy() || !o->has_collider()) continue;
        if (modal_root_ && !within(o, modal_root_)) continue;
        // Handlers may add components to the object; walk the ones it had when touched.
        const std::size_t n = o->components().size();
        for (std::size_t i = 0; i < n; ++i) {
            component* c = o->components()[i].get();
            // An object shown this frame (a panel's control) is touchable at once: start it first.
            scene_->start_component(*c);
            c->on_mouse_down();
        }
    }
}

void engine::frame(float real_seconds) {
    in_frame_ = true;
    if (watcher_) watcher_->frame_begins(frame_ + 1, real_seconds, touches_, back_pending_);
    apply_pending_load();
    ++frame_;
    unscaled_delta_time_ = real_seconds;
    real_time_ += real_seconds;
    keep_awake_ = waiting_for_outside_ = false;
    delta_time_ = real_seconds * time_scale_;
    time_ += delta_time_;
    phase_ = frame_phase::pumps;
    run_frame_pumps();
    if (watcher_) watcher_->phase_ends(frame_phase::pumps);
    back_down_ = back_pending_ && !modal_root_;
    modal_back_down_ = back_pending_ && modal_root_;
    back_pending_ = false;
    if (scene_) {
        if (time_scale_ > 0.0f) scene_->physics_step();
        phase_ = frame_phase::touches;
        deliver_touches();
        if (watcher_) watcher_->phase_ends(frame_phase::touches);
        phase_ = frame_phase::updates;
        scene_->start_and_update();
        if (watcher_) watcher_->phase_ends(frame_phase::updates);
        phase_ = frame_phase::rest;
        // A scene that is being left runs no more timers: a hand-over due now must not write into
        // the table that the next scene's game starts from.
        // A pause taken in this frame (time scale 0) also holds the waits that this frame's clock made due:
        // a hand-over must not give the turn back behind a pause panel.
        if (!load_requested_ && time_scale_ > 0.0f) scene_->resume_sequences(time_, frame_);
        if (!load_requested_) scene_->late_update();
    } else {
        touches_.clear();
    }
    apply_pending_load();
    in_frame_ = false;
    phase_ = frame_phase::between;
    if (watcher_) watcher_->frame_ends(frame_);
}

}  // namespace grumkin
