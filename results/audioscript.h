#pragma once

#include <string>

#include "game/play_requests.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/game_object.h"

namespace grumkin {

/// Sound cues and the result panel of the game scene. Other components ask for a cue or for the
/// result panel through the static flags; this component serves them on its next frame.
class audioscript final : public component {
public:
    // The rules raise these from below; see play_requests.
    static inline bool& play_card_sound = play_requests::play_card_sound;
    static inline bool& play_wrongclick_sound = play_requests::play_wrongclick_sound;
    static inline bool& play_lost_sound = play_requests::play_lost_sound;

    static inline std::string& loser_is = play_requests::loser_is;
    static inline bool& end_of_game = play_requests::end_of_game;

    // Set by the scene.
    game_object* obj_card_sound = nullptr;
    game_object* obj_wrongclick_sound = nullptr;
    game_object* obj_lost_sound = nullptr;
    game_object* obj_win_sound = nullptr;
    game_object* panelhighscore = nullptr;
    game_object* txtloser = nullptr;
    game_object* txtscore_p1 = nullptr;
    game_object* txtscore_p2 = nullptr;
    game_object* txtscore_p3 = nullptr;
    game_object* txtscore_p4 = nullptr;

    // Looked up on the sound objects at start.
    audio_source* cardSource = nullptr;
    audio_source* wrongsource = nullptr;
    audio_source* losesource = nullptr;
    audio_source* winsource = nullptr;

    /// Opens the result panel, plays the win or loss sound, counts the loss of `loser_is` and adds the
    /// game to the history.
    void enable_highscore();
    /// Starts the next game: the card table reset, the panel hidden, the game scene loaded again.
    void disable_highscore();

    void start() override;
    void update() override;

private:
    game_object* score_label(int seat) const;

    /// Real seconds of this game's play so far: frames with the game's clock running (a pause or an
    /// ad's panel stops it), until the end. A game continued after a kill counts from its continuation.
    double seconds_of_play_ = 0.0;
};

}  // namespace grumkin
