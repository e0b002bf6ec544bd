#include <benchmark/benchmark.h>

#include <string>

#include "menus/online_probe.h"
#include "platform/curl/curl_http_client.h"
#include "platform/headless/loopback_http_server.h"

namespace {

using namespace grumkin;

// One whole probe as a frame meets it: connect, GET, read 80 characters, test the marker.
void BM_probe_loopback(benchmark::State& state) {
    curl_http_scope curl;
    loopback_http_server server;
    server.answer("/success.txt", 200, "success\n");
    const std::string url = server.url("/success.txt");
    for (auto _ : state) {
        const std::string text = online_probe::fetch_text(url);
        if (!online_probe::passes(text, "success")) {
            state.SkipWithError("probe failed against the loopback server");
            break;
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_probe_loopback)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same against a large page: the probe stops after 80 characters, so its size must not matter.
void BM_probe_loopback_large_page(benchmark::State& state) {
    curl_http_scope curl;
    loopback_http_server server;
    server.answer("/large", 200, "success " + std::string(4 << 20, 'x'));
    const std::string url = server.url("/large");
    for (auto _ : state) {
        const std::string text = online_probe::fetch_text(url);
        if (!online_probe::passes(text, "success")) {
            state.SkipWithError("probe failed against the loopback server");
            break;
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_probe_loopback_large_page)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
