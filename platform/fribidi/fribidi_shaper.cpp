#include "platform/fribidi/fribidi_shaper.h"

#include <fribidi.h>

#include <climits>
#include <type_traits>

#include "platform/ui/utf8.h"

namespace grumkin {

namespace {

static_assert(std::is_same_v<FriBidiChar, std::uint32_t>);
static_assert(std::is_same_v<FriBidiCharType, std::uint32_t>);
static_assert(std::is_same_v<FriBidiBracketType, std::uint32_t>);
static_assert(std::is_same_v<FriBidiArabicProp, std::uint8_t>);
static_assert(std::is_same_v<FriBidiLevel, signed char>);

constexpr FriBidiFlags shape_flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;

// The Arabic combining marks: harakat, tanween, shadda, sukun, superscript alef, Quranic marks.
bool is_tashkeel(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED) || (c >= 0x08D3 && c <= 0x08E1) || (c >= 0x08E3 && c <= 0x08FF);
}

// Zero-width and bidi controls: they have done their work once the line is joined and ordered.
// U+FEFF is also what FriBidi leaves where a ligature swallowed the alef.
bool is_invisible_control(char32_t c) {
    return c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || c == 0x2060 ||
           (c >= 0x2066 && c <= 0x2069) || c == FRIBIDI_CHAR_FILL;
}

bool is_alef_of_lam_alef(char32_t c) { return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627; }

// FriBidi forms lam-alef only when the two letters are adjacent; marks on the lam move behind
// the alef so that the mandatory ligature still forms and carries them.
void move_marks_out_of_lam_alef(std::vector<std::uint32_t>& s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != 0x0644 || !is_tashkeel(s[i + 1])) continue;
        std::size_t j = i + 1;
        while (j < s.size() && is_tashkeel(s[j])) ++j;
        if (j == s.size() || !is_alef_of_lam_alef(s[j])) continue;
        const std::uint32_t alef = s[j];
        for (std::size_t k = j; k > i + 1; --k) s[k] = s[k - 1];
        s[i + 1] = alef;
        i = j;
    }
}

}  // namespace

std::string fribidi_shaper::shape(std::string_view text, shape_options options) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        shape_line(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos), options,
                   out);
        if (end == std::string_view::npos) break;
        out.push_back(text[end]);
        pos = end + 1;
    }
    return out;
}

void fribidi_shaper::shape_line(std::string_view line, shape_options options, std::string& out) {
    chars_.clear();
    for (std::size_t pos = 0; pos < line.size();) {
        const utf8_char c = decode_utf8(line, pos);
        pos += c.length;
        char32_t cp = c.code_point;
        if (!options.show_tashkeel && is_tashkeel(cp)) continue;
        if (options.hindu_digits && cp >= U'0' && cp <= U'9') cp = 0x0660 + (cp - U'0');
        chars_.push_back(cp);
    }
    if (chars_.empty()) return;
    if (options.show_tashkeel) move_marks_out_of_lam_alef(chars_);

    const std::size_t n = chars_.size();
    bool ordered = n <= static_cast<std::size_t>(INT_MAX);
    if (ordered) {
        const auto len = static_cast<FriBidiStrIndex>(n);
        types_.resize(n);
        brackets_.resize(n);
        levels_.resize(n);
        props_.resize(n);
        fribidi_get_bidi_types(chars_.data(), len, types_.data());
        fribidi_get_bracket_types(chars_.data(), len, types_.data(), brackets_.data());
        FriBidiParType base = FRIBIDI_PAR_RTL;
        ordered = fribidi_get_par_embedding_levels_ex(types_.data(), brackets_.data(), len, &base, levels_.data()) != 0;
        if (ordered) {
            fribidi_get_joining_types(chars_.data(), len, props_.data());
            fribidi_join_arabic(types_.data(), len, levels_.data(), props_.data());
            fribidi_shape(shape_flags, levels_.data(), len, props_.data(), chars_.data());
            ordered = fribidi_reorder_line(shape_flags, types_.data(), len, 0, base, levels_.data(), chars_.data(),
                                           nullptr) != 0;
        }
    }
    // Without levels (FriBidi out of memory) the line goes out unordered rather than not at all.
    for (const std::uint32_t cp : chars_)
        if (!is_invisible_control(cp)) append_utf8(out, cp);
}

}  // namespace grumkin
