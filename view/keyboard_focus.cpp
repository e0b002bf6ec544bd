#include "view/keyboard_focus.h"

#include <algorithm>
#include <cmath>

#include "table/card_state.h"
#include "platform/announce.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/picking.h"
#include "platform/scene.h"
#include "platform/ui/control.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/label.h"
#include "platform/ui/spoken_name.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "text/arabic_text.h"
#include "platform/tap_point.h"
#include "view/card_words.h"

namespace grumkin {

namespace {

bool inside(const game_object* o, const game_object* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

/// The panel on top: the last shown object without a parent that takes touches, is not a control
/// itself and holds a shown control (the main menu's panel, a menu's options, the pause panel, the
/// result panel). A notice beside the menu (the record not kept) holds none and takes nothing away.
const game_object* top_panel(const std::vector<game_object*>& shown) {
    const game_object* top = nullptr;
    for (const game_object* o : shown) {
        if (o->parent() || !o->has_collider() || !o->get_component<rect_transform>() || o->get_component<control>()) continue;
        for (const game_object* c : shown)
            if (c != o && c->get_component<control>() && inside(c, o)) {
                top = o;
                break;
            }
    }
    return top;
}

int card_number_named(const std::string& name) {
    for (int n = 1; n <= card_state::card_count; ++n)
        if (card_state::card_name[n - 1] == name) return n;
    return 0;
}

/// Where a card shows on the screen: as the painter draws it, its projected width across its
/// centre and the card's own proportions, upright about its projected centre.
std::optional<rect> card_area(const camera& cam, const game_object& card, vec2 screen) {
    const vec3 p = card.position();
    const vec2 size = card.collider_size();
    const auto centre = cam.project(p, screen);
    const auto left = cam.project(p - vec3{size.x * 0.5f, 0.0f, 0.0f}, screen);
    const auto right = cam.project(p + vec3{size.x * 0.5f, 0.0f, 0.0f}, screen);
    if (!centre || !left || !right || size.x <= 0.0f) return std::nullopt;
    const float w = std::fabs(right->point.x - left->point.x), h = w * size.y / size.x;
    const rect r{centre->point.x - w * 0.5f, centre->point.y - h * 0.5f, w, h};
    if (w < 1.0f || r.x + r.w <= 0 || r.y + r.h <= 0 || r.x >= screen.x || r.y >= screen.y) return std::nullopt;
    return r;
}

std::string caption_of(const game_object& o) {
    if (const auto* n = o.get_component<spoken_name>()) return n->words();
    if (const auto* t = o.get_component<ArabicText>(); t && !t->Text.empty()) return t->Text;
    for (const game_object* child : o.children())
        if (const auto* t = child->get_component<ArabicText>(); t && !t->Text.empty()) return t->Text;
    if (const auto* l = o.get_component<label>(); l && !l->text().empty()) return l->text();
    return o.name();
}

}  // namespace

void keyboard_focus::refresh(const scene& s, vec2 screen) {
    items_.clear();
    const std::vector<game_object*> shown = draw_order(s);
    const game_object* root = engine::get().modal_root();
    if (!root) root = top_panel(shown);
    context_ = s.name() + "|" + (root ? root->name() : std::string());

    std::vector<focus_item> controls;
    for (const game_object* o : shown) {
        const auto* r = o->get_component<rect_transform>();
        if (!r || !o->has_collider() || !o->get_component<control>()) continue;
        // Beside the panel's own controls, those above the panels (the pause control) where a tap reaches them.
        if (root && !inside(o, root) && !raised_above_panels(*o)) continue;
        if (!tap_point(s, *o, screen)) continue;  // covered, or off the screen
        controls.push_back({o->name(), focus_group::controls, r->screen_rect(), 0});
    }
    // Reading order: top to bottom, and right to left along a line, as Arabic reads.
    std::stable_sort(controls.begin(), controls.end(), [](const focus_item& a, const focus_item& b) {
        const float ay = std::round(a.area.center().y / 8.0f), by = std::round(b.area.center().y / 8.0f);
        return ay != by ? ay < by : a.area.center().x > b.area.center().x;
    });
    // The panel's own controls first: the panel starts on one of them, not on the pause control.
    if (root)
        std::stable_partition(controls.begin(), controls.end(),
                              [&](const focus_item& c) { return inside(s.find(c.name), root); });
    for (std::size_t i = 0; i < controls.size(); ++i) controls[i].order = static_cast<int>(i);

    table_ = camera::main(s) && !root;
    if (const camera* cam = camera::main(s); cam && !root) {
        for (int n = 1; n <= card_state::card_count; ++n) {
            const std::string& owner = card_state::card_owner[n - 1];
            const bool row = owner == "a" || owner == "pair_a";
            if (!row && owner != "b") continue;
            const game_object* card = s.find(card_state::card_name[n - 1]);
            if (!card || !card->active_in_hierarchy()) continue;
            const auto area = card_area(*cam, *card, screen);
            if (!area) continue;
            // The selected card keeps its place in the row: the slot it came from.
            const int slot = owner == "pair_a" ? card_state::pairing_a_board_location : card_state::card_location[n - 1];
            items_.push_back({card->name(), row ? focus_group::row : focus_group::draw, *area, slot});
        }
        std::stable_sort(items_.begin(), items_.end(), [](const focus_item& a, const focus_item& b) {
            return a.group != b.group ? a.group < b.group : a.order < b.order;
        });
    }
    items_.insert(items_.end(), controls.begin(), controls.end());
}

const focus_item* keyboard_focus::find(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const focus_item& i : items_)
        if (i.name == name) return &i;
    return nullptr;
}

const focus_item* keyboard_focus::focused_item() const { return find(focused_); }

const focus_item* keyboard_focus::first_of(focus_group g) const {
    for (const focus_item& i : items_)
        if (i.group == g) return &i;
    return nullptr;
}

const focus_item* keyboard_focus::default_item() const {
    // The table waits for the deal: a focus taken from a half-dealt row would only jump about.
    if (table_)
        for (const auto& owner : card_state::card_owner)
            if (owner == "nomad") return nullptr;
    for (focus_group g : {focus_group::row, focus_group::draw, focus_group::controls})
        if (const focus_item* i = first_of(g)) return i;
    return nullptr;
}

void keyboard_focus::focus_on(const scene& s, const focus_item* item, bool say) {
    if (!item) {
        focused_.clear();
        toggle_state_ = -1;
        return;
    }
    focused_ = item->name;
    last_group_ = item->group;
    last_order_ = item->order;
    by_group_[static_cast<int>(item->group)] = item->name;
    const game_object* o = s.find(item->name);
    const auto* t = o ? o->get_component<toggle>() : nullptr;
    toggle_state_ = t ? (t->isOn() ? 1 : 0) : -1;
    words_ = words_for(s, *item);
    if (say) announce_every_time(words_);
}

void keyboard_focus::update(const scene* s, vec2 screen) {
    if (!s) {
        items_.clear();
        focused_.clear();
        scene_ = nullptr;
        return;
    }
    const std::string before = context_;
    if (s != scene_) {
        // A scene built anew: its objects are new, whatever their names.
        by_context_.clear();
        by_group_ = {};
        focused_.clear();
        scene_ = s;
    }
    refresh(*s, screen);
    if (context_ != before) {
        if (!focused_.empty() && !before.empty()) by_context_[before] = focused_;
        focused_.clear();
        if (visible_) {
            // A panel that opens is named by its title before its first control.
            const std::string panel = context_.substr(context_.find('|') + 1);
            const game_object* title = panel.empty() ? nullptr : s->find(panel + "_title");
            if (title && title->active_in_hierarchy())
                if (const auto* t = title->get_component<ArabicText>()) announce_every_time(t->Text);
        }
        const auto kept = by_context_.find(context_);
        const focus_item* back = kept != by_context_.end() ? find(kept->second) : nullptr;
        focus_on(*s, back ? back : default_item(), visible_);
        return;
    }
    if (!focused_item()) {
        // Its card was drawn away or discarded: the neighbour in the same group takes the focus.
        const focus_item* near = nullptr;
        for (const focus_item& i : items_)
            if (i.group == last_group_ && (!near || std::abs(i.order - last_order_) < std::abs(near->order - last_order_)))
                near = &i;
        const bool had = !focused_.empty();
        focus_on(*s, near && had ? near : default_item(), visible_);
        return;
    }
    // A row laid again puts the ring's card in another slot (the user's row), or at another place
    // among seat "b"'s cards: it is said where it now lies. A card the user drew keeps the ring.
    if (const focus_item* i = focused_item(); i->group != focus_group::controls) {
        const bool moved = i->group == last_group_ &&
                           (i->group == focus_group::row ? i->order != last_order_ : words_for(*s, *i) != words_);
        if (moved || i->group != last_group_) focus_on(*s, i, moved && visible_);
        return;
    }
    // A toggle that changed under the focus says its new state.
    const game_object* o = s->find(focused_);
    if (const auto* t = o ? o->get_component<toggle>() : nullptr) {
        const int now = t->isOn() ? 1 : 0;
        if (toggle_state_ >= 0 && now != toggle_state_ && visible_) announce_every_time(words_for(*s, *focused_item()));
        toggle_state_ = now;
    }
}

const focus_item* keyboard_focus::step(nav_key k) const {
    const focus_item* cur = focused_item();
    if (!cur) return default_item();
    if (k == nav_key::next_group || k == nav_key::previous_group) {
        std::vector<focus_group> present;
        for (focus_group g : {focus_group::row, focus_group::draw, focus_group::controls})
            if (first_of(g)) present.push_back(g);
        const auto at = std::find(present.begin(), present.end(), cur->group) - present.begin();
        const auto n = static_cast<std::ptrdiff_t>(present.size());
        const focus_group g = present[static_cast<std::size_t>((at + (k == nav_key::next_group ? 1 : n - 1)) % n)];
        // The group's last focus, unless that card has since gone to another row.
        if (const focus_item* kept = find(by_group_[static_cast<int>(g)]); kept && kept->group == g) return kept;
        return first_of(g);
    }
    if ((k == nav_key::left || k == nav_key::right) && cur->group == focus_group::row) {
        // Along the user's row the arrows walk it slot by slot, the selected card in the slot it came
        // from: its spot lies elsewhere, and the nearest card from there is none of its neighbours.
        const bool next = (k == nav_key::left) == slots_run_left();
        const focus_item* neighbour = nullptr;
        for (const focus_item& i : items_) {
            if (i.group != focus_group::row || i.order == cur->order || (i.order > cur->order) != next) continue;
            if (!neighbour || std::abs(i.order - cur->order) < std::abs(neighbour->order - cur->order)) neighbour = &i;
        }
        if (neighbour) return neighbour;
    }
    vec2 dir{};
    if (k == nav_key::left) dir = {-1, 0};
    if (k == nav_key::right) dir = {1, 0};
    if (k == nav_key::up) dir = {0, -1};
    if (k == nav_key::down) dir = {0, 1};
    const vec2 from = cur->area.center();
    // The nearest item in the key's direction: inside the focused group first, then elsewhere; within
    // a cone about the direction, else anywhere on that side.
    const auto best = [&](bool same_group, bool cone) -> const focus_item* {
        const focus_item* found = nullptr;
        float found_score = 0.0f;
        for (const focus_item& i : items_) {
            if (&i == cur || (i.group == cur->group) != same_group) continue;
            const vec2 o = i.area.center() - from;
            const float along = o.x * dir.x + o.y * dir.y;
            const float across = std::fabs(o.x * dir.y - o.y * dir.x);
            if (along < 1.0f || (cone && across > 2.0f * along)) continue;
            const float score = along + 2.0f * across;
            if (!found || score < found_score) {
                found = &i;
                found_score = score;
            }
        }
        return found;
    };
    if (const focus_item* i = best(true, true)) return i;
    if (const focus_item* i = best(false, true)) return i;
    return best(false, false);
}

bool keyboard_focus::slots_run_left() const {
    // Two cards lying in their slots tell; the selected card lies on its spot.
    const focus_item* low = nullptr;
    const focus_item* high = nullptr;
    for (const focus_item& i : items_) {
        const int n = card_number_named(i.name);
        if (i.group != focus_group::row || (n && card_state::card_owner[n - 1] == "pair_a")) continue;
        if (!low || i.order < low->order) low = &i;
        if (!high || i.order > high->order) high = &i;
    }
    if (!low || low == high) return true;  // as Arabic reads
    return high->area.center().x < low->area.center().x;
}

std::optional<nav_key> keyboard_focus::row_key(const focus_item& from, const focus_item& to) const {
    if (from.group != focus_group::row || to.group != focus_group::row || from.order == to.order) return std::nullopt;
    return (to.order > from.order) == slots_run_left() ? nav_key::left : nav_key::right;
}

void keyboard_focus::handle_key(nav_key k, vec2 screen) {
    const scene* s = engine::get().current_scene();
    if (!s || k == nav_key::none) return;
    const bool was_visible = visible_;
    visible_ = true;
    update(s, screen);
    const focus_item* cur = focused_item();
    if (!was_visible || !cur) {
        // The first key shows where the focus is and says it; it moves nothing and taps nothing.
        if (!cur) focus_on(*s, default_item(), false);
        if (const focus_item* i = focused_item()) announce_every_time(words_for(*s, *i));
        return;
    }
    if (k == nav_key::activate) {
        engine::get().touch(cur->name);
        return;
    }
    const focus_item* next = step(k);
    // At an edge the focus stays, and says so by saying its item again.
    focus_on(*s, next ? next : cur, true);
}

std::string keyboard_focus::words_for(const scene& s, const focus_item& item) {
    if (item.group == focus_group::row) {
        const int n = card_number_named(item.name);
        if (n && card_state::card_owner[n - 1] == "pair_a") return sentence(ui_text_id::focus_selected, {{"card", card_words(n)}});
        return card_words(n);
    }
    if (item.group == focus_group::draw) {
        // Face down: only its place among seat "b"'s cards, in the order of that row's slots.
        int place = 0, count = 0;
        const int n = card_number_named(item.name);
        const int slot = n ? card_state::card_location[n - 1] : 0;
        for (int m = 1; m <= card_state::card_count; ++m) {
            if (card_state::card_owner[m - 1] != "b") continue;
            ++count;
            place += card_state::card_location[m - 1] <= slot;
        }
        return sentence(ui_text_id::focus_draw_card, {{"place", std::to_string(place)}, {"count", std::to_string(count)}});
    }
    const game_object* o = s.find(item.name);
    if (!o) return item.name;
    std::string words = caption_of(*o);
    if (const auto* t = o->get_component<toggle>())
        words += "، " + std::string(arabic_ui_text(t->isOn() ? ui_text_id::toggle_on : ui_text_id::toggle_off));
    return words;
}

std::uint64_t keyboard_focus::signature() const {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    const bool shown = visible();
    mix(&shown, sizeof shown);
    if (const focus_item* i = shown ? focused_item() : nullptr) {
        mix(i->name.data(), i->name.size());
        mix(&i->area, sizeof i->area);
    }
    return h;
}

}  // namespace grumkin
