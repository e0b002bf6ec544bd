#include "menus/menu_behaviour.h"
#include "game/scene_names.h"

#include "game/play_requests.h"
#include "game/snapshot_keeper.h"
#include "menus/online_probe.h"
#include "platform/announce.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/label.h"
#include "game/loss_record.h"
#include "text/arabic_text.h"
#include "text/ui_texts.h"

namespace grumkin {

void MenuBehaviour::start() {
    apply_audio_settings();
    offer_kept_game();
    const store_keeping keeping = prefs().keeping();
    show(record_not_kept, keeping == store_keeping::not_kept);
    show(record_read_only, keeping == store_keeping::read_only);
    // The menu is drawn and takes input while the network answers; the answer is taken by the
    // first frame after it comes.
    start_probe();
}

void MenuBehaviour::take_probe_answer() {
    const auto text = take_probe_text();
    if (!text) return;
    if (text->empty())
        enable_panelchknet();
    else if (online_probe::passes(*text, probe_config().marker))
        is_connected_to_internet = true;
    const start_press press = waiting_press_;
    waiting_press_ = start_press::none;
    if (press == start_press::new_game) startGame();
    if (press == start_press::kept_game) continue_kept_game();
}

void MenuBehaviour::update() {
    engine& e = engine::get();
    if (e.back_key_down()) e.quit();
    take_probe_answer();
    // A slow network is not off line: while the answer is on its way the start control says why
    // nothing happens yet, at once after a press; continue says it too once pressed.
    const bool waiting =
        probing() && (waiting_press_ != start_press::none || probe_waited() >= checking_after_seconds);
    show_checking(start_control, waiting);
    show_checking(continue_control, waiting && waiting_press_ == start_press::kept_game);
    if (!play_requests::ads_show_intra) {
        e.log("intra true ");
        play_requests::ads_show_intra = true;
    }
}

void MenuBehaviour::offer_kept_game() {
    // A damaged kept game is logged and deleted here, and only a new game is offered.
    const bool kept = snapshot_keeper::saved_game().has_value();
    show(continue_control, kept);
    show(title, !kept);
}

void MenuBehaviour::startGame() { enter_game(start_press::new_game); }

void MenuBehaviour::continue_kept_game() { enter_game(start_press::kept_game); }

void MenuBehaviour::enter_game(start_press press) {
    if (probing()) {
        waiting_press_ = press;
        return;
    }
    if (is_connected_to_internet) {
        // A new game is dealt, and the dealer forgets the kept one; or the kept one is put back.
        snapshot_keeper::continue_saved_game = press == start_press::kept_game;
        engine::get().load_scene(scene_names::game);
    } else {
        enable_panelchknet();
    }
}

void MenuBehaviour::main_menu() { engine::get().load_scene(scene_names::menu); }

void MenuBehaviour::exit() { engine::get().quit(); }

void MenuBehaviour::enable_options() { show(paneloptions, true); }
void MenuBehaviour::disable_options() { show(paneloptions, false); }
void MenuBehaviour::enable_pp() { show(panelpp, true); }
void MenuBehaviour::disable_pp() { show(panelpp, false); }

void MenuBehaviour::enable_highscore() {
    if (label* l = txthighscore ? txthighscore->get_component<label>() : nullptr)
        l->set_text("Your High Score is : " + std::to_string(loss_record::read(prefs(), loss_record::highscore)) + " game without lose");
    show_high_score_page(false);
    show(panelhighscore, true);
}

void MenuBehaviour::show_high_score_page(bool statistics_page_shown) {
    statistics_shown_ = statistics_page_shown;
    show(txthighscore, !statistics_page_shown);
    show(statistics.page, statistics_page_shown);
    const auto set_text = [](game_object* o, ui_text_id id) {
        if (auto* t = o ? o->get_component<ArabicText>() : nullptr) t->Text = std::string(arabic_ui_text(id));
    };
    set_text(high_score_title, statistics_page_shown ? ui_text_id::statistics : ui_text_id::high_score);
    // The control names the page it turns to.
    set_text(high_score_page_control, statistics_page_shown ? ui_text_id::high_score : ui_text_id::statistics);
}

void MenuBehaviour::turn_high_score_page() {
    if (statistics_shown_) {
        show_high_score_page(false);
        announce_every_time(arabic_ui_text(ui_text_id::high_score));
        if (const label* l = txthighscore ? txthighscore->get_component<label>() : nullptr) announce_every_time(l->text());
        return;
    }
    const std::vector<std::string> said = statistics.fill(prefs());
    show_high_score_page(true);
    announce_every_time(arabic_ui_text(ui_text_id::statistics));
    for (const std::string& sentence : said) announce_every_time(sentence);
}

void MenuBehaviour::disable_highscore() { show(panelhighscore, false); }

void MenuBehaviour::disable_panelchknet() { show(panelchknet, false); }

}  // namespace grumkin
