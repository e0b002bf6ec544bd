#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/table_events.h"
#include "platform/component.h"
#include "platform/ui/vec2.h"
#include "text/ui_texts.h"

namespace grumkin {

class ArabicText;
class game_object;

namespace game_scene_names {
inline constexpr const char* hint = "refusal_hint";
inline constexpr const char* hint_box = "refusal_hint_box";
}  // namespace game_scene_names

/// Says in words why a touch was refused: reads the refusals the rules raise among the table's
/// events, and shows the newest one's short Arabic hint near where its touch went down for about two seconds. One hint at a time: a new
/// refusal replaces the one shown. The log line and the wrong-click cue are the rules' own.
class refusal_hint final : public component {
public:
    /// Real seconds a hint stays up.
    static constexpr float shown_seconds = 2.0f;
    /// The box's height for a hint of one line; each further line adds to it.
    static constexpr float one_line_height = 52.0f;
    /// The box with the hint's label, hidden between hints; set by the scene.
    game_object* box = nullptr;

    void update() override;

    static ui_text_id text_of(refusal_kind kind);
    /// The refusal the box shows now; none while it is hidden.
    refusal_kind shown() const { return shown_; }

private:
    void place_near(vec2 point);
    void fit_to_lines(std::string_view words);

    /// From the scene's building on: a refusal raised before this game's table was built is not its own.
    std::uint64_t read_ = table_events::end();
    refusal_kind shown_ = refusal_kind::none;
    float left_ = 0.0f;
};

}  // namespace grumkin
