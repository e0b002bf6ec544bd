#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct run_result {
    int status;
    std::string out;
};

run_result run(const std::string& args) {
    const std::string cmd = std::string(GRUMKIN_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ads_flags, bad_providers_and_identifiers_are_refused_with_a_clear_error) {
    const char* bad[] = {"--ads",
                         "--ads tv",
                         "--ads ''",
                         "--ads-app-id",
                         "--ads-app-id ''",
                         "--ads-interstitial-unit 'two words'",
                         "--ads-rewarded-unit \"$(printf 'tab\\there')\"",
                         "--ads-rewarded-unit $(printf 'x%.0s' $(seq 1 129))"};
    for (const char* args : bad) {
        const run_result r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out.rfind("grumkin: --ads", 0), 0u) << args << ": " << r.out;
    }
}

TEST(ads_flags, good_providers_and_identifiers_are_taken) {
    const char* good[] = {"--ads none", "--ads house",
                          "--ads house --ads-app-id ca-app-pub-1~2 --ads-interstitial-unit a/1 --ads-rewarded-unit b/2"};
    for (const char* args : good) {
        const run_result r = run(std::string(args) + " --help");
        EXPECT_EQ(r.status, 0) << args << ": " << r.out;
    }
}

}  // namespace
