/*
 * Checks the log's folding of repeated lines and its quoting of raw bytes. The stderr_log writes
 * into a temporary file, which is read back only after the log is destroyed, since closing it
 * writes the last pending count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/log.h"

namespace grumkin {
namespace {

std::string written(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string out;
    // c is an int so that a byte of 0xFF is not taken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    return out;
}

TEST(stderr_log, a_flood_of_one_line_is_written_once_then_once_with_its_count) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        stderr_log log(f);
        log.write("Texts Load");
        // The first of the 40000 is written as itself and the other 39999 are only counted.
        for (int i = 0; i < 40000; ++i) log.write("Wait other players");
        log.write("pair your cards");
        log.write("pair your cards");
        // Only an unbroken run is folded: this line was seen before, but not just before, so it is
        // written anew.
        log.write("Wait other players");
        log.write("Music off");
        for (int i = 0; i < 3; ++i) log.write("stuck");
    }  // closing writes the count of the flood still going on
    EXPECT_EQ(written(f),
              "Texts Load\n"
              "Wait other players\n"
              "(the line above repeated 39999 more times)\n"
              "pair your cards\n"
              "(the line above repeated 1 more times)\n"
              "Wait other players\n"
              "Music off\n"
              "stuck\n"
              "(the line above repeated 2 more times)\n");
    std::fclose(f);
}

TEST(log_quoted, bytes_from_files_stay_on_one_printable_line) {
    struct {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"kv", "\"kv\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"\xFF\xFE", "\"\\xFF\\xFE\""},
        {"line\nfeed\r", "\"line\\x0Afeed\\x0D\""},
        {"say \"hi\" \\ back", "\"say \\\"hi\\\" \\\\ back\""},
        {"\xD8\xA7", "\"\\xD8\\xA7\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(log_quoted(c.bytes), c.shown);
}

}  // namespace
}  // namespace grumkin
