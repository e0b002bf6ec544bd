// Arbitrary bytes as a page's body, cut into pieces at arbitrary places: the probe text must not
// depend on where the network cut it, and must always be 80 well-formed characters.
// The first byte picks the piece size; the rest is the body.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "menus/online_probe.h"
#include "menus/probe_text_reader.h"
#include "platform/ui/utf8.h"

namespace {

using namespace grumkin;

std::string read_in_pieces(std::string_view body, std::size_t cut) {
    probe_text_reader reader;
    for (std::size_t at = 0; at < body.size(); at += cut)
        if (reader.feed(body.substr(at, cut))) break;
    reader.finish();
    return reader.text();
}

std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); pos += decode_utf8(s, pos).length) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t cut = 1 + data[0] % 16;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string whole = read_in_pieces(body, body.size() + 1);
    const std::string pieces = read_in_pieces(body, cut);
    if (pieces != whole) std::abort();
    if (!is_valid_utf8(whole) || characters(whole) != online_probe::text_length) std::abort();
    return 0;
}
