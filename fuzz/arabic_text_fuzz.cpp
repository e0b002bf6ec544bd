// Arbitrary bytes through the shaper and through an Arabic label. The first byte picks the flags,
// the second the label's width; the rest is the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"
#include "text/arabic_text.h"

namespace grumkin {
namespace {

// One label with its shaper, and direct pointers to the components that each input changes.
struct fuzz_scene {
    headless_platform platform;
    fribidi_shaper shaper;
    ArabicText* arabic = nullptr;
    label* txt = nullptr;
    rect_transform* rect = nullptr;

    fuzz_scene() {
        install_arabic_shaper(&shaper);
        platform.eng().set_log_sink(&quiet_);
        platform.eng().register_scene("s", [](scene& s) {
            auto& o = s.create_object("label");
            o.add_component<rect_transform>(vec2{100, 50});
            o.add_component<label>("", 10);
            o.add_component<ArabicText>();
        });
        platform.eng().load_scene("s");
        platform.step();
        game_object& o = *platform.current().find("label");
        arabic = o.get_component<ArabicText>();
        txt = o.get_component<label>();
        rect = o.get_component<rect_transform>();
    }

private:
    counting_log quiet_;
};

std::size_t count_of(std::string_view s, char c) {
    std::size_t n = 0;
    for (char x : s) n += x == c;
    return n;
}

// Walks whole code points, not bytes, and stops at the first zero-width character, byte order mark
// or direction control.
bool has_invisible_control(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const utf8_char d = decode_utf8(s, pos);
        pos += d.length;
        const char32_t c = d.code_point;
        if (c == 0xFEFF || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
            c == 0x2060 || (c >= 0x2066 && c <= 0x2069))
            return true;
    }
    return false;
}

// Aborts rather than asserts, so a failed check stops the fuzzer in builds with NDEBUG too.
void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace
}  // namespace grumkin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace grumkin;
    // Built on the first call and kept for all later ones, so each input must set the size, font
    // size, text and both flags again, or values from the input before would leak in.
    static fuzz_scene s;
    // Exactly two bytes are enough and give an empty text.
    if (size < 2) return 0;
    const shape_options options{(data[0] & 1) != 0, (data[0] & 2) != 0};
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const std::string shaped = s.shaper.shape(text, options);
    check(is_valid_utf8(shaped));
    check(!has_invisible_control(shaped));
    // Shaping may neither add nor drop a line break of either kind.
    check(count_of(shaped, '\n') == count_of(text, '\n'));
    check(count_of(shaped, '\r') == count_of(text, '\r'));

    s.rect->set_size_delta({static_cast<float>(data[1]), 50});
    // The six bits above the flags give sizes 1 to 64, never 0: a first byte of 7 sets both flags
    // and size 2.
    s.txt->set_font_size(1 + (data[0] >> 2));
    s.arabic->Text = std::string(text);
    s.arabic->ShowTashkeel = options.show_tashkeel;
    s.arabic->UseHinduNumbers = options.hindu_digits;
    s.arabic->FixTextForUI();
    const std::string& shown = s.txt->text();
    check(is_valid_utf8(shown));
    // Stricter than for the shaper alone, which must keep each carriage return: the label may show
    // none.
    check(shown.find('\r') == std::string::npos);
    // The empty case comes first because back() needs at least one character.
    check(shown.empty() || shown.back() != '\n');
    return 0;
}
