/*
 * Fills a label with shaped Arabic whose line breaks are worked out beforehand, so that wrapped
 * lines follow one another in reading order. Each update compares the text and the layout settings
 * with those kept from the last pass and redoes the work only when something differs. The work
 * shapes the text, lets the label wrap each paragraph in reading order, then turns each resulting
 * line back and joins them with explicit breaks. Nothing is written until start has found the
 * label.
 */
#include "text/arabic_text.h"

#include <algorithm>
#include <string_view>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/shaper.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/utf8.h"

namespace grumkin {

namespace {

// Squared distance below which two size settings count as equal: 1e-10 in single precision.
constexpr float size_threshold = 1e-10f;

// The area root layout rectangles stretch over: the screen's safe part, which a turn or a notch changes.
vec2 screen_rect() { return {safe_screen_rect().w, safe_screen_rect().h}; }

// Splits at every blank, keeping empty words, and joins the words in reverse order with single blanks.
std::string reverse_words(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t end = s.size();
    for (;;) {
        // With end at 0, end - 1 would wrap round to npos and find the last blank again, for ever.
        // A leading blank leaves an empty last word: " A" becomes "A ".
        const std::size_t blank = end == 0 ? std::string_view::npos : s.rfind(' ', end - 1);
        const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
        out.append(s.substr(start, end - start));
        if (blank == std::string_view::npos) break;
        out.push_back(' ');
        end = blank;
    }
    return out;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trims Unicode white space at both ends.
std::string_view trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        const utf8_char c = decode_utf8(s, begin);
        if (!c.well_formed || !is_white_space(c.code_point)) break;
        begin += c.length;
    }
    std::size_t end = s.size();
    while (end > begin) {
        // Steps back over at most three continuation bytes to the lead byte: for U+3000, bytes E3
        // 80 80, p stops at end - 3. Trimming stops unless the decoded character ends exactly at
        // end.
        std::size_t p = end - 1;
        while (p > begin && end - p < 4 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
        const utf8_char c = decode_utf8(s.substr(0, end), p);
        if (!c.well_formed || p + c.length != end || !is_white_space(c.code_point)) break;
        end = p;
    }
    return s.substr(begin, end - begin);
}

}  // namespace

ArabicText::ArabicText() : OldScreenRect(screen_rect()) {}

void ArabicText::awake() { GetRectTransformParents(OldRectTransformParents); }

void ArabicText::start() {
    txt = object().get_component<label>();
    rectTransform = object().get_component<rect_transform>();
    if (!txt) engine::get().log("ArabicText on " + object().name() + " has no label to write to");
}

vec2 ArabicText::size_setting() const { return rectTransform ? rectTransform->size_delta() : vec2{}; }

void ArabicText::update() {
    if (!txt) return;
    // The size test is a negated less-than, so a NaN size counts as a change. The label's own text
    // is not compared.
    const bool changed = OldText != Text || OldFontSize != txt->font_size() ||
                         !(sqr_magnitude(OldDeltaSize - size_setting()) < size_threshold) ||
                         OldEnabled != txt->enabled() || OldScreenRect.x != screen_rect().x || OldScreenRect.y != screen_rect().y ||
                         CheckRectTransformParentsIfChanged();
    if (!changed) return;
    FixTextForUI();
    // Recorded after the pass, so a setting that the forced layout itself altered does not set off
    // another one next frame.
    OldText = Text;
    OldFontSize = txt->font_size();
    OldDeltaSize = size_setting();
    OldEnabled = txt->enabled();
    OldScreenRect = screen_rect();
    GetRectTransformParents(OldRectTransformParents);
}

void ArabicText::GetRectTransformParents(std::vector<rect_transform*>& list) const {
    list.clear();
    for (const game_object* o = object().parent(); o; o = o->parent())
        if (auto* r = o->get_component<rect_transform>()) list.push_back(r);
}

bool ArabicText::CheckRectTransformParentsIfChanged() const {
    std::vector<rect_transform*> current;
    GetRectTransformParents(current);
    // Compares which rect transforms lie above and in what order, not their sizes.
    return current != OldRectTransformParents;
}

void ArabicText::FixTextForUI() {
    if (!txt) return;
    if (Text.empty()) {
        txt->set_text({});
        return;
    }
    arabic_shaper* shaper = installed_arabic_shaper();
    if (!shaper) {
        // Logged once per change, not each frame, since update records the settings after this
        // return too.
        engine::get().log("ArabicText on " + object().name() + ": no Arabic shaper installed, text left unshaped");
        txt->set_text(Text);
        return;
    }
    std::string shaped = shaper->shape(Text, {ShowTashkeel, UseHinduNumbers});
    shaped.erase(std::remove(shaped.begin(), shaped.end(), '\r'), shaped.end());

    txt->set_text({});
    std::string result;
    result.reserve(shaped.size() + 8);
    const std::string_view all = shaped;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t feed = all.find('\n', pos);
        const std::string_view paragraph = all.substr(pos, feed == std::string_view::npos ? feed : feed - pos);

        // Reading order word by word, so the toolkit breaks the paragraph where a reader expects.
        txt->set_text(reverse_words(paragraph));
        // The layout has to run now, so that lines() describes this paragraph and not the text
        // before it.
        force_update_canvases();
        const std::string& laid_out = txt->text();
        const std::vector<text_line>& lines = txt->lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Shaped "C B A" is laid out as "A B C"; if the label wraps at index 4, the pieces "A
            // B " and "C" become "B A" and "C". The bounds keep begin <= end <= size, which
            // std::clamp and substr rely on.
            const std::size_t begin = std::min(lines[i].start_index, laid_out.size());
            const std::size_t end =
                i + 1 < lines.size() ? std::clamp(lines[i + 1].start_index, begin, laid_out.size()) : laid_out.size();
            result.append(trim(reverse_words(std::string_view(laid_out).substr(begin, end - begin))));
            result.push_back('\n');
        }

        if (feed == std::string_view::npos) break;
        pos = feed + 1;
    }
    while (!result.empty() && result.back() == '\n') result.pop_back();
    // Trailing breaks are gone by now, including blank lines that ended Text itself.
    txt->set_text(std::move(result));
}

}  // namespace grumkin
