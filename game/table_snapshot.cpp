/*
 * Saves the live table as lines of text and brings it back. take copies the kept fields and faces,
 * encode writes them, decode parses such text and accepts it only if check finds no fault, and
 * apply writes the result into the live table and moves the card objects. Which fields are kept,
 * and on which line, comes from each_table_field, so copying, writing and reading all follow one
 * list. Reordering that list changes the text layout, which format_version has to reflect.
 */
#include "game/table_snapshot.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "game/table_invariants.h"
#include "table/card_mover.h"
#include "table/seat_layout.h"

namespace grumkin {

namespace {

// Every single space separates, so doubled or trailing spaces give empty words, and an empty line
// gives one empty word. The result therefore has at least one entry, and decode may read w[0]
// unchecked. The words are views into the line and hold no copy.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return words;
}

// Eleven characters are enough for "-2147483648", the longest 32-bit value. Comparing r.ptr with
// the end refuses "12x", which from_chars alone would read as 12; a value out of range comes back
// as an error.
bool number(std::string_view text, std::int32_t& out) {
    if (text.empty() || text.size() > 11) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

bool flag(std::string_view text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

std::string word_of(const std::string& v) { return v; }
std::string word_of(bool v) { return v ? "1" : "0"; }
std::string word_of(std::int32_t v) { return std::to_string(v); }

// An owner must have at least one character, as an empty word only arises from a stray space.
bool read_word(std::string_view text, std::string& out) {
    if (text.empty()) return false;
    out = std::string(text);
    return true;
}
bool read_word(std::string_view text, bool& out) { return flag(text, out); }
bool read_word(std::string_view text, std::int32_t& out) { return number(text, out); }

/// The lines after the cards', in the order written, with the name a missing one is reported by.
struct field_line {
    snapshot_line line;
    const char* word;
    const char* missing;
};
// decode keeps a seen flag for each entry by its index here, and encode writes the lines in this
// order.
constexpr field_line field_lines[] = {
    {snapshot_line::selection, "selection", "selection"},
    {snapshot_line::turn, "turn", "turn"},
    {snapshot_line::pairs, "pairs", "pair counter"},
};

/// The number of fields each card line (or a line of single fields) carries.
std::size_t fields_on(snapshot_line line) {
    std::size_t k = 0;
    each_table_field([&](const table_field& f, auto) { k += f.kept == line; });
    return k;
}

/// Copies the kept fields from one table to the other.
void copy_kept(const table_record& from, table_record& to) {
    each_table_field([&](const table_field& f, auto member) {
        if (f.kept != snapshot_line::none) to.*member = from.*member;
    });
}

}  // namespace

bool table_snapshot::operator==(const table_snapshot& other) const {
    return face_up == other.face_up && !first_difference(*this, other, true);
}

// Faces must be read by the same rule as in take, or a snapshot just taken would not count as
// live.
bool table_snapshot::is_live(const std::vector<game_object*>& card_objects) const {
    for (int p = 0; p < card_count; ++p)
        if (face_up[p] != (p < static_cast<int>(card_objects.size()) && face_shows(card_objects[p]))) return false;
    return !first_difference(card_state::table, *this, true);
}

table_snapshot table_snapshot::take(const std::vector<game_object*>& card_objects) {
    table_snapshot s;
    copy_kept(card_state::table, s);
    for (int p = 0; p < card_count; ++p)
        s.face_up[p] = p < static_cast<int>(card_objects.size()) && face_shows(card_objects[p]);
    return s;
}

stored_snapshot table_snapshot::encode() const {
    std::string body;
    // Room for 49 * 16 + 64 = 848 characters, an estimate that spares regrowth; a longer body
    // still fits.
    body.reserve(card_count * 16 + 64);
    for (int n = 1; n <= card_count; ++n) {
        body += "card " + std::to_string(n);
        // The requires test picks the fields with one entry per card. It has to be if constexpr,
        // since indexing a single number or flag would not compile.
        each_table_field([&](const table_field& f, auto member) {
            if constexpr (requires { (this->*member)[0]; })
                if (f.kept == snapshot_line::card) body += " " + word_of((this->*member)[n - 1]);
        });
        body += face_up[n - 1] ? " 1\n" : " 0\n";
    }
    for (const field_line& l : field_lines) {
        body += l.word;
        each_table_field([&](const table_field& f, auto member) {
            if constexpr (!requires { (this->*member)[0]; })
                if (f.kept == l.line) body += " " + word_of(this->*member);
        });
        body += "\n";
    }
    return {format_version, std::move(body)};
}

std::optional<table_snapshot> table_snapshot::decode(const stored_snapshot& stored, std::string& why) {
    if (stored.version != format_version) {
        why = "unknown version " + std::to_string(stored.version);
        return std::nullopt;
    }
    table_snapshot s;
    table_record read;  // a card line's words land in entry 0 until the line is found sound
    // These flags catch repeated lines during the loop and absent ones after it; the lines
    // themselves may come in any order.
    std::array<bool, card_count> seen{};
    std::array<bool, std::size(field_lines)> line_seen{};
    std::string_view body = stored.body;
    int line_number = 0;
    while (!body.empty()) {
        const std::size_t end = body.find('\n');
        // encode ends each line with a newline, so text without one at the end was cut short. An
        // empty body skips the loop and is refused below because card 1 is missing.
        if (end == std::string_view::npos) {
            why = "the last line is cut off";
            return std::nullopt;
        }
        const std::string_view line = body.substr(0, end);
        body.remove_prefix(end + 1);
        ++line_number;
        const auto w = words_of(line);
        const auto bad = [&] {
            why = "line " + std::to_string(line_number) + " cannot be read";
            return std::nullopt;
        };
        // Finds the entry for this word, passing over lines already read. A second "turn" line
        // thus matches nothing and ends in the unreadable branch.
        std::size_t l = 0;
        while (l < std::size(field_lines) && (w[0] != field_lines[l].word || line_seen[l])) ++l;
        if (w[0] == "card") {
            std::int32_t n = 0;
            bool face = false;
            // The 3 stands for the word "card", the number and the face: with owner and slot kept,
            // "card 7 b 3 0" has 5 words. The size is tested first, so the indexing here and in
            // the loop below stays within the words.
            if (w.size() != fields_on(snapshot_line::card) + 3 || !number(w[1], n) || !flag(w.back(), face)) return bad();
            std::size_t k = 2;
            bool readable = true;
            each_table_field([&](const table_field& f, auto member) {
                if constexpr (requires { (read.*member)[0]; })
                    if (f.kept == snapshot_line::card) readable = readable && read_word(w[k++], (read.*member)[0]);
            });
            if (!readable) return bad();
            // This must precede each use of n - 1 as an index, both in seen and in the snapshot's
            // arrays.
            if (n < 1 || n > card_count) {
                why = "no card numbered " + std::to_string(n);
                return std::nullopt;
            }
            if (seen[n - 1]) {
                why = card_text(n) + " is there twice";
                return std::nullopt;
            }
            seen[n - 1] = true;
            // Moving out of entry 0 does no harm, because the next card line assigns it anew
            // before it is read.
            each_table_field([&](const table_field& f, auto member) {
                if constexpr (requires { (s.*member)[0]; })
                    if (f.kept == snapshot_line::card) (s.*member)[n - 1] = std::move((read.*member)[0]);
            });
            s.face_up[n - 1] = face;
        } else if (l < std::size(field_lines)) {
            if (w.size() != fields_on(field_lines[l].line) + 1) return bad();
            std::size_t k = 1;
            bool readable = true;
            // Unlike card lines, these are read straight into the snapshot: a failure returns
            // nothing, so a half-filled one never gets out.
            each_table_field([&](const table_field& f, auto member) {
                if constexpr (!requires { (s.*member)[0]; })
                    if (f.kept == field_lines[l].line) readable = readable && read_word(w[k++], s.*member);
            });
            if (!readable) return bad();
            line_seen[l] = true;
        } else {
            return bad();
        }
    }
    for (int n = 1; n <= card_count; ++n) {
        if (!seen[n - 1]) {
            why = card_text(n) + " is missing";
            return std::nullopt;
        }
    }
    for (std::size_t l = 0; l < std::size(field_lines); ++l) {
        if (!line_seen[l]) {
            why = std::string("no ") + field_lines[l].missing + " line";
            return std::nullopt;
        }
    }
    // On success this also leaves why empty, clearing any text the caller passed in.
    why = s.check();
    if (!why.empty()) return std::nullopt;
    return s;
}

std::string table_snapshot::check() const {
    if (stop_playing) return "not the user's turn";
    table_facts shown;
    for (int n = 1; n <= card_count; ++n) {
        const std::string& owner = card_owner[n - 1];
        // At the user's turn every pair that was begun is gone; only the selection waits on a spot.
        if (owner == "pair_a" && (!pairing_a_moved || pairing_a_nu_in_cardarray != n))
            return card_text(n) + " lies on the pairing spot but is not the user's selection";
        if (owner == "pair_b") return card_text(n) + " waits on the pairing spot to be discarded";
        // Marked as settled because a snapshot describes a table at rest, so the face of every
        // card in a row or on a spot is judged.
        shown.cards[n - 1] = {face_up[n - 1], true};
    }
    // These rules admit a pair counter of 24, so the finished game needs the separate test below.
    // shown.table may stay null, as the rules read the record passed to them.
    const std::vector<std::string> broken = broken_table_rules(*this, shown);
    if (!broken.empty()) return broken.front();
    // The 24th pair ends the game, and an ended game is not kept.
    if (pairing_count_process_1_24 > 23)
        return "the game has ended (pair counter " + std::to_string(pairing_count_process_1_24) + ")";
    return {};
}

void table_snapshot::apply(const std::vector<game_object*>& card_objects) const {
    copy_kept(*this, card_state::table);
    // Set after the copy so that play resumes at the user's turn: decide_touch refuses touches
    // during a pending pair or another seat's turn, and answers "ended" once the game is over.
    card_state::pairing_a_pending = false;
    card_state::game_ended = false;
    card_state::stop_playing = false;
    for (int p = 0; p < card_count; ++p) {
        game_object* o = p < static_cast<int>(card_objects.size()) ? card_objects[p] : nullptr;
        // A card without an object still has its entry in the table; it just has nothing to move.
        if (!o) continue;
        o->set_position(card_mover::rest_point(card_owner[p], card_location[p]).value_or(seat_layout::fallback_point));
        // rotate_z turns by an amount, so the current angle is subtracted: a card at 0 that should
        // show its face turns by 180, one already at 180 by 0.
        o->rotate_z((face_up[p] ? 180.0f : 0.0f) - o->rotation_z());
    }
}

}  // namespace grumkin
