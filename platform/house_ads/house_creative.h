#pragma once

#include <string>

#include "platform/component.h"

namespace grumkin {

class house_ads;
struct ad_panel_texts;
class label;
class scene;

/// The root of a house ad's panel: it tells its provider about every frame and about its end.
class house_creative final : public component {
public:
    explicit house_creative(house_ads& owner) : owner_(&owner) {}
    ~house_creative() override;

    void start() override;
    void update() override;

    /// The player closes the panel.
    void close();
    /// The provider no longer follows this panel.
    void detach() { owner_ = nullptr; }

    /// The video's countdown line; nullptr on an interstitial.
    label* countdown = nullptr;
    /// The object the player touches to close the panel.
    game_object* close_control = nullptr;

private:
    house_ads* owner_;
};

/// What a panel says.
struct house_panel_text {
    std::string tag;
    std::string title;
    std::string body;
    bool countdown = false;
};

/// Adds a panel named `name` over everything else of the scene: a dimmed backdrop over the whole
/// screen, a box with the texts, and the close control "<name>_close".
/// Each text goes on its label through `writer`.
house_creative& build_house_panel(scene& s, const std::string& name, const house_panel_text& text,
                                  const ad_panel_texts& writer, house_ads& owner);

}  // namespace grumkin
