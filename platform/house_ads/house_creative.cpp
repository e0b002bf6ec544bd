/*
 * Builds the panel of one ad and passes its events on to the owner: start and update become ticks,
 * the close button becomes a close, and destruction reports the panel gone. Every such call is
 * skipped when there is no owner, because the owner can let go of a panel before its object is
 * destroyed. What the ad is worth and how long it runs are decided by the owner.
 */
#include "platform/house_ads/house_creative.h"

#include "platform/ad_panel_texts.h"
#include "platform/house_ads/house_ads.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/spoken_name.h"

namespace grumkin {

house_creative::~house_creative() {
    if (owner_) owner_->creative_gone(this);
}

void house_creative::start() {
    if (owner_) owner_->tick(*this, true);
}

void house_creative::update() {
    if (owner_) owner_->tick(*this, false);
}

void house_creative::close() {
    if (owner_) owner_->close(*this);
}

namespace {

constexpr color dim{0, 0, 0, 170};
constexpr color paper{250, 247, 238};
constexpr color felt{22, 96, 56};
constexpr color ink{40, 40, 40};
constexpr color quiet{120, 120, 120};
constexpr color close_fill{60, 60, 60};

/// A UI object placed by its pivot at `anchor` of its parent, moved by `offset` (layout points, y down).
game_object& ui_object(scene& s, std::string name, game_object* parent, vec2 size, vec2 anchor = {0.5f, 0.5f},
                       vec2 offset = {}) {
    game_object& o = s.create_object(std::move(name), parent);
    auto& r = o.add_component<rect_transform>(size);
    r.set_anchors(anchor, anchor);
    // Pivot and anchor are the same point, so an offset is the gap between matching corners or
    // edges. The close control, at {1, 0} with {-12, 12}, has its top right corner 12 points in
    // from the box's right and top.
    r.set_pivot(anchor);
    r.set_anchored_position(offset);
    return o;
}

label& text_on(game_object& o, const std::string& text, int size, color c, text_align align = text_align::center,
              const ad_panel_texts* writer = nullptr) {
    // Starts empty, as the text goes in either through the writer or, when none is given,
    // directly.
    auto& l = o.add_component<label>("", size);
    l.set_text_color(c);
    l.set_alignment(align);
    if (writer)
        writer->put(l, text);
    else
        l.set_text(text);
    return l;
}

}  // namespace

house_creative& build_house_panel(scene& s, const std::string& name, const house_panel_text& text,
                                  const ad_panel_texts& writer, house_ads& owner) {
    // The backdrop covers the whole screen and takes every touch that misses the box.
    game_object& root = s.create_object(name);
    root.add_component<rect_transform>().set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
    root.add_component<image>(dim);
    root.add_collider();
    auto& creative = root.add_component<house_creative>(owner);

    // In the height of 320 the rows are the tag at 12 to 36, title 72 to 116, body 124 to 234 and
    // countdown 260 to 300. Changing one size or offset means checking its neighbours.
    game_object& box = ui_object(s, name + "_box", &root, {520.0f, 320.0f});
    auto& fill = box.add_component<image>(paper);
    fill.set_rounded(true);
    fill.set_outline(true);
    fill.set_outline_color(felt);

    text_on(ui_object(s, name + "_tag", &box, {200.0f, 24.0f}, {0.0f, 0.0f}, {16.0f, 12.0f}), text.tag, 16, quiet,
            text_align::left, &writer);
    // Top to bottom: the tag beside the close control, the title below it, the text, the countdown.
    text_on(ui_object(s, name + "_title", &box, {440.0f, 44.0f}, {0.5f, 0.0f}, {0.0f, 72.0f}), text.title, 32, felt);
    text_on(ui_object(s, name + "_body", &box, {440.0f, 110.0f}, {0.5f, 0.0f}, {0.0f, 124.0f}), text.body, 20, ink, text_align::center,
            &writer);
    // Only an ad that counts down gets this label, so the owner tests the pointer before writing.
    // The text is left empty for the owner to fill in.
    if (text.countdown)
        creative.countdown =
            &text_on(ui_object(s, name + "_countdown", &box, {440.0f, 40.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}), "", 24, felt);

    game_object& close = ui_object(s, name + "_close", &box, {56.0f, 56.0f}, {1.0f, 0.0f}, {-12.0f, 12.0f});
    auto& close_fill_image = close.add_component<image>(close_fill);
    close_fill_image.set_rounded(true);
    text_on(close, "X", 28, colors::white);
    // The visible text is a bare X, so the spoken name is taken from the panel's texts.
    close.add_component<spoken_name>(writer.close);
    close.add_collider();
    // Goes through the panel's own close, which does nothing once the panel has no owner.
    close.add_component<button>([&creative] { creative.close(); });
    creative.close_control = &close;
    return creative;
}

}  // namespace grumkin
