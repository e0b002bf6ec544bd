#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table/card_state.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/vec3.h"

namespace grumkin {

/// What every component that glides cards has: its own list of the 49 card objects and their
/// bodies, the glide speed and the turn flag that the next glide it starts consumes.
class card_mover : public component {
public:
    /// Entry n - 1 is card n's object; set by the scene.
    std::vector<game_object*> AllCards;
    /// Entry n - 1 is card n's body; built at start.
    std::array<kinematic_body*, card_state::card_count> All_Rigid{};
    /// Seconds of game time per unit of distance.
    float moveTime = 0.1f;
    float inverseMoveTime = 0.0f;
    /// The next glide started here first turns its card by +180 degrees.
    bool boolean_rotate = false;
    /// Seconds of game time between the starts of this component's successive glides: the
    /// scene gives the dealer one, so that the eye can follow a deal card by card. Each glide's
    /// first step (its turns) still runs at once.
    float start_stagger = 0.0f;

    /// The player asked for reduced motion: glides (and any visual turn) end almost at once. The
    /// game's own waits do not change.
    static inline bool reduced_motion = false;
    /// How much faster a glide runs then: a glide across the table takes about one frame.
    static constexpr float reduced_motion_speedup = 50.0f;

    /// Where a card with this owner code and slot comes to rest: its seat's slot, a pairing spot, or for a
    /// discarded card the origin, where discards are held (their glide heads for the discard spot first);
    /// nothing for a slot off the row or a code that has no place.
    static std::optional<vec3> rest_point(const std::string& owner, std::int32_t slot);
    /// Where discarded cards are held.
    static constexpr vec3 discard_rest{0.0f, 0.0f, 0.0f};

    /// The glide of one card to `end`; only pose_card of the same component starts it.
    sequence SmoothMovement(vec3 end, int card_number);

protected:
    /// Step one of placing a card: its owner code and slot go into the card table. False, with
    /// a log line, for a number that names no card.
    static bool record_placement(const std::string& player, std::int32_t i, int card_number);
    /// Where a card placed at slot `i` of `player` glides to: a seat's slot, or with `spots` also a
    /// pair spot (the dealer knows the seats only); for any other owner code a log line and the
    /// fallback point.
    static vec3 placement_point(const std::string& player, std::int32_t i, bool spots);
    /// Builds All_Rigid and inverseMoveTime; every mover does this when its scene starts.
    void build_rigid_list();
    /// Starts the card's glide on this component; it replaces a glide of the same card still running.
    void start_glide(vec3 end, int card_number);
    /// The turns a glide's first step applies, consuming their flags.
    virtual void apply_turns(game_object& card);

private:
    int glides_started_ = 0;
    float pending_delay_ = 0.0f;
};

}  // namespace grumkin
