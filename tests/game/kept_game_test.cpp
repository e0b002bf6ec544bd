/*
 * Plays the card game through its scene objects and checks that a game kept in a store file can be
 * taken up again. The usual path is to play, wait until the keeper reports a quiet table, compare
 * the decoded snapshot with the live table, then drop scene, process-wide state and connection
 * with kill() and load the scene with the continue flag set. The order matters: a comparison made
 * before the table is quiet meets the previously kept game. Further tests damage the kept text,
 * cover the table with panels, end or leave the game, or go through the main menu.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "game/snapshot_keeper.h"
#include "game/table_snapshot.h"
#include "menus/online_probe.h"
#include "platform/curl/curl_http_client.h"
#include "platform/headless/loopback_http_server.h"
#include "platform/house_ads/house_ads.h"
#include "platform/prefs.h"
#include "platform/ui/rect_transform.h"
#include "scenes/menu_scene.h"
#include "platform/sqlite/store_files.h"
#include "table/seat_layout.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/changed_value.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

/// The game scene over a real store file, with kills: the scene, the process-wide state and the store's
/// connection dropped, the file kept. The probe that each pass makes finds the device on line, so no
/// off-line panel covers the table.
class kept_game : public testing::game_fixture {
protected:
    // Declared before the store and so destroyed after it, since members go in reverse order: the
    // directory has to outlive the connection opened in it.
    testing::temp_dir dir;
    std::optional<prefs_scope> store;
    loopback_http_server server;
    curl_http_scope http;
    // Copied while the fixture is constructed, before SetUp overwrites the process-wide setting,
    // so that TearDown can put the old value back for the tests that follow.
    probe_settings probe_before = probe_config();

    void SetUp() override {
        game_fixture::SetUp();
        store.emplace(open_store_in(dir.path()));
        server.answer("/probe", 200, "on-line\n");
        // The expected text lacks the line end that the server's answer carries; the probe still
        // has to take the two as a match for the device to count as on line.
        probe_config() = {server.url("/probe"), "on-line"};
    }
    void TearDown() override {
        store.reset();
        probe_config() = probe_before;
    }

    // Card n goes to index n - 1, the same way the arrays of a snapshot are indexed.
    std::vector<game_object*> cards() {
        std::vector<game_object*> out;
        for (int n = 1; n <= card_state::card_count; ++n) out.push_back(&card(n));
        return out;
    }
    table_snapshot live() { return table_snapshot::take(cards()); }
    /// The game the store keeps, read as a restart would read it.
    std::optional<table_snapshot> kept() {
        const auto stored = snapshots().load_snapshot();
        if (!stored) return std::nullopt;
        std::string why;
        auto t = table_snapshot::decode(*stored, why);
        // A refused text fails the test with its reason and comes back as an empty optional, so a
        // comparison by the caller still runs and fails too.
        EXPECT_TRUE(t) << why;
        return t;
    }
    // Looked up on each call, because kill() and each scene load replace the scene, and a
    // reference held across them would dangle.
    snapshot_keeper& keeper() {
        return *platform.current().find(game_scene_names::keeper)->get_component<snapshot_keeper>();
    }
    // A failed ASSERT leaves this helper but not the test that called it, so after a timeout the
    // caller goes on with a table that may still be moving.
    void settle_until_quiet() { ASSERT_TRUE(step_until([&] { return keeper().quiet(); })); }

    // The connection is closed first and opened again last, on the same directory, so what carries
    // over is the content of the file. The log sink and the scene registrations are given again
    // because the engine they belong to has been reset in between.
    void kill() {
        store.reset();
        platform.eng().reset();
        platform.eng().set_log_sink(&platform.log());
        reset_process_state();
        register_game_scenes();
        store.emplace(open_store_in(dir.path()));
    }
    /// What the menu's continue control does: the game scene, continuing the kept game.
    void continue_game() {
        // Set before the load, because the keeper that acts on it belongs to the scene about to be
        // created. The single step afterwards carries out the load, so the table can be compared
        // as soon as this returns.
        snapshot_keeper::continue_saved_game = true;
        platform.eng().load_scene(game_scene_names::scene);
        platform.step();
    }
    /// Every card object where its owner and slot put it, with the face the snapshot gives it.
    void expect_cards_laid_as(const table_snapshot& t) {
        for (int n = 1; n <= card_state::card_count; ++n) {
            SCOPED_TRACE("card " + std::to_string(n));
            // Cards are numbered from 1 and the arrays from 0: card 14 is read at index 13. A card
            // in no row and not on the "pair_a" spot, such as one with owner "destroy", is
            // expected at the origin.
            const std::string& owner = t.card_owner[n - 1];
            vec3 where{0.0f, 0.0f, 0.0f};
            if (const auto seat = seat_layout::seat_index(owner))
                where = *seat_layout::slot_point(*seat, t.card_location[n - 1]);
            else if (owner == "pair_a")
                where = *seat_layout::spot_point("pair_a");
            EXPECT_EQ(card(n).position(), where);
            // Face up is a turn of 180 degrees about z and face down is 0. The comparison is
            // exact, so a card caught part-way through a turn fails.
            EXPECT_EQ(card(n).rotation_z(), t.face_up[n - 1] ? 180.0f : 0.0f);
        }
    }
};

// Each table is checked from both sides: the kept copy against the live table before the kill, and
// the live table after continuing against the copy taken before it. The steps depend on their
// order, since each one uses the cards the earlier ones left in row "a".
TEST_F(kept_game, each_quiet_table_comes_back_after_a_kill_as_it_was_and_play_goes_on_from_it) {
    start_game_with(2, 3);
    // Each step plays on in the game continued after the previous kill.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"just dealt", [] {}},
        {"a card selected", [&] { touch(14); }},
        {"a pair discarded", [&] { touch(15); }},
        {"a card drawn from b, face up", [&] { touch(6); }},
        {"a card selected and put back", [&] {
             // The table settles between the two touches, so the selection is complete before it
             // is undone. The step ends with nothing selected, which must be kept as faithfully as
             // a selection.
             touch(18);
             settle_until_quiet();
             touch(18);
         }},
        {"the turn passed and back, the selection kept through it", [&] {
             touch(10);
             settle_until_quiet();
             // stop_playing is true while the computer seats play. Waiting for it to fall brings
             // the turn back to the user with card 10 still on its spot.
             press_pass();
             ASSERT_TRUE(step_until([] { return !card_state::stop_playing; }));
         }},
    };
    for (const auto& [what, play] : steps) {
        SCOPED_TRACE(what);
        play();
        settle_until_quiet();
        // Has to be taken before kill(), which resets the state and the scene it is read from.
        const table_snapshot before = live();
        // An empty optional compares unequal to a table, so this also fails when nothing was kept
        // at all.
        ASSERT_EQ(kept(), before) << "the quiet table is kept";

        kill();
        continue_game();
        EXPECT_EQ(live(), before);
        expect_cards_laid_as(before);
        EXPECT_FALSE(card_state::stop_playing) << "the user's turn";
        EXPECT_FALSE(audioscript::play_card_sound) << "putting the cards back makes no sound, as a deal";
        // A failed continue falls back to a new deal and logs this line, so a count of 0 shows
        // that the kept game was the one used.
        EXPECT_EQ(platform.log().count("no kept game to continue; a new game is dealt"), 0u);
        settle(2);
        EXPECT_EQ(kept(), before) << "an unchanged table is not written again";
    }
    // The selection survived the pass and the kill: its partner still pairs with it.
    EXPECT_TRUE(card_state::pairing_a_moved);
    // The field holds the card's number, not its index: card 10 has its owner at index 9, and its
    // partner, card 12, at index 11.
    EXPECT_EQ(card_state::pairing_a_nu_in_cardarray, 10);
    touch(12);
    // The partner takes the second spot at once, while both owners become "destroy" only after the
    // pair's wait. That is why the table settles between this check and the next two.
    EXPECT_EQ(card_state::card_owner[11], "pair_b");
    settle_until_quiet();
    EXPECT_EQ(card_state::card_owner[9], "destroy");
    EXPECT_EQ(card_state::card_owner[11], "destroy");
    EXPECT_EQ(kept(), live());
}

// The moments fall in the turn of "d" (0.3 and 5.0), of "c" (9.0) and of "b" (17.5 and 21.9), the
// last one 0.1 s before the user may play again. Whichever seat is interrupted, the game must
// resume at the table the user passed from.
TEST_F(kept_game, a_kill_during_the_computer_turns_resumes_at_the_users_turn_as_it_stood_before_the_pass) {
    // Game seconds after the pass: seat "d" at 0, "c" at 8, "b" at 16, the user's turn at 22.
    for (const double at : {0.3, 5.0, 9.0, 17.5, 21.9}) {
        SCOPED_TRACE("killed " + std::to_string(at) + " s after the pass");
        // This clears what the previous moment left in memory, but the file survives a kill, so
        // the snapshot is deleted separately before the next game is dealt.
        kill();
        snapshots().delete_snapshot();
        start_game_with(2, 3);
        touch(6);  // a draw, then the first pass, then a second turn with a selection
        settle_until_quiet();
        press_pass();
        ASSERT_TRUE(step_until([] { return !card_state::stop_playing; }));
        // The computer seats have moved cards by now, so the cards are picked from the rows as
        // they stand and not by fixed numbers.
        touch(row("b").front());
        settle_until_quiet();
        touch(row("a").front());
        settle_until_quiet();
        const table_snapshot before = live();
        // One pass has been counted by this point. With a counter of 0, a restored value could not
        // be told from a freshly reset one.
        ASSERT_EQ(before.pass_clicked, 1);

        press_pass();
        ASSERT_TRUE(card_state::stop_playing);
        platform.run_for(at);
        EXPECT_EQ(kept(), before) << "nothing is kept while the computer seats play";

        kill();
        continue_game();
        EXPECT_EQ(live(), before);
        EXPECT_FALSE(card_state::stop_playing);
        // Still 1 and not 2: the pass under way at the kill is not part of the kept game, and the
        // user makes it again.
        EXPECT_EQ(card_state::pass_clicked, 1);
        EXPECT_TRUE(card_state::pairing_a_moved);
        press_pass();
        EXPECT_TRUE(card_state::stop_playing) << "the user passes again, from the same turn";
    }
}

// Guards the narrow gap between a table becoming quiet and the user passing. If keeping waited for
// a later frame, the draw would be lost, because nothing is kept during the computer turns.
TEST_F(kept_game, the_table_left_by_the_frame_in_which_the_last_glide_ends_is_kept_before_an_instant_pass) {
    start_game_with(2, 3);
    settle_until_quiet();
    touch(6);
    // Pass in the first frame after the drawn card lands, before any update of a later frame could see it.
    ASSERT_TRUE(step_until([&] { return keeper().quiet(); }));
    // Read before the pass, which changes both the turn and the counter.
    const table_snapshot drawn = live();
    press_pass();
    ASSERT_TRUE(card_state::stop_playing);
    EXPECT_EQ(kept(), drawn);
    // Card 6, at index 5, is already in row "a" while the counter is still 0, so the kept table is
    // the one after the draw and before the pass.
    EXPECT_EQ(kept()->card_owner[5], "a");
    EXPECT_EQ(kept()->pass_clicked, 0);
}

TEST_F(kept_game, nothing_is_kept_while_a_card_glides_a_pair_waits_or_a_panel_is_shown) {
    start_game_with(2, 3);
    settle_until_quiet();
    const table_snapshot dealt = live();
    ASSERT_EQ(kept(), dealt);

    touch(6);  // draw: the card glides for a few frames
    ASSERT_FALSE(keeper().quiet());
    EXPECT_EQ(kept(), dealt);
    settle_until_quiet();
    const table_snapshot drawn = live();
    EXPECT_EQ(kept(), drawn);

    touch(14);
    // Card 15 follows 14 without settling in between, so the table with 14 alone selected is not
    // kept on the way and the last kept one stays that after the draw.
    touch(15);  // the pair waits 2 s on the spots
    // 1.5 s lies inside the 2 s wait, so the pair is still pending when it is checked.
    platform.run_for(1.5);
    EXPECT_TRUE(card_state::pairing_a_pending);
    EXPECT_EQ(kept(), drawn);
    settle_until_quiet();
    const table_snapshot paired = live();
    EXPECT_EQ(kept(), paired);

    // The panel is switched on by hand with the game still running, so this tests the effect of a
    // shown panel and not that of a finished game.
    game_object* panel = platform.current().find(results_names::panel);
    panel->set_active(true);
    touch(18);
    // Far longer than the few frames a glide takes: by now the panel is what holds the keeping
    // back, not a moving card.
    settle(120);
    EXPECT_EQ(kept(), paired) << "a panel over the table";
    panel->set_active(false);
    settle(1);
    // The change made under the panel is not lost. It is kept as soon as the panel is gone, with
    // card 18 as the selection.
    EXPECT_EQ(kept(), live());
    EXPECT_TRUE(kept()->pairing_a_moved);
}

// Ad panels hang from the engine's modal root and not from the scene, so they are a different
// obstacle from the result panel and the keeper has to notice them separately.
TEST_F(kept_game, nothing_is_kept_under_an_ad_panel_and_the_table_is_kept_once_the_panels_are_closed) {
    house_ads ads(1.0f);
    start_game_with(2, 3);
    settle_until_quiet();
    const table_snapshot dealt = live();
    ASSERT_EQ(kept(), dealt);

    const auto interstitial = ads.create_interstitial("unit");
    interstitial->load({});
    ads.rewarded_video().load({}, "unit");
    settle(1);
    ASSERT_TRUE(interstitial->is_loaded() && ads.rewarded_video().is_loaded());
    interstitial->show();
    ads.rewarded_video().show();
    settle(1);
    // The table changes under the panels, as a reward's new game changes it under the video.
    lay_out({{"a", {1, 2}}, {"b", {49}}});
    // Two panels are open at once. The first pass closes one, and the table must still count as
    // covered in the second pass, which closes the other.
    for (const char* panel : {"interstitial", "video"}) {
        SCOPED_TRACE(panel);
        ASSERT_NE(platform.eng().modal_root(), nullptr);
        settle(90);
        EXPECT_FALSE(keeper().quiet());
        EXPECT_EQ(kept(), dealt);
        platform.eng().press_back();  // closes the panel on top
        settle(1);
    }
    ASSERT_EQ(platform.eng().modal_root(), nullptr);
    settle_until_quiet();
    EXPECT_EQ(kept(), live());
    // Rules out an empty success: what is kept now is the table laid out under the panels, not the
    // first deal.
    EXPECT_NE(kept(), dealt);
}

/// One way of damaging the kept text of a dealt game and the reason it is refused for.
struct damage {
    const char* what;
    // Changes the snapshot in place. The caller hands in a fresh copy for each case, so damage
    // does not add up.
    std::function<void(stored_snapshot&)> harm;
    // Goes word for word into the expected log line, between "kept game refused: " and "; it is
    // deleted".
    const char* why;
};

// Replaces the text from start up to the next line end and leaves that line end alone, so the
// number of lines stays the same. The blank that closes a start such as "card 2 " keeps it from
// matching "card 20 ".
void replace_line(std::string& body, const std::string& start, const std::string& with) {
    const auto at = body.find(start);
    ASSERT_NE(at, std::string::npos) << start;
    body.replace(at, body.find('\n', at) - at, with);
}

TEST_F(kept_game, a_damaged_kept_game_is_logged_deleted_and_a_new_game_dealt_in_its_place) {
    // Deal order 2, thirteenth card to "c": 14 in slot 1 of row "a", 6 in slot 1 of row "b".
    const damage cases[] = {
        {"of an unknown version", [](stored_snapshot& s) { s.version = 2; }, "unknown version 2"},
        {"a card twice, in place of another", [](stored_snapshot& s) { replace_line(s.body, "card 7 ", "card 8 c 3 0"); },
         "card 8 is there twice"},
        {"a line given twice", [](stored_snapshot& s) { replace_line(s.body, "card 49 ", "pairs 0"); },
         "line 52 cannot be read"},
        {"a card missing from the end",
         [](stored_snapshot& s) {
             const auto at = s.body.find("card 49 ");
             // The count runs one past the line end, so the whole line goes and no empty line is
             // left to be refused in its place.
             s.body.erase(at, s.body.find('\n', at) + 1 - at);
         },
         "card 49 is missing"},
        {"no card of that number", [](stored_snapshot& s) { replace_line(s.body, "card 7 ", "card 50 c 3 0"); },
         "no card numbered 50"},
        {"fourteen cards in row a",
         [](stored_snapshot& s) {
             // Row "a" was dealt 12 cards, and the two moved in make 14. Both are put in slot 13,
             // yet the size of the row is what gets reported.
             replace_line(s.body, "card 6 ", "card 6 a 13 1");
             replace_line(s.body, "card 45 ", "card 45 a 13 1");
         },
         "row a holds 14 cards"},
        {"fourteen cards in row c", [](stored_snapshot& s) { replace_line(s.body, "card 6 ", "card 6 c 13 0"); },
         "row c holds 14 cards"},
        {"a slot past the row", [](stored_snapshot& s) { replace_line(s.body, "card 6 ", "card 6 b 14 0"); },
         "card 6 lies in slot 14 of row b"},
        {"an owner code of no kept game", [](stored_snapshot& s) { replace_line(s.body, "card 6 ", "card 6 nomad 0 0"); },
         "card 6 has owner code nomad"},
        {"pair counter too high", [](stored_snapshot& s) { replace_line(s.body, "pairs ", "pairs 25"); },
         "pair counter 25 out of range"},
        {"pair counter below zero", [](stored_snapshot& s) { replace_line(s.body, "pairs ", "pairs -1"); },
         "pair counter -1 out of range"},
        {"a game that has already ended: 48 cards away and 24 pairs counted",
         [](stored_snapshot& s) {
             // 48 cards away and 24 pairs agree with each other, so the counting check has nothing
             // to refuse and the reason left is that the game is over.
             for (int n = 1; n <= 48; ++n) replace_line(s.body, "card " + std::to_string(n) + " ", "card " + std::to_string(n) + " destroy 0 1");
             replace_line(s.body, "pairs ", "pairs 24");
         },
         "the game has ended (pair counter 24)"},
        {"pairs counted that were never discarded", [](stored_snapshot& s) { replace_line(s.body, "pairs ", "pairs 3"); },
         "pair counter 3 with 0 cards discarded"},
        {"half a pair discarded",
         [](stored_snapshot& s) {
             // One pair counted for two discarded cards is consistent, but cards 2 and 6 differ in
             // value, so each of their values is left with an odd number gone.
             replace_line(s.body, "card 2 ", "card 2 destroy 0 1");
             replace_line(s.body, "card 6 ", "card 6 destroy 0 1");
             replace_line(s.body, "pairs ", "pairs 1");
         },
         "an odd number of cards of value 1 is discarded"},
        {"the grumkin discarded",
         [](stored_snapshot& s) {
             // Card 49 goes together with card 48, so that a pair counter of 1 still fits two
             // discarded cards and the refusal is about the grumkin itself.
             replace_line(s.body, "card 49 ", "card 49 destroy 0 1");
             replace_line(s.body, "card 48 ", "card 48 destroy 0 1");
             replace_line(s.body, "pairs ", "pairs 1");
         },
         "the grumkin is discarded"},
        {"pass counter below zero", [](stored_snapshot& s) { replace_line(s.body, "turn ", "turn 0 1 1 -2"); },
         "pass counter -2 out of range"},
        {"the computer seats' turn", [](stored_snapshot& s) { replace_line(s.body, "turn ", "turn 1 1 1 0"); },
         "not the user's turn"},
        {"a selection with no card on the spot",
         [](stored_snapshot& s) { replace_line(s.body, "selection ", "selection 1 4 1 14"); },
         "the selected card is not on the pairing spot"},
        {"a card on the spot that is not selected",
         [](stored_snapshot& s) { replace_line(s.body, "card 14 ", "card 14 pair_a 1 1"); },
         "card 14 lies on the pairing spot but is not the user's selection"},
        {"a selection of the wrong value",
         [](stored_snapshot& s) {
             // Card and selection agree on the spot and on the number. What differs is the value,
             // 9 in place of the 4 that card 14 has.
             replace_line(s.body, "card 14 ", "card 14 pair_a 1 1");
             replace_line(s.body, "selection ", "selection 1 9 1 14");
         },
         "the selection's value 9 is not that of card 14"},
        {"a pass counter no game reaches, whose next pass would overflow",
         [](stored_snapshot& s) { replace_line(s.body, "turn ", "turn 0 1 1 2147483647"); },
         "pass counter 2147483647 out of range"},
        {"turn flags no play reaches: no draw left but a draw due",
         [](stored_snapshot& s) { replace_line(s.body, "turn ", "turn 0 0 1 3"); }, "a draw is due but none is allowed"},
        {"a computer seat's card face up", [](stored_snapshot& s) { replace_line(s.body, "card 6 ", "card 6 b 1 1"); },
         "card 6 of row b lies face up"},
        {"a card of row a face down", [](stored_snapshot& s) { replace_line(s.body, "card 14 ", "card 14 a 1 0"); },
         "card 14 of row a lies face down"},
        {"two cards on one slot", [](stored_snapshot& s) { replace_line(s.body, "card 46 ", "card 46 a 1 1"); },
         "card 14 and card 46 share slot 1 of row a"},
        {"thirteen cards in row a besides the selection",
         [](stored_snapshot& s) {
             // Moving 14 to the spot takes row "a" from 12 cards to 11, and cards 6 and 45 bring
             // it to 13. The selected card still counts towards the row, which makes 14. Card 45
             // takes slot 1, just left by 14, so no slot is shared.
             replace_line(s.body, "card 14 ", "card 14 pair_a 1 1");
             replace_line(s.body, "selection ", "selection 1 4 1 14");
             replace_line(s.body, "card 6 ", "card 6 a 13 1");
             replace_line(s.body, "card 45 ", "card 45 a 1 1");
         },
         "row a holds 14 cards"},
        {"an owner code with bytes no log line should carry",
         [](stored_snapshot& s) { replace_line(s.body, "card 6 ", std::string("card 6 b\xff\x01 1 0")); },
         "card 6 has owner code b\\xff\\x01"},
        {"a number that is not one", [](stored_snapshot& s) { replace_line(s.body, "card 6 ", "card 6 b one 0"); },
         "line 6 cannot be read"},
        {"a face that is neither up nor down", [](stored_snapshot& s) { replace_line(s.body, "card 6 ", "card 6 b 1 2"); },
         "line 6 cannot be read"},
        {"cut off in its last line", [](stored_snapshot& s) { s.body.pop_back(); }, "the last line is cut off"},
        {"cut off after the cards",
         [](stored_snapshot& s) { s.body.erase(s.body.find("selection ")); }, "no selection line"},
        {"empty", [](stored_snapshot& s) { s.body.clear(); }, "card 1 is missing"},
        {"not ours at all", [](stored_snapshot& s) { s.body = "{\"cards\": []}\n"; }, "line 1 cannot be read"},
    };
    start_game_with(2, 3);
    settle_until_quiet();
    const stored_snapshot good = *snapshots().load_snapshot();
    {
        std::string why;
        // The undamaged text has to pass, or the refusals below would prove nothing about the
        // damage.
        ASSERT_TRUE(table_snapshot::decode(good, why)) << why;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the running scene, so that its keeper cannot write over the damaged snapshot that
        // is about to be stored.
        kill();
        stored_snapshot bad = good;
        c.harm(bad);
        ASSERT_TRUE(snapshots().save_snapshot(bad));
        platform.log().clear();

        EXPECT_EQ(snapshot_keeper::saved_game(), std::nullopt);
        // The whole log is compared, so a second line, or a second reason for the same text, would
        // fail the case.
        EXPECT_EQ(platform.log().lines(),
                  (std::vector<std::string>{std::string("kept game refused: ") + c.why + "; it is deleted"}));
        EXPECT_EQ(snapshots().load_snapshot(), std::nullopt) << "deleted";

        // The check above deleted the snapshot, so it is stored again to send the same damage
        // through the loading scene.
        ASSERT_TRUE(snapshots().save_snapshot(bad));
        platform.log().clear();
        continue_game();
        EXPECT_TRUE(platform.log().contains(std::string("kept game refused: ") + c.why + "; it is deleted"));
        EXPECT_TRUE(platform.log().contains("no kept game to continue; a new game is dealt"));
        // The four rows together hold the 49 cards, so none is discarded or lying on a spot.
        EXPECT_EQ(held_by("a") + held_by("b") + held_by("c") + held_by("d"), 49) << "a new deal";
        settle_until_quiet();
        EXPECT_EQ(kept(), live()) << "the new game is kept in its place";
    }
}

using testing::change;

// Walks the table's field list, changes one field at a time and looks at the text. A field marked
// as kept but left out of the encoding fails here, and so does one that is written but not read
// back into the same member.
TEST(kept_game_text, every_kept_field_of_the_tables_list_is_in_the_text_and_read_back) {
    table_snapshot base;
    // Odd cards go to row "a" and even ones to "destroy", so the base text contains two different
    // owner codes.
    for (int n = 1; n <= card_state::card_count; ++n) base.card_owner[n - 1] = n % 2 ? "a" : "destroy";
    const std::string text = base.encode().body;
    each_table_field([&](const table_field& f, auto member) {
        SCOPED_TRACE(f.name);
        table_snapshot t = base;
        change(t.*member);
        const std::string changed = t.encode().body;
        // A field without a line of its own must leave the text exactly as it was. The return ends
        // the visit to this field, and the walk goes on with the next.
        if (f.kept == snapshot_line::none) {
            EXPECT_EQ(changed, text) << "not kept";
            return;
        }
        EXPECT_NE(changed, text);
        // Read back without the check: the changed table need not be one a game reaches.
        std::string why;
        const auto read = table_snapshot::decode({1, changed}, why);
        // A changed table may break a rule of the game and be refused for that. What is not
        // accepted is a line the decoder cannot parse, since the encoder has just written it.
        if (read) EXPECT_EQ((*read).*member, t.*member);
        else EXPECT_EQ(why.find("cannot be read"), std::string::npos) << why;
    });
}

/// A game kept by an earlier build, in the first format: it reads back as the same text, lies on the table as
/// kept, and play goes on from it through a pass and back to the user's turn.
TEST_F(kept_game, a_game_kept_in_the_first_format_by_an_earlier_build_continues) {
    // Found through the path of this source file, and opened in binary so that line ends are not
    // translated: the text is compared byte for byte below.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "kept_game_format1.txt", std::ios::binary);
    ASSERT_TRUE(in) << "the fixture beside this file";
    const stored_snapshot earlier{1, std::string(std::istreambuf_iterator<char>(in), {})};
    std::string why;
    const auto read = table_snapshot::decode(earlier, why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->encode().body, earlier.body) << "written back byte for byte";
    EXPECT_EQ(read->encode().version, 1);

    ASSERT_TRUE(snapshots().save_snapshot(earlier));
    continue_game();
    EXPECT_EQ(live(), *read);
    expect_cards_laid_as(*read);
    EXPECT_TRUE(card_state::pairing_a_moved) << "the kept selection waits on its spot";
    settle_until_quiet();
    EXPECT_EQ(snapshots().load_snapshot()->body, earlier.body) << "nothing changed, nothing rewritten";

    // Copied before the touch, which puts the card back and ends the selection.
    const int selected = card_state::pairing_a_nu_in_cardarray;
    touch(selected);  // put back
    settle_until_quiet();
    EXPECT_FALSE(card_state::pairing_a_moved);
    EXPECT_EQ(card_state::card_owner[selected - 1], "a");
    // Finds the lowest-numbered card of row "b", so the kept game has to leave "b" at least one
    // card.
    int from_b = 1;
    while (card_state::card_owner[from_b - 1] != "b") ++from_b;
    touch(from_b);  // the turn's draw, due before this pass, spent on a refusal: row "a" is full again
    settle_until_quiet();
    EXPECT_EQ(card_state::card_owner[from_b - 1], "b");
    EXPECT_TRUE(platform.log().contains("pair your cards"));
    // Copied first, because the kept game brings its own counter and the pass is checked as one
    // more than that.
    const auto passes = card_state::pass_clicked;
    press_pass();
    ASSERT_TRUE(card_state::stop_playing);
    ASSERT_TRUE(step_until([] { return !card_state::stop_playing; }));
    settle_until_quiet();
    EXPECT_EQ(card_state::pass_clicked, passes + 1);
    EXPECT_EQ(kept(), live()) << "the continued game is kept again";
}

TEST_F(kept_game, the_kept_game_is_gone_once_a_new_game_is_dealt_or_the_game_ends) {
    start_game_with(2, 3);
    settle_until_quiet();
    ASSERT_TRUE(kept());

    // A new game without continuing (a start, a restart, the result panel's new game) deals and forgets.
    platform.eng().load_scene(game_scene_names::scene);
    // The continue flag was not set, so this load deals afresh. The old snapshot must be gone
    // after the first frame, before the new table is quiet enough to be kept.
    platform.step();
    EXPECT_EQ(snapshots().load_snapshot(), std::nullopt);
    settle_until_quiet();
    ASSERT_TRUE(kept());

    // The last pair of the game: once it is discarded "b" is left with the grumkin.
    lay_out({{"a", {1, 2}}, {"b", {49}}});
    settle(1);
    ASSERT_EQ(kept(), live());
    touch(1);
    touch(2);
    // The panel opens only after the pair's wait is over, so the end of the game is awaited and
    // not expected on the next frame.
    ASSERT_TRUE(step_until([&] { return result_panel_open(); }));
    EXPECT_EQ(audioscript::loser_is, "b");
    EXPECT_EQ(snapshots().load_snapshot(), std::nullopt);
    settle(300);
    EXPECT_EQ(snapshots().load_snapshot(), std::nullopt) << "nothing is kept of a finished game";

    kill();
    continue_game();
    EXPECT_TRUE(platform.log().contains("no kept game to continue; a new game is dealt"));
    // Read from the reopened store. A value of 2 would mean that continuing had replayed the end
    // of the game and counted the loss again.
    EXPECT_EQ(prefs().get("player_b_lost"), 1) << "the finished game was counted once";
}

}  // namespace
}  // namespace grumkin

namespace grumkin {
namespace {

// Both ways out must drop the snapshot at once. Drawing card 6 first makes the kept table differ
// from a plain deal, so a restart that put the old game back would be noticed.
TEST_F(kept_game, leaving_the_game_by_the_pause_menus_exit_or_restart_forgets_it) {
    struct leave_case {
        const char* control;
        const char* scene_after;
    };
    for (const auto& c : {leave_case{game_scene_names::exit, menu_scene_names::scene},
                          leave_case{game_scene_names::restart, game_scene_names::scene}}) {
        SCOPED_TRACE(c.control);
        kill();
        start_game_with(2, 3);
        touch(6);
        settle_until_quiet();
        const table_snapshot played = live();
        ASSERT_EQ(kept(), played);

        // Back opens the pause menu, and a frame has to pass before its control is tapped.
        platform.eng().press_back();
        platform.step();
        platform.tap(c.control);
        platform.step();
        EXPECT_EQ(platform.current().name(), c.scene_after);
        EXPECT_EQ(snapshots().load_snapshot(), std::nullopt);
        // Long enough for a restarted game to be dealt and kept, and, after an exit, for a late
        // write by the old scene to show up.
        settle(200);
        if (std::string(c.scene_after) == game_scene_names::scene) {
            ASSERT_TRUE(kept()) << "the new game is kept in its turn";
            EXPECT_NE(kept(), played);
            EXPECT_EQ(held_by("destroy"), 0);
        } else {
            EXPECT_EQ(snapshots().load_snapshot(), std::nullopt);
        }
    }
}

/// The main menu, its start-time probe passed.
class kept_game_menu : public kept_game {
protected:
    /// The menu's first frame sends its probe; the frame after the answer takes it.
    void open_menu() {
        platform.eng().load_scene(menu_scene_names::scene);
        platform.step();
        ASSERT_TRUE(online_probe::wait_for_fetches(10000));
        platform.step();
    }
    // Searches the current scene and dereferences the result, so the name has to exist in the
    // scene loaded at that moment.
    game_object& control(const char* name) { return *platform.current().find(name); }
};

TEST_F(kept_game_menu, continue_is_offered_beside_start_only_for_a_kept_game_that_passes_its_checks) {
    start_game_with(2, 3);
    touch(6);
    settle_until_quiet();
    const stored_snapshot good = *snapshots().load_snapshot();
    stored_snapshot damaged = good;
    damaged.version = 9;

    struct offer_case {
        const char* what;
        std::optional<stored_snapshot> stored;
        bool offered;
        const char* logged;
    };
    const offer_case cases[] = {
        {"no kept game", std::nullopt, false, nullptr},
        {"a kept game", good, true, nullptr},
        {"a damaged kept game", damaged, false, "kept game refused: unknown version 9; it is deleted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kill();
        // A kill keeps the file, so the case without a kept game has to delete what the game above
        // or the previous case left in it.
        if (c.stored)
            snapshots().save_snapshot(*c.stored);
        else
            snapshots().delete_snapshot();
        platform.log().clear();
        open_menu();
        EXPECT_EQ(control(menu_scene_names::continue_kept).active_self(), c.offered);
        EXPECT_EQ(control(menu_scene_names::title).active_self(), !c.offered) << "the name yields its row to continue";
        EXPECT_TRUE(control(menu_scene_names::start).active_self()) << "a new game is always offered";
        const rect start = control(menu_scene_names::start).get_component<rect_transform>()->screen_rect();
        const rect next = control(menu_scene_names::continue_kept).get_component<rect_transform>()->screen_rect();
        EXPECT_EQ(start.x, next.x);
        // y grows downwards here: the lower edge of continue, y + h, lies at a smaller y than the
        // upper edge of start.
        EXPECT_LT(next.y + next.h, start.y) << "continue right above start";
        EXPECT_LT(start.y - (next.y + next.h), next.h) << "beside it, not a row away";
        // Where no line is expected, the search is for the common beginning of the refusal lines,
        // so a refusal for whatever reason fails the case.
        EXPECT_EQ(platform.log().contains(c.logged ? c.logged : "kept game refused"), c.logged != nullptr);
        if (c.logged) {
            EXPECT_EQ(snapshots().load_snapshot(), std::nullopt);
        }
    }
}

TEST_F(kept_game_menu, continue_puts_the_kept_table_back_and_start_deals_a_new_game_in_its_place) {
    start_game_with(2, 3);
    // Touches wait for the deal, so it is finished before the first card is touched.
    finish_deal();
    touch(6);
    touch(14);
    settle_until_quiet();
    const table_snapshot played = live();

    kill();
    open_menu();
    platform.tap(menu_scene_names::continue_kept);
    // The first frame takes the tap and loads the scene, and the second is the first frame of that
    // scene.
    platform.step(2);
    ASSERT_EQ(platform.current().name(), game_scene_names::scene);
    EXPECT_EQ(live(), played);
    EXPECT_FALSE(card_state::stop_playing);
    EXPECT_TRUE(card_state::pairing_a_moved);
    EXPECT_FALSE(card_state::cards_being_dealt) << "a kept game is put back, not dealt: no wait before a touch";

    // Continuing did not use up the snapshot: after this second kill the file still holds the
    // played game, which start then has to replace.
    kill();
    open_menu();
    platform.tap(menu_scene_names::start);
    platform.step(2);
    ASSERT_EQ(platform.current().name(), game_scene_names::scene);
    EXPECT_EQ(held_by("destroy") + held_by("pair_a"), 0) << "a new deal";
    EXPECT_TRUE(card_state::cards_being_dealt);
    EXPECT_EQ(card_state::pass_clicked, 0);
    EXPECT_NE(snapshots().load_snapshot(), std::optional<stored_snapshot>(played.encode()));
}

TEST_F(kept_game_menu, continue_keeps_to_the_same_on_line_rule_as_start) {
    start_game_with(2, 3);
    settle_until_quiet();
    kill();
    // Changed after the kill and before the menu opens, so the menu's first probe already gets the
    // 404. TearDown restores the whole setting.
    probe_config().url = server.url("/nothing-here");  // answers 404: off line
    open_menu();
    for (const char* c : {menu_scene_names::continue_kept, menu_scene_names::start}) {
        SCOPED_TRACE(c);
        // The start-time probe or the previous tap may have opened the panel already. Hiding it
        // first ties its reappearance to the tap under test.
        control(menu_scene_names::offline_panel).set_active(false);
        platform.tap(c);
        platform.step(2);
        EXPECT_EQ(platform.current().name(), menu_scene_names::scene);
        EXPECT_TRUE(control(menu_scene_names::offline_panel).active_self());
    }
    EXPECT_TRUE(kept()) << "the kept game waits for a connection";
}

}  // namespace
}  // namespace grumkin
