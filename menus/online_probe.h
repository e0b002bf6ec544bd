#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_fetch.h"

namespace grumkin {

class probe_text_reader;

/// Where the on-line probe looks and what it looks for. The build's defaults until a flag
/// (`--probe-url`, `--probe-marker`) overrides them for one run.
struct probe_settings {
    std::string url;
    std::string marker;
};

/// The process's probe settings.
probe_settings& probe_config();

namespace online_probe {

/// Characters of the page's answer that a probe looks at.
inline constexpr std::size_t text_length = 80;

/// Fetches `url` (http or https only, redirects followed within bounds, bounded time-outs) and
/// returns the first 80 characters of its body as UTF-8, padded with NUL characters to exactly
/// 80; the empty text on any failure, a status outside 200 to 298 included. Blocks the caller.
std::string fetch_text(const std::string& url);

/// The same fetch without waiting: started at once, its text picked up by a later frame, so that
/// the picture and the input go on while the network answers.
class pending_fetch {
public:
    explicit pending_fetch(const std::string& url);
    ~pending_fetch();
    pending_fetch(const pending_fetch&) = delete;
    pending_fetch& operator=(const pending_fetch&) = delete;

    /// The probe text (as `fetch_text` gives it) once the answer is in; nullopt while it is on its way.
    /// Never waits.
    std::optional<std::string> answer();
    /// Waits at most `timeout_ms` for the answer, then as `answer`.
    std::optional<std::string> wait(long timeout_ms);

private:
    std::optional<std::string> take_answer(const http_result* r);
    std::optional<std::string> taken(std::optional<std::string> text);

    // Filled by the fetch's sink, possibly on the client's thread, and read once the fetch is done.
    std::shared_ptr<probe_text_reader> reader_;
    http_fetch fetch_;
    std::optional<std::string> text_;
    bool noted_ = false;
    std::optional<std::string> replayed_;
};

/// The platform's wait, under the name the probe's users know.
using ::grumkin::wait_for_fetches;

/// The acceptance test: the text is not empty and contains `marker` (exact, case-sensitive).
bool passes(std::string_view text, std::string_view marker);

}  // namespace online_probe
}  // namespace grumkin
