#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace grumkin {

/// How urgently a sentence should reach the player: `polite` waits for what is being said,
/// `assertive` (the result of a game) interrupts it.
enum class announce_level { polite, assertive };

/// Where spoken or screen-reader sentences go: standard output for tests, speech-dispatcher on a
/// desktop, an ARIA live region in the browser.
class announcement_sink {
public:
    virtual ~announcement_sink() = default;
    virtual void say(std::string_view sentence, announce_level level) = 0;
};

/// Real seconds within which a sentence given again through `announce` is not said again.
inline constexpr double announce_repeat_seconds = 2.0;

/// Gives one short sentence to every sink that is listening; nothing happens when none is. Every
/// event a sighted player sees comes through here, and so should any hint shown on the table. The
/// same sentence given again less than `announce_repeat_seconds` of the engine's real time after it
/// was last said is not said again: a hint that each of many quick taps raises is said once.
void announce(std::string_view sentence, announce_level level = announce_level::polite);

/// The same, said every time it is given: events that can happen twice in a row (two pairs of one
/// value), and the keyboard focus saying its item again at an edge.
void announce_every_time(std::string_view sentence, announce_level level = announce_level::polite);

/// Adds a sink (not owned) until it is removed.
void add_announcement_sink(announcement_sink* sink);
void remove_announcement_sink(announcement_sink* sink);

/// Keeps every sentence, for tests.
class recording_announcements final : public announcement_sink {
public:
    struct entry {
        std::string sentence;
        announce_level level;
    };
    recording_announcements() { add_announcement_sink(this); }
    ~recording_announcements() override { remove_announcement_sink(this); }
    recording_announcements(const recording_announcements&) = delete;
    recording_announcements& operator=(const recording_announcements&) = delete;

    void say(std::string_view sentence, announce_level level) override { said_.push_back({std::string(sentence), level}); }
    const std::vector<entry>& said() const { return said_; }
    void clear() { said_.clear(); }

private:
    std::vector<entry> said_;
};

}  // namespace grumkin
