#include "platform/house_ads/house_creative.h"

#include "platform/house_ads/house_ads.h"
#include "platform/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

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

game_object& ui_object(scene& s, std::string name, game_object* parent, vec2 size) {
    game_object& o = s.create_object(std::move(name), parent);
    o.add_component<rect_transform>(size);
    return o;
}

}  // namespace

house_creative& build_house_panel(scene& s, const std::string& name, const house_panel_text& text, house_ads& owner) {
    game_object& root = ui_object(s, name, nullptr, {});
    root.get_component<rect_transform>()->set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
    auto& creative = root.add_component<house_creative>(owner);

    game_object& box = ui_object(s, name + "_box", &root, {520.0f, 300.0f});
    ui_object(s, name + "_title", &box, {480.0f, 48.0f}).add_component<label>(text.title, 32);
    ui_object(s, name + "_body", &box, {480.0f, 120.0f}).add_component<label>(text.body, 20);
    if (text.countdown)
        creative.countdown = &ui_object(s, name + "_countdown", &box, {480.0f, 40.0f}).add_component<label>("", 24);

    game_object& close = ui_object(s, name + "_close", &box, {56.0f, 56.0f});
    close.add_collider();
    close.add_component<label>("X", 28);
    close.add_component<button>([&creative] { creative.close(); });
    creative.close_control = &close;
    return creative;
}

}  // namespace grumkin
