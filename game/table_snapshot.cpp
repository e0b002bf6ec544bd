#include "game/table_snapshot.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "game/table_invariants.h"
#include "table/seat_layout.h"

namespace grumkin {

namespace {

constexpr int card_count = card_state::card_count;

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

std::string card_text(int n) { return "card " + std::to_string(n); }

}  // namespace

table_snapshot table_snapshot::take(const std::vector<game_object*>& card_objects) {
    table_snapshot s;
    for (int p = 0; p < card_count; ++p) {
        s.cards[p].owner = card_state::card_owner[p];
        s.cards[p].slot = card_state::card_location[p];
        s.cards[p].face_up = p < static_cast<int>(card_objects.size()) && face_shows(card_objects[p]);
    }
    s.pairing_a_moved = card_state::pairing_a_moved;
    s.pairing_a_value = card_state::pairing_a_value;
    s.pairing_a_board_location = card_state::pairing_a_board_location;
    s.pairing_a_nu_in_cardarray = card_state::pairing_a_nu_in_cardarray;
    s.stop_playing = card_state::stop_playing;
    s.can_borrow_one = card_state::can_borrow_one;
    s.must_borrow_card = card_state::must_borrow_card;
    s.pass_clicked = card_state::pass_clicked;
    s.pairing_count_process_1_24 = card_state::pairing_count_process_1_24;
    return s;
}

stored_snapshot table_snapshot::encode() const {
    std::string body;
    body.reserve(card_count * 16 + 64);
    for (int n = 1; n <= card_count; ++n) {
        const card& c = cards[n - 1];
        body += "card " + std::to_string(n) + " " + c.owner + " " + std::to_string(c.slot) + (c.face_up ? " 1\n" : " 0\n");
    }
    body += "selection " + std::to_string(pairing_a_moved) + " " + std::to_string(pairing_a_value) + " " +
            std::to_string(pairing_a_board_location) + " " + std::to_string(pairing_a_nu_in_cardarray) + "\n";
    body += "turn " + std::to_string(stop_playing) + " " + std::to_string(can_borrow_one) + " " +
            std::to_string(must_borrow_card) + " " + std::to_string(pass_clicked) + "\n";
    body += "pairs " + std::to_string(pairing_count_process_1_24) + "\n";
    return {format_version, std::move(body)};
}

std::optional<table_snapshot> table_snapshot::decode(const stored_snapshot& stored, std::string& why) {
    if (stored.version != format_version) {
        why = "unknown version " + std::to_string(stored.version);
        return std::nullopt;
    }
    table_snapshot s;
    std::array<bool, card_count> seen{};
    bool selection = false, turn = false, pairs = false;
    std::string_view body = stored.body;
    int line_number = 0;
    while (!body.empty()) {
        const std::size_t end = body.find('\n');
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
        if (w[0] == "card") {
            std::int32_t n = 0;
            card c;
            if (w.size() != 5 || !number(w[1], n) || w[2].empty() || !number(w[3], c.slot) || !flag(w[4], c.face_up))
                return bad();
            if (n < 1 || n > card_count) {
                why = "no card numbered " + std::to_string(n);
                return std::nullopt;
            }
            if (seen[n - 1]) {
                why = card_text(n) + " is there twice";
                return std::nullopt;
            }
            seen[n - 1] = true;
            c.owner = std::string(w[2]);
            s.cards[n - 1] = std::move(c);
        } else if (w[0] == "selection" && !selection) {
            if (w.size() != 5 || !flag(w[1], s.pairing_a_moved) || !number(w[2], s.pairing_a_value) ||
                !number(w[3], s.pairing_a_board_location) || !number(w[4], s.pairing_a_nu_in_cardarray))
                return bad();
            selection = true;
        } else if (w[0] == "turn" && !turn) {
            if (w.size() != 5 || !flag(w[1], s.stop_playing) || !flag(w[2], s.can_borrow_one) ||
                !flag(w[3], s.must_borrow_card) || !number(w[4], s.pass_clicked))
                return bad();
            turn = true;
        } else if (w[0] == "pairs" && !pairs) {
            if (w.size() != 2 || !number(w[1], s.pairing_count_process_1_24)) return bad();
            pairs = true;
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
    if (!selection || !turn || !pairs) {
        why = std::string("no ") + (!selection ? "selection" : !turn ? "turn" : "pair counter") + " line";
        return std::nullopt;
    }
    why = s.check();
    if (!why.empty()) return std::nullopt;
    return s;
}

std::string table_snapshot::check() const {
    if (stop_playing) return "not the user's turn";
    table_facts t;
    for (int n = 1; n <= card_count; ++n) {
        const card& c = cards[n - 1];
        // At the user's turn every pair that was begun is gone; only the selection waits on a spot.
        if (c.owner == "pair_a" && (!pairing_a_moved || pairing_a_nu_in_cardarray != n))
            return card_text(n) + " lies on the pairing spot but is not the user's selection";
        if (c.owner == "pair_b") return card_text(n) + " waits on the pairing spot to be discarded";
        t.cards[n - 1] = {c.owner, c.slot, c.face_up, true};
    }
    t.pairing_a_moved = pairing_a_moved;
    t.pairing_a_value = pairing_a_value;
    t.pairing_a_board_location = pairing_a_board_location;
    t.pairing_a_nu_in_cardarray = pairing_a_nu_in_cardarray;
    t.stop_playing = stop_playing;
    t.can_borrow_one = can_borrow_one;
    t.must_borrow_card = must_borrow_card;
    t.pass_clicked = pass_clicked;
    t.pairing_count_process_1_24 = pairing_count_process_1_24;
    const std::vector<std::string> broken = broken_table_rules(t);
    if (!broken.empty()) return broken.front();
    // The 24th pair ends the game, and an ended game is not kept.
    if (pairing_count_process_1_24 > 23)
        return "the game has ended (pair counter " + std::to_string(pairing_count_process_1_24) + ")";
    return {};
}

void table_snapshot::apply(const std::vector<game_object*>& card_objects) const {
    for (int p = 0; p < card_count; ++p) {
        const card& c = cards[p];
        card_state::card_owner[p] = c.owner;
        card_state::card_location[p] = c.slot;
        game_object* o = p < static_cast<int>(card_objects.size()) ? card_objects[p] : nullptr;
        if (!o) continue;
        vec3 point{0.0f, 0.0f, 0.0f};  // discarded cards are held here
        if (const auto seat = seat_layout::seat_index(c.owner)) {
            if (const auto slot = seat_layout::slot_point(*seat, c.slot)) point = *slot;
        } else if (c.owner == "pair_a") {
            point = *seat_layout::spot_point(c.owner);
        }
        o->set_position(point);
        o->rotate_z((c.face_up ? 180.0f : 0.0f) - o->rotation_z());
    }
    card_state::pairing_a_moved = pairing_a_moved;
    card_state::pairing_a_value = pairing_a_value;
    card_state::pairing_a_board_location = pairing_a_board_location;
    card_state::pairing_a_nu_in_cardarray = pairing_a_nu_in_cardarray;
    card_state::pairing_a_pending = false;
    card_state::game_ended = false;
    card_state::stop_playing = false;
    card_state::can_borrow_one = can_borrow_one;
    card_state::must_borrow_card = must_borrow_card;
    card_state::pass_clicked = pass_clicked;
    card_state::pairing_count_process_1_24 = pairing_count_process_1_24;
}

}  // namespace grumkin
