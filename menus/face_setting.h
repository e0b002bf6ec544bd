#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/game_object.h"

namespace grumkin {

/// How the card faces are drawn, for every eye: four suit colours (clubs green, diamonds blue,
/// hearts red, spades black) and a high-contrast face (pure white paper, a black edge, deep inks).
struct card_face_look {
    bool four_colour = false;
    bool high_contrast = false;
    bool operator==(const card_face_look&) const = default;
};

/// Persistent keys of the two face settings: 1 on, anything else off.
namespace face_setting_keys {
inline constexpr const char* four_colour = "four_colour_suits";
inline constexpr const char* high_contrast = "high_contrast_faces";
}  // namespace face_setting_keys

/// The two face toggles of a menu's options panel. When its scene starts it shows the stored
/// settings and applies them; a change is stored at once and the faces are drawn anew.
class face_setting final : public component {
public:
    /// The toggles' objects; set by the scene.
    game_object* four_colour_toggle = nullptr;
    game_object* high_contrast_toggle = nullptr;

    /// The look the window draws the faces with, for the process.
    static inline card_face_look look{};
    /// The look as stored.
    static card_face_look stored();

    void start() override;
};

}  // namespace grumkin
