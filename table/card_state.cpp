/*
 * Builds the 49-card pack once and serves it as shared constant tables, finds the first field in
 * which two tables differ, and puts the live table back to its starting value. The pack tables are
 * a record's default member values, so a default-made record is already an undealt table, and the
 * reset copies one over the live record.
 */
#include "table/card_state.h"

#include "platform/engine.h"

namespace grumkin {

namespace {
table_record::names make_names() {
    static const char* const ranks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q"};
    static const char* const suits[] = {"c", "d", "h", "s"};
    table_record::names n;
    for (int i = 0; i < 48; ++i) n[i] = std::string(ranks[i / 4]) + suits[i % 4];
    // Must follow the loop, which has just written "qc" at 44: 44 / 4 = 11 is rank "q" and 44 % 4
    // = 0 is suit "c".
    n[0] = "1c main";
    n[44] = "qc main";
    n[48] = "grumkin";
    return n;
}
table_record::numbers make_values() {
    table_record::numbers v{};
    for (int i = 0; i < 48; ++i) v[i] = i / 4 + 1;
    v[48] = 13;
    return v;
}
}  // namespace

// Function-local so that the table's own static initialisers can use them in any order.
const table_record::names& table_record::pack_names() {
    static const names n = make_names();
    return n;
}

const table_record::numbers& table_record::pack_values() {
    static const numbers v = make_values();
    return v;
}

const table_record::names& table_record::undealt_owners() {
    static const names owners = [] {
        names o;
        o.fill("nomad");
        return o;
    }();
    return owners;
}

std::optional<table_difference> first_difference(const table_record& a, const table_record& b, bool kept_only) {
    std::optional<table_difference> found;
    each_table_field([&](const table_field& f, auto member) {
        // The walk cannot be stopped early, so once a difference is found the later fields are
        // passed over.
        if (found || (kept_only && f.kept == snapshot_line::none)) return;
        const auto& x = a.*member;
        const auto& y = b.*member;
        if constexpr (requires { x.size(); x[0]; }) {
            for (std::size_t i = 0; i < x.size(); ++i)
                if (x[i] != y[i]) {
                    found = table_difference{f, static_cast<int>(i) + 1};
                    return;
                }
        } else if (x != y) {
            found = table_difference{f, 0};
        }
    });
    return found;
}

void card_state::reset_card_table() {
    // Assigned from one kept value: the names and owners are copied in place, no table is built each time.
    static const table_record before_any_game{};
    // Assigning into the record keeps its address, so card_state's references to its fields stay
    // bound.
    table = before_any_game;
}

void card_state::start() { engine::get().set_time_scale(game_time_scale); }

}  // namespace grumkin
