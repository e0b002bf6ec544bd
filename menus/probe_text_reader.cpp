/*
 * Turns body pieces into at most 80 characters: feeding queues bytes and decodes what is complete,
 * finishing decodes a cut-off tail, and reading pads the result.
 */
#include "menus/probe_text_reader.h"

#include "menus/online_probe.h"
#include "platform/ui/utf8.h"

namespace grumkin {

bool probe_text_reader::full() const { return characters_ >= online_probe::text_length; }

bool probe_text_reader::feed(std::string_view piece) {
    if (full()) return true;
    pending_.append(piece);
    decode(false);
    return full();
}

void probe_text_reader::finish() { decode(true); }

void probe_text_reader::decode(bool at_end) {
    std::size_t pos = 0;
    while (pos < pending_.size() && !full()) {
        const utf8_char c = decode_utf8(pending_, pos);
        // A sequence cut short by the piece's end may still be completed by the next piece.
        if (!c.well_formed && pos + c.length == pending_.size() && !at_end) break;
        append_utf8(decoded_, c.code_point);
        ++characters_;
        pos += c.length;
    }
    pending_.erase(0, pos);
    if (full()) pending_.clear();
}

std::string probe_text_reader::text() const {
    std::string out = decoded_;
    // After 7 characters, 73 NULs follow. The count is of characters, so the string is longer than
    // 80 bytes when some take several.
    for (std::size_t n = characters_; n < online_probe::text_length; ++n) out.push_back('\0');
    return out;
}

}  // namespace grumkin
