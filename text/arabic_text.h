#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui/vec2.h"

namespace grumkin {

class label;
class rect_transform;

/// Sits beside a label and keeps it showing `Text` shaped for right-to-left display, broken into
/// the label's lines so that a paragraph's first words stand on its first line. Re-shapes only when
/// the text or something that moves the line breaks has changed since the last shaping.
/// Uses the installed Arabic shaper (`install_arabic_shaper`).
class ArabicText final : public component {
public:
    ArabicText();

    /// Source text in reading order; line feeds separate paragraphs.
    std::string Text;
    bool ShowTashkeel = false;
    bool UseHinduNumbers = false;

    /// Shapes `Text` and writes it into the label, line by line in visual order.
    void FixTextForUI();

    void awake() override;
    void start() override;
    void update() override;

private:
    void GetRectTransformParents(std::vector<rect_transform*>& list) const;
    bool CheckRectTransformParentsIfChanged() const;
    vec2 size_setting() const;

    label* txt = nullptr;
    rect_transform* rectTransform = nullptr;
    std::optional<std::string> OldText;
    int OldFontSize = 0;
    vec2 OldDeltaSize;
    bool OldEnabled = false;
    std::vector<rect_transform*> OldRectTransformParents;
    vec2 OldScreenRect;
};

}  // namespace grumkin
