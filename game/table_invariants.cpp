/*
 * Judges a table record together with what the card objects show and returns one line of text for
 * each rule found broken. A caller first needs a table_facts, either from live, which samples the
 * objects, or filled in directly as table_snapshot::check does. broken_table_rules then walks the
 * cards once, tallying rows, pairing spots and discards, and judges the totals afterwards; an
 * undealt or partly dealt table returns before the totals. Nothing here changes the table. The
 * order of the lines matters, since table_snapshot::check passes on just the first.
 */
#include "game/table_invariants.h"

#include <cmath>
#include <optional>

#include "table/card_mover.h"
#include "table/seat_layout.h"

namespace grumkin {

namespace {

constexpr int card_count = card_state::card_count;
constexpr int slots = seat_layout::slots_per_row;

// A true result also means that o[0] - 'a' lies in 0 to 3, which broken_table_rules relies on to
// index its arrays by row.
bool is_seat(const std::string& o) { return o.size() == 1 && o[0] >= 'a' && o[0] <= 'd'; }


/// An owner code as a log line can carry it: a kept game read from outside may hold any bytes.
std::string printable(const std::string& code) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that a byte of 0x80 or more gives a table index of 8 to 15 and not a negative
    // one. A newline, 0x0a, comes out as \x0a; the backslash is escaped too, so an escape cannot
    // be confused with the same characters in the code itself.
    for (const unsigned char ch : code) {
        if (ch >= 0x20 && ch < 0x7f && ch != '\\') {
            out += static_cast<char>(ch);
        } else {
            out += "\\x";
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

// Each axis must differ by less than 0.001, which absorbs float error at the end of a glide. A NaN
// coordinate fails the comparison, so it counts as not near.
bool near(const vec3& a, const vec3& b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

}  // namespace

// A reading of 179.5 shows the face; 0 and -180 do not.
bool face_shows(const game_object* o) { return o && std::fabs(o->rotation_z() - 180.0f) < 1.0f; }

table_facts table_facts::live(const std::vector<game_object*>& card_objects, std::string loser) {
    table_facts t;
    for (int p = 0; p < card_count; ++p) {
        card& c = t.cards[p];
        const game_object* o = p < static_cast<int>(card_objects.size()) ? card_objects[p] : nullptr;
        c.face_up = face_shows(o);
        const auto rest = card_mover::rest_point(card_state::card_owner[p], card_state::card_location[p]);
        // With no object or no rest point there is nothing to wait for, so the card counts as
        // settled and its face is judged. A card still on its way gets false, which keeps a
        // half-turned face from being reported.
        c.settled = !o || !rest || near(o->position(), *rest);
    }
    t.loser = std::move(loser);
    // Unlike the faces copied above, this is a pointer: grumkin_holder() reads the table as it is
    // when called, not as it was here.
    t.table = &card_state::table;
    return t;
}

// The qualified name is needed because the member hides the free function of the same name.
std::string table_facts::grumkin_holder() const { return table ? grumkin::grumkin_holder(*table) : "nomad"; }

std::string grumkin_holder(const table_record& t) {
    const std::string& o = t.card_owner[card_state::grumkin_card - 1];
    // A selected grumkin carries the owner code "pair_a", which is no seat and could not match a
    // loser, so it is turned back into "a" here.
    if (o == "pair_a" && t.pairing_a_moved && t.pairing_a_nu_in_cardarray == card_state::grumkin_card) return "a";
    return o;
}

std::vector<std::string> broken_table_rules(const table_record& t, const table_facts& shown) {
    // Lines about shared slots and faces are held apart so that they follow the owner, slot and
    // row lines whatever card they concern.
    std::vector<std::string> broken, shared, faces;
    const auto& values = card_state::pack_values();

    int undealt = 0;
    for (const auto& o : t.card_owner) undealt += o == "nomad";
    // Runs before the early return below, so an undealt table must carry the pack's names and
    // values too.
    for (int n = 1; n <= card_count; ++n)
        if (t.card_name[n - 1] != card_state::pack_names()[n - 1] || t.card_value[n - 1] != values[n - 1])
            broken.push_back(card_text(n) + " is not the pack's " + card_state::pack_names()[n - 1]);
    if (undealt == card_count) {
        // Between a reset and the next deal: nothing but the reset state is sound.
        const bool selection = t.pairing_a_moved || t.pairing_a_pending || t.pairing_a_value != 0 ||
                               t.pairing_a_board_location != 0 || t.pairing_a_nu_in_cardarray != 0;
        if (selection || t.pairing_count_process_1_24 != 0 || t.pass_clicked != 0 || t.game_ended)
            broken.push_back("an undealt table keeps the fields of a game");
        return broken;
    }

    // Without a selection this is 0, which no card number equals, so a number left over from an
    // earlier selection marks no card.
    const int selected = t.pairing_a_moved ? t.pairing_a_nu_in_cardarray : 0;
    const bool selection_valid = selected >= 1 && selected <= card_count;
    std::array<int, 4> rows{};
    // Slots count from 1, hence the extra entry; the range test below must come before any use of
    // a slot as an index.
    std::array<std::array<int, slots + 1>, 4> slot_holder{};  // card number on each slot, 0 for none
    std::array<int, 14> discarded_of_value{};
    int on_pair_a = 0, on_pair_b = 0, discarded = 0, selection_on_spot = 0;
    for (int n = 1; n <= card_count; ++n) {
        const table_facts::card& c = shown.cards[n - 1];
        const std::string& owner = t.card_owner[n - 1];
        const std::int32_t slot = t.card_location[n - 1];
        if (is_seat(owner)) {
            const int r = owner[0] - 'a';
            ++rows[r];
            if (slot < 1 || slot > slots) {
                broken.push_back(card_text(n) + " lies in slot " + std::to_string(slot) + " of row " + owner);
            } else if (const int other = slot_holder[r][slot]; other != 0) {
                shared.push_back(card_text(other) + " and " + card_text(n) + " share slot " + std::to_string(slot) +
                                 " of row " + owner);
            } else {
                slot_holder[r][slot] = n;
            }
            if (c.settled && c.face_up != (r == 0))
                faces.push_back(card_text(n) + " of row " + owner + " lies face " + (c.face_up ? "up" : "down"));
        } else if (owner == "destroy") {
            if (slot != 0) broken.push_back(card_text(n) + " is discarded with slot " + std::to_string(slot));
            if (n == card_state::grumkin_card) broken.push_back("the grumkin is discarded");
            ++discarded;
            ++discarded_of_value[values[n - 1]];
        } else if (owner == "pair_a" || owner == "pair_b") {
            // Owner and number must both match: any other card on a spot is half of a pair and
            // must have slot 0, while the selection keeps the slot it came from.
            const bool is_selection = owner == "pair_a" && n == selected;
            (owner == "pair_a" ? on_pair_a : on_pair_b) += 1;
            selection_on_spot += is_selection;
            if (is_selection ? slot != t.pairing_a_board_location : slot != 0)
                broken.push_back(card_text(n) + " lies on a pairing spot with slot " + std::to_string(slot));
            if (n == card_state::grumkin_card && !is_selection) broken.push_back("the grumkin is laid out as half a pair");
            if (c.settled && !c.face_up) faces.push_back(card_text(n) + " lies face down on a pairing spot");
        } else {
            broken.push_back(card_text(n) + " has owner code " + printable(owner));
        }
    }
    // Each card still "nomad" was reported by the last branch above, so the result is not empty
    // here. The lines held in shared and faces are dropped.
    if (undealt != 0) return broken;  // the counts below mean nothing for a table half dealt

    // The selected card goes back to row "a", so it takes one of its 13 places.
    rows[0] += t.pairing_a_moved && !t.pairing_a_pending ? selection_on_spot : 0;
    for (int r = 0; r < 4; ++r)
        if (rows[r] > slots)
            broken.push_back("row " + std::string(1, static_cast<char>('a' + r)) + " holds " + std::to_string(rows[r]) +
                             " cards");
    broken.insert(broken.end(), shared.begin(), shared.end());
    broken.insert(broken.end(), faces.begin(), faces.end());

    if (t.pairing_a_moved) {
        // The range test comes first because the next branch uses selected - 1 as an index.
        if (!selection_valid || selection_on_spot != 1) {
            broken.push_back("the selected card is not on the pairing spot");
        } else if (t.pairing_a_value != values[selected - 1]) {
            broken.push_back("the selection's value " + std::to_string(t.pairing_a_value) + " is not that of card " +
                             std::to_string(selected));
        }
        if (t.pairing_a_board_location < 1 || t.pairing_a_board_location > slots)
            broken.push_back("the selection comes from slot " + std::to_string(t.pairing_a_board_location));
    } else {
        if (t.pairing_a_pending) broken.push_back("a pair of the user's waits with no card selected");
        if (t.pairing_a_value != 0 || t.pairing_a_board_location != 0)
            broken.push_back("a selection's value or slot is kept with no card selected");
        // The number of the last selection may stay behind once it is put back.
        if (t.pairing_a_nu_in_cardarray < 0 || t.pairing_a_nu_in_cardarray > card_count)
            broken.push_back("the selection's card number " + std::to_string(t.pairing_a_nu_in_cardarray) +
                             " is out of range");
    }
    // Every pair on the spots has its first card on "pair_a" and its second on "pair_b"; the user's
    // selection waits there alone until its partner comes.
    const int lone_selection = t.pairing_a_moved && !t.pairing_a_pending ? selection_on_spot : 0;
    // With the user's selection waiting alone and one computer pair laid out, the spots hold 2 and
    // 1 cards, and 2 - 1 equals 1. Once the user's pair is pending, its first card has a partner
    // and is no longer subtracted.
    if (on_pair_a - lone_selection != on_pair_b)
        broken.push_back(std::to_string(on_pair_a) + " cards on the first pairing spot and " + std::to_string(on_pair_b) +
                         " on the second");

    // Parity is checked by value because the total can hide a wrong pair: a 5 discarded with a 7
    // makes two cards, yet both values are reported.
    for (int v = 1; v <= 13; ++v)
        if (discarded_of_value[v] % 2 != 0)
            broken.push_back("an odd number of cards of value " + std::to_string(v) + " is discarded");
    // A pair is counted as it is laid out, so the count is the pairs gone plus those on the spots.
    if (t.pairing_count_process_1_24 < 0 || t.pairing_count_process_1_24 > 24)
        broken.push_back("pair counter " + std::to_string(t.pairing_count_process_1_24) + " out of range");
    else if (discarded + 2 * on_pair_b != 2 * t.pairing_count_process_1_24)
        broken.push_back("pair counter " + std::to_string(t.pairing_count_process_1_24) + " with " +
                         std::to_string(discarded) + " cards discarded" +
                         (on_pair_b ? " and " + std::to_string(on_pair_b) + " pairs on the spots" : std::string()));

    if (t.pass_clicked < 0 || t.pass_clicked > max_passes_of_a_game)
        broken.push_back("pass counter " + std::to_string(t.pass_clicked) + " out of range");
    // A draw spends both flags and a pass gives both back: no play leaves a draw due with none allowed.
    if (!t.can_borrow_one && t.must_borrow_card) broken.push_back("a draw is due but none is allowed");

    if (t.game_ended) {
        if (!is_seat(shown.loser)) broken.push_back("the game ended with loser " + printable(shown.loser));
        else if (grumkin_holder(t) != shown.loser)
            broken.push_back("loser " + shown.loser + ", grumkin held by " + grumkin_holder(t));
        // All but the grumkin are gone at the end: 48 of 49 cards, which agrees with a pair
        // counter of 24.
        if (discarded != card_count - 1) broken.push_back(std::to_string(discarded) + " cards discarded at the end");
    }
    return broken;
}

std::string card_text(int n) { return "card " + std::to_string(n); }

}  // namespace grumkin
