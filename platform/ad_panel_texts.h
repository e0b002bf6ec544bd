#pragma once

#include <functional>
#include <string>

namespace grumkin {

class label;

/// What a drawn ad's panel says, in the game's language: a provider below the text catalogue is
/// handed them from above, with the way the game puts a text on a label (shaped for its script).
struct ad_panel_texts {
    std::string tag = "Advertisement";
    std::string title = "Grumkin";
    std::string interstitial_body = "Pairs, draws and one odd card out. Thank you for playing!";
    std::string video_body = "Watch to the end for your reward: new game.";
    /// The video's countdown while it runs; "{seconds}" stands for the whole seconds left.
    std::string reward_in = "Reward in {seconds} s";
    std::string reward_earned = "Reward earned";
    /// What the close control (drawn as "X") is called when the keys' focus reaches it.
    std::string close = "Close";
    /// Puts `text` on `l`; as it stands when empty.
    std::function<void(label& l, const std::string& text)> write;

    /// `reward_in` for `seconds` left.
    std::string countdown(int seconds) const;
    /// Writes `text` on `l` through `write`, or as it stands.
    void put(label& l, const std::string& text) const;
};

}  // namespace grumkin
