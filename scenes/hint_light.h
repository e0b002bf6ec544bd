#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/move_hint.h"
#include "game/table_events.h"
#include "platform/component.h"
#include "platform/ui/rect.h"
#include "platform/ui/vec2.h"
#include "text/ui_texts.h"

namespace grumkin {

class game_object;

namespace game_scene_names {
/// Beside the pass control: lights what the user can do now.
inline constexpr const char* hint_control = "hint";
inline constexpr const char* hint_light_name = "hint_light";
inline constexpr const char* hint_light_box = "hint_light_box";
}  // namespace game_scene_names

/// The hint control's work: asks the rules what the user can do now (`hint_for`), lights it (cards,
/// seat "b"'s row or the pass control) and says it in a sentence, shown and announced. It touches
/// nothing on the table. The light goes with anything the table does next (a touch's move or
/// refusal, the turn handed on), with a pause or a panel over the table, or after a few seconds.
class hint_light final : public component {
public:
    /// Real seconds the light and its sentence stay up.
    static constexpr float shown_seconds = 4.0f;
    /// The sentence's box, hidden between hints; set by the scene.
    game_object* box = nullptr;

    /// The hint control's handler.
    void show();
    void update() override;

    /// The step lit now; nothing while no hint is shown.
    const std::optional<move_hint>& lit() const { return lit_; }
    /// What the light rings on a screen of `screen` layout points: the lit cards where they rest,
    /// seat "b"'s row, or the pass control. Empty when nothing is lit, or for a step with nothing to touch.
    std::vector<rect> lit_areas(vec2 screen) const;

    static ui_text_id text_of(hint_step step);

private:
    void hide();
    void place_box();

    std::uint64_t read_ = table_events::end();
    std::optional<move_hint> lit_;
    float left_ = 0.0f;
};

}  // namespace grumkin
