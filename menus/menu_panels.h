#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "menus/audio_settings.h"
#include "menus/online_probe.h"
#include "platform/game_object.h"
#include "text/ui_texts.h"

namespace grumkin {

/// The off-line panel's message, a child of `panelchknet`.
inline constexpr const char* offline_text_name = "txtchknet";

/// What both menu components have besides the audio settings: the how-to-play and off-line
/// panels, the store page, and a probe of the network that runs without waiting.
class menu_panels : public menu_audio_settings {
public:
    // Set by the scene.
    game_object* panelhowtoplay = nullptr;
    game_object* panelchknet = nullptr;

    void enable_howtoplay();
    void disable_howtoplay();
    void open_buy_page();
    /// Shows `panelchknet` with its message, and says the message when the panel was hidden.
    void enable_panelchknet();

    /// The first 80 characters of the page at `resource`, padded with NUL; empty on any failure.
    /// Blocks; the menus' own probes run without waiting.
    std::string GetHtmlFromUri(const std::string& resource);
    /// A probe is on its way.
    bool probing() const { return probe_ != nullptr; }

protected:
    /// Starts a probe, unless one is on its way: that one's answer serves.
    void start_probe();
    /// The probe's text in the first frame after it comes, which ends the probe; nothing before, or
    /// when none runs. While it is on its way the frame loop is kept from sleeping past it.
    std::optional<std::string> take_probe_text();

    /// The panel's OK found the device still off line: its message says so, shown and said.
    void say_still_offline();

    /// Seconds of real time the probe on its way has waited; 0 when none is.
    double probe_waited() const;
    /// While the player waits on the probe, `control`'s caption says the connection is being
    /// checked (said as it shows); its own caption comes back once `checking` is false.
    void show_checking(game_object* control, bool checking);
    /// A probe answered at once makes no flicker: the line waits this long, unless the player asked.
    static constexpr double checking_after_seconds = 0.5;

    static void show(game_object* o, bool shown) {
        if (o) o->set_active(shown);
    }

private:
    void set_offline_text(ui_text_id id);

    std::unique_ptr<online_probe::pending_fetch> probe_;
    double probe_started_ = 0.0;
    /// Controls showing the checking line, each with its own caption.
    std::vector<std::pair<game_object*, std::string>> checking_;
};

}  // namespace grumkin
