/*
 * Checks how fill_page_texts swaps {{ui:key}} markers in a page for Arabic catalogue texts. One
 * test runs a table of pages and compares both the returned optional and the error string. The
 * other sends each catalogue entry through a marker of its own, then undoes the HTML escaping and
 * compares with the source text.
 */
#include <gtest/gtest.h>

#include "text/page_texts.h"
#include "text/ui_texts.h"

namespace grumkin {
namespace {

TEST(page_texts_test, placeholders_take_the_catalogues_text_and_anything_unknown_or_unclosed_is_refused) {
    const std::string loading(arabic_ui_text(ui_text_id::page_loading));
    const std::string closed(arabic_ui_text(ui_text_id::page_closed));
    const struct {
        std::string page;
        std::optional<std::string> filled;  // nothing: refused
        std::string error;
    } cases[] = {
        {"<p>plain</p>", "<p>plain</p>", ""},
        {"<div>{{ui:page_loading}}</div>", "<div>" + loading + "</div>", ""},
        {"<a title=\"{{ui:page_closed}}\">{{ui:page_loading}}{{ui:page_closed}}</a>",
         "<a title=\"" + closed + "\">" + loading + closed + "</a>", ""},
        {"{{{ SCRIPT }}}", "{{{ SCRIPT }}}", ""},  // emscripten's own placeholder is left to it
        {"<div>{{ui:no_such_text}}</div>", std::nullopt, "no catalogue text \"no_such_text\""},
        {"<div>{{ui:}}</div>", std::nullopt, "no catalogue text \"\""},
        {"<div>{{ui:page_loading</div>", std::nullopt, "unclosed {{ui: at byte 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        std::string error;
        EXPECT_EQ(fill_page_texts(c.page, error), c.filled);
        // The error must stay empty for a filled page. For the unclosed marker the reported byte
        // is its offset in the page: the five bytes of <div> come first, hence 5.
        EXPECT_EQ(error, c.error);
    }
}

TEST(page_texts_test, every_catalogue_text_comes_out_as_html_that_reads_back_the_same) {
    // The page shows the text as it is: markup characters are escaped, everything else is kept.
    for (const auto& e : ui_text_catalogue()) {
        std::string error;
        const auto filled = fill_page_texts("{{ui:" + std::string(e.key) + "}}", error);
        ASSERT_TRUE(filled) << e.key << ": " << error;
        std::string back = *filled;
        // The ampersand is undone last: decoding it first would turn &amp;lt; into &lt; and then
        // wrongly into a bare <.
        for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
            for (std::size_t at; (at = back.find(entity)) != std::string::npos;) back.replace(at, std::string_view(entity).size(), c);
        }
        EXPECT_EQ(back, e.arabic) << e.key;
        EXPECT_EQ(filled->find_first_of("<>\"'"), std::string::npos) << e.key;
    }
}

}  // namespace
}  // namespace grumkin
