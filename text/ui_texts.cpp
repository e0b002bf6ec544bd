/*
 * Holds the game's Arabic texts in one compile-time table and serves them in two ways: by id, as a
 * direct index, and as a whole, for code that walks the entries or searches them by key. The index
 * works only while an entry's position equals the number of its id, so a compile-time check over
 * the table guards that order. Nothing is built at run time and nothing here changes, so callers
 * share the same constant storage. Texts are handed out as written, with fields such as {card} or
 * {seconds} still in them for the caller to fill.
 */
#include "text/ui_texts.h"

#include <array>

namespace grumkin {

namespace {

// Sized by its entries, so appending a text is one line.
constexpr auto catalogue = std::to_array<ui_text_entry>({
    {ui_text_id::start, "start", "ابدأ اللعب"},
    {ui_text_id::options, "options", "الإعدادات"},
    {ui_text_id::music, "music", "الموسيقى"},
    {ui_text_id::sound, "sound", "المؤثرات الصوتية"},
    {ui_text_id::how_to_play, "how_to_play", "طريقة اللعب"},
    {ui_text_id::how_to_play_text, "how_to_play_text",
     "تلعب ضد ثلاثة لاعبين يديرهم الجهاز. في الرزمة 49 ورقة: من كل قيمة (من 1 إلى 10، والولد، والبنت) "
     "أربع أوراق، وورقة واحدة فقط لا أخت لها.\n"
     "تخلّص من كل ورقتين متساويتين في القيمة: اضغط على الأولى ثم على الثانية.\n"
     "في دورك اسحب ورقة واحدة من أوراق اللاعب الذي لعب قبلك، ثم اضغط «تمرير» لينتقل الدور إلى التالي.\n"
     "إذا كانت معك 13 ورقة فتخلّص من زوج قبل أن تسحب: السحب بثلاث عشرة ورقة يُرفض ويضيع به سحب ذلك الدور.\n"
     "ومن لم تبقَ معه أوراق يسحب من جديد في دوره ويعود إلى اللعب.\n"
     "وعندما تُستبعد الأزواج كلها، يخسر من بقيت في يده الورقة التي لا أخت لها."},
    {ui_text_id::high_score, "high_score", "أعلى نتيجة"},
    {ui_text_id::about, "about", "عن اللعبة والخصوصية"},
    {ui_text_id::about_text, "about_text",
     "لعبة ورق يلعبها شخص واحد ضد الجهاز.\n"
     "تُحفظ إعدادات الصوت وعدد الخسارات وأعلى نتيجة على جهازك فقط، ولا تجمع اللعبة نفسها أي بيانات شخصية.\n"
     "تتحقق اللعبة من اتصالك بالإنترنت قبل بدء اللعب، وتعرض بين لعبة وأخرى إعلانين ترسمهما بنفسها، "
     "فلا تتصل بأي شبكة إعلانات ولا تُرسل إليها أي بيانات."},
    {ui_text_id::store_page, "store_page", "صفحة اللعبة في المتجر"},
    {ui_text_id::quit, "quit", "خروج"},
    {ui_text_id::continue_game, "continue", "متابعة"},
    {ui_text_id::restart, "restart", "ابدأ من جديد"},
    {ui_text_id::exit_to_menu, "exit", "العودة إلى القائمة الرئيسية"},
    {ui_text_id::pass, "pass", "تمرير"},
    {ui_text_id::new_game, "new_game", "لعبة جديدة"},
    {ui_text_id::offline_message, "offline_message",
     "لا يوجد اتصال بالإنترنت.\nتحقّق من اتصالك ثم حاول مرة أخرى."},
    {ui_text_id::offline_dismiss, "offline_dismiss", "حسنًا"},
    {ui_text_id::retry, "retry", "أعد المحاولة"},
    {ui_text_id::pause, "pause", "إيقاف مؤقت"},
    {ui_text_id::paused, "paused", "اللعبة متوقفة مؤقتًا"},
    {ui_text_id::close, "close", "إغلاق"},
    {ui_text_id::interstitial_ad, "interstitial_ad", "إعلان"},
    {ui_text_id::rewarded_ad, "rewarded_ad", "شاهد الإعلان حتى نهايته لتبدأ لعبة جديدة"},
    {ui_text_id::record_not_kept, "record_not_kept", "لن يُحفظ سجل نتائجك على هذا الجهاز."},
    {ui_text_id::record_read_only, "record_read_only", "يظهر سجل نتائجك السابق، ولا يمكن الحفظ على هذا الجهاز."},
    {ui_text_id::hint_draw_before_pass, "hint_draw_before_pass", "اسحب ورقة من يمينك قبل التمرير"},
    {ui_text_id::hint_drawn_this_turn, "hint_drawn_this_turn", "سحبت ورقتك في هذا الدور"},
    {ui_text_id::hint_pair_first, "hint_pair_first", "معك 13 ورقة: لا سحب في هذا الدور. تخلّص من أزواجك ثم مرّر"},
    {ui_text_id::hint_wait_for_seats, "hint_wait_for_seats", "انتظر حتى يلعب الآخرون"},
    {ui_text_id::hint_not_a_pair, "hint_not_a_pair", "الورقتان ليستا زوجًا"},
    {ui_text_id::hint_draw_from_right, "hint_draw_from_right", "اسحب من اللاعب الذي على يمينك"},
    {ui_text_id::hint_wait_for_pair, "hint_wait_for_pair", "انتظر حتى يُستبعد الزوج"},
    {ui_text_id::seat_no_cards, "seat_no_cards", "لا أوراق معه"},
    {ui_text_id::result_you_lost, "result_you_lost", "خسرت: بقيت في يدك الورقة التي لا أخت لها"},
    {ui_text_id::result_safe_right, "result_safe_right", "نجوت! خسر اللاعب الذي على يمينك"},
    {ui_text_id::result_safe_across, "result_safe_across", "نجوت! خسر اللاعب المقابل لك"},
    {ui_text_id::result_safe_left, "result_safe_left", "نجوت! خسر اللاعب الذي على يسارك"},
    {ui_text_id::reduced_motion, "reduced_motion", "تقليل الحركة"},
    {ui_text_id::announce_dealt, "announce_dealt", "وُزّعت الأوراق"},
    {ui_text_id::announce_your_turn_draw, "announce_your_turn_draw", "دورك: اسحب ورقة من اللاعب الذي على يمينك"},
    {ui_text_id::announce_your_turn, "announce_your_turn", "دورك"},
    {ui_text_id::announce_you_drew, "announce_you_drew", "سحبت {card}"},
    {ui_text_id::announce_seat_took_yours, "announce_seat_took_yours", "سحب {seat} منك {card}"},
    {ui_text_id::announce_seat_drew, "announce_seat_drew", "سحب {seat} ورقة من {giver}"},
    {ui_text_id::announce_you_paired, "announce_you_paired", "تخلّصت من زوج {value}"},
    {ui_text_id::announce_seat_paired, "announce_seat_paired", "تخلّص {seat} من زوج {value}"},
    {ui_text_id::announce_selected, "announce_selected", "اخترت {card}"},
    {ui_text_id::announce_put_back, "announce_put_back", "أعدت {card} إلى صفك"},
    {ui_text_id::announce_you_lost, "announce_you_lost", "خسرت: بقيت معك الورقة التي لا أخت لها"},
    {ui_text_id::announce_seat_lost, "announce_seat_lost", "خسر {seat}، ونجوت أنت"},
    {ui_text_id::seat_right, "seat_right", "اللاعب الذي على يمينك"},
    {ui_text_id::seat_across, "seat_across", "اللاعب المقابل"},
    {ui_text_id::seat_left, "seat_left", "اللاعب الذي على يسارك"},
    {ui_text_id::suit_clubs, "suit_clubs", "سباتي"},
    {ui_text_id::suit_diamonds, "suit_diamonds", "ديناري"},
    {ui_text_id::suit_hearts, "suit_hearts", "كبة"},
    {ui_text_id::suit_spades, "suit_spades", "بستوني"},
    {ui_text_id::value_jack, "value_jack", "الولد"},
    {ui_text_id::value_queen, "value_queen", "البنت"},
    {ui_text_id::card_grumkin, "card_grumkin", "الورقة التي لا أخت لها"},
    {ui_text_id::focus_selected, "focus_selected", "{card}، مختارة"},
    {ui_text_id::focus_draw_card, "focus_draw_card", "الورقة {place} من {count} عند اللاعب الذي على يمينك"},
    {ui_text_id::toggle_on, "toggle_on", "مفعّل"},
    {ui_text_id::toggle_off, "toggle_off", "غير مفعّل"},
    {ui_text_id::four_colour_suits, "four_colour_suits", "أربعة ألوان للأشكال"},
    {ui_text_id::high_contrast_faces, "high_contrast_faces", "أوراق عالية التباين"},
    {ui_text_id::announce_your_turn_pair_first, "announce_your_turn_pair_first",
     "دورك: معك 13 ورقة، تخلّص من زوج قبل أن تسحب، فالسحب الآن يُرفض ويضيع به سحب هذا الدور"},
    {ui_text_id::draw_row_pair_first, "draw_row_pair_first", "تخلّص من زوج قبل السحب"},
    {ui_text_id::hint_draw_spent, "hint_draw_spent", "ضاع سحب هذا الدور حين رُفض: تخلّص من أزواجك ثم مرّر"},
    {ui_text_id::hint_still_dealing, "hint_still_dealing", "ما زالت الأوراق توزَّع"},
    {ui_text_id::offline_still, "offline_still", "ما زلت غير متصل بالإنترنت"},
    {ui_text_id::exit_clears_run, "exit_clears_run", "الخروج يصفّر خسارات هذه الجولة"},
    {ui_text_id::announce_continued, "announce_continued", "تابعت لعبتك المحفوظة"},
    {ui_text_id::quick_turns, "quick_turns", "تسريع أدوار الجهاز"},
    {ui_text_id::hint_control, "hint_control", "تلميح"},
    {ui_text_id::hint_show_partner, "hint_show_partner", "المس الورقة المضيئة لتتخلّص من الزوج"},
    {ui_text_id::hint_show_put_back, "hint_show_put_back", "لا أخت لورقتك المختارة في صفك: المسها لتعيدها إليه"},
    {ui_text_id::hint_show_pair, "hint_show_pair", "معك زوج: المس إحدى الورقتين المضيئتين ثم الأخرى"},
    {ui_text_id::hint_show_draw, "hint_show_draw", "اسحب ورقة من الصف المضيء، صف اللاعب الذي على يمينك"},
    {ui_text_id::hint_show_spend_draw, "hint_show_spend_draw", "معك 13 ورقة ولا زوج: المس الصف المضيء فيضيع سحب هذا الدور، ثم مرّر"},
    {ui_text_id::hint_show_pass, "hint_show_pass", "لم يبق ما تفعله في هذا الدور: اضغط «تمرير»"},
    {ui_text_id::hint_game_over, "hint_game_over", "انتهت اللعبة: لا حركة بعد الآن"},
    {ui_text_id::about_text_no_ads, "about_text_no_ads",
     "لعبة ورق يلعبها شخص واحد ضد الجهاز.\n"
     "تُحفظ إعدادات الصوت وعدد الخسارات وأعلى نتيجة على جهازك فقط، ولا تجمع اللعبة نفسها أي بيانات شخصية.\n"
     "تتحقق اللعبة من اتصالك بالإنترنت قبل بدء اللعب، ولا تعرض هذه النسخة أي إعلانات."},
    {ui_text_id::checking_connection, "checking_connection", "جارٍ التحقق من الاتصال…"},
    {ui_text_id::page_loading, "page_loading", "جارٍ التحميل…"},
    {ui_text_id::page_starting, "page_starting", "جارٍ تشغيل اللعبة…"},
    {ui_text_id::page_opening_scores, "page_opening_scores", "جارٍ فتح سجل النتائج…"},
    {ui_text_id::page_drawing, "page_drawing", "جارٍ رسم الطاولة…"},
    {ui_text_id::page_could_not_start, "page_could_not_start", "تعذّر تشغيل اللعبة:"},
    {ui_text_id::page_turn_phone, "page_turn_phone", "أدر هاتفك ليصبح أفقيًا"},
    {ui_text_id::page_closed, "page_closed", "أُغلقت اللعبة."},
    {ui_text_id::page_reload, "page_reload", "أعد تحميل الصفحة لتلعب من جديد."},
    {ui_text_id::page_canvas_label, "page_canvas_label",
     "لعبة الورق Grumkin. الأسهم للتنقل، ومفتاح Tab للانتقال بين الصفوف، ومفتاح Enter للعب، ومفتاح Escape للإيقاف المؤقت."},
    {ui_text_id::statistics, "statistics", "الإحصاءات"},
    {ui_text_id::stats_played, "stats_played", "الألعاب: {played}"},
    {ui_text_id::stats_lost, "stats_lost", "خسرت منها: {lost}"},
    {ui_text_id::stats_safe_share, "stats_safe_share", "نجوت في {percent}٪ منها"},
    {ui_text_id::stats_streaks, "stats_streaks", "نجاة متتالية: الآن {current}، والأطول {longest}"},
    {ui_text_id::stats_losses_you_right, "stats_losses_you_right", "الخسارات: أنت {a}، ومن على يمينك {b}"},
    {ui_text_id::stats_losses_across_left, "stats_losses_across_left", "والمقابل {c}، ومن على يسارك {d}"},
    {ui_text_id::stats_chart_caption, "stats_chart_caption",
     "آخر {count} لعبة بطولها، الأحدث يسارًا؛ الممتلئ نجوت فيه، والمفرّغ خسرت فيه"},
    {ui_text_id::stats_chart_empty, "stats_chart_empty", "لا ألعاب بعد"},
    {ui_text_id::stats_longest_bar, "stats_longest_bar", "{seconds} ثانية"},
    {ui_text_id::stats_not_kept, "stats_not_kept", "لا تُحفظ الإحصاءات على هذا الجهاز."},
    {ui_text_id::ad_thanks, "ad_thanks", "أزواج وسحب وورقة واحدة بلا شريك. شكرًا لأنك تلعب!"},
    {ui_text_id::ad_reward_in, "ad_reward_in", "المكافأة بعد {seconds} ثانية"},
    {ui_text_id::ad_reward_earned, "ad_reward_earned", "نلت المكافأة"},
});

// Compares each entry's position with the number of its id. The enumerators have no explicit
// values, so they count from 0 in the order they are declared: `start` is 0, `options` 1, `music`
// 2, `sound` 3. Swapping the `music` and `sound` entries would put id 3 at position 2 and give
// false. Leaving out `options` would put `music`, id 2, at position 1, and a repeated entry would
// sit one place past its id, so gaps and duplicates inside the table fail as well as swaps.
constexpr bool in_id_order() {
    // The bound is the number of entries, not of enumerators, so an enumerator added at the end of
    // `ui_text_id` needs its entry added here in the same change; this loop has no position at
    // which to notice it. One added in the middle is noticed, because it raises the numbers of the
    // ids after it while their entries stay where they were. The cast below is needed because a
    // scoped enum does not convert to an integer by itself.
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (static_cast<std::size_t>(catalogue[i].id) != i) return false;
    // Reached only when no entry is out of place. It follows that the ids in the table are
    // distinct and run from 0 without a gap up to the last entry, which is what lets an id serve
    // as an index.
    return true;
}
// Evaluated while compiling, which is possible because the table is constexpr and its views refer
// to string literals. A misplaced entry therefore stops the build instead of making one label show
// another's text. Only ids are compared: keys must be kept unique by hand, since the look-up by
// key that fills the browser page takes the first match. A key may also differ from its
// enumerator, as "continue" does for `continue_game` and "exit" for `exit_to_menu`, so a page
// template has to use the key as spelled in the table.
static_assert(in_id_order(), "the catalogue is indexed by ui_text_id");

}  // namespace

// Indexes the table directly, with no search and no range check, so `id` must be an enumerator
// that has an entry; a number cast to `ui_text_id` from elsewhere has to be checked by the caller
// first. For example, `ui_text_id::music` is 2 and reads the third entry. The view refers to a
// string literal, so it stays valid for the whole run and needs no copy to outlive the call. A
// text with fields comes back unfilled: `announce_you_drew` still contains {card}, and replacing
// it needs a string of the caller's own.
std::string_view arabic_ui_text(ui_text_id id) { return catalogue[static_cast<std::size_t>(id)].arabic; }

// The array converts to a span over its own static storage, so no entry is copied and the span
// stays valid for the whole run. Its length comes from the table, so a loop over it picks up an
// added text without a change. The elements are const, which keeps callers from disturbing the
// order that `arabic_ui_text` relies on. Code that has only a key, such as the page filler,
// compares it with the entries one by one, while code that has an id should call `arabic_ui_text`
// and skip the search.
std::span<const ui_text_entry> ui_text_catalogue() { return catalogue; }

}  // namespace grumkin
