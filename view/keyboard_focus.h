#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui/rect.h"
#include "platform/ui/vec2.h"

namespace grumkin {

class scene;

/// The three places the keyboard focus moves between: the user's row (with the selected card on
/// its spot), seat "b"'s row to draw from, and the controls of the open panel (the pass and pause
/// controls while no panel is open).
enum class focus_group { row, draw, controls };

/// One thing the focus can rest on, as the screen shows it now.
struct focus_item {
    std::string name;  // the object a tap on it reaches
    focus_group group = focus_group::controls;
    rect area;         // layout points
    int order = 0;     // reading order inside its group
};

/// Play without a pointer. Arrows move the focus to the nearest item in their direction, inside its
/// group first; Tab and Shift+Tab go to the next or previous group; Enter and Space tap the focused
/// object through the engine's touch path, as a finger would. Each screen and panel starts on a
/// sensible item and gets back the one it had when it comes back (a pause keeps the table's focus).
/// The focus is shown, and said, once a key has been used, until the next pointer press.
class keyboard_focus {
public:
    /// Brings the focus up to date after a frame: the items that can take it now, and a new focus
    /// when its item has gone or another screen or panel has opened.
    void update(const scene* s, vec2 screen);
    /// One key on the current scene.
    void handle_key(nav_key k, vec2 screen);
    /// A finger or the mouse was used: the ring goes until the next key.
    void pointer_used() { visible_ = false; }

    bool visible() const { return visible_ && focused_item() != nullptr; }
    const std::string& focused() const { return focused_; }
    const focus_item* focused_item() const;
    const std::vector<focus_item>& items() const { return items_; }
    /// The arrow that walks the user's row from `from` towards `to`, slot by slot; nothing unless
    /// both are cards of that row in different slots.
    std::optional<nav_key> row_key(const focus_item& from, const focus_item& to) const;
    /// Equal values mean the same ring on the same place.
    std::uint64_t signature() const;

    /// What the focus on `item` says: a card by value and suit (the user's) or by its place (seat
    /// "b"'s face-down cards), a control by its caption (and a toggle's state).
    static std::string words_for(const scene& s, const focus_item& item);

private:
    void refresh(const scene& s, vec2 screen);
    void focus_on(const scene& s, const focus_item* item, bool say);
    const focus_item* default_item() const;
    const focus_item* find(const std::string& name) const;
    const focus_item* first_of(focus_group g) const;
    const focus_item* step(nav_key k) const;
    /// Whether the row's slots rise from right to left on the screen.
    bool slots_run_left() const;

    std::vector<focus_item> items_;
    std::string focused_;
    std::string context_;  // the scene and the panel on top, as a text
    const scene* scene_ = nullptr;
    std::map<std::string, std::string> by_context_;
    std::array<std::string, 3> by_group_;
    focus_group last_group_ = focus_group::controls;
    int last_order_ = 0;
    std::string words_;  // what the focus on its item says, as it was last focused
    int toggle_state_ = -1;  // the focused toggle's state as last said; -1 for none
    bool visible_ = false;
    bool table_ = false;  // the cards can take the focus: a table with no panel over it
};

}  // namespace grumkin
