#include <benchmark/benchmark.h>

#include <string>

#include "menus/online_probe.h"
#include "platform/curl/curl_http_client.h"
#include "platform/headless/loopback_http_server.h"

namespace {

using namespace grumkin;

// Probes, again and again, the page `body` at `path` on a loopback server.
void probe_page_at(benchmark::State& state, const std::string& path, const std::string& body) {
    curl_http_scope curl;
    loopback_http_server server;
    server.answer(path, 200, body);
    const std::string url = server.url(path);
    for (auto _ : state) {
        const std::string text = online_probe::fetch_text(url);
        if (!online_probe::passes(text, "success")) {
            state.SkipWithError("probe failed against the loopback server");
            break;
        }
        benchmark::DoNotOptimize(text);
    }
}

// One whole probe as a frame meets it: connect, GET, read 80 characters, test the marker.
void BM_probe_loopback(benchmark::State& state) { probe_page_at(state, "/success.txt", "success\n"); }
BENCHMARK(BM_probe_loopback)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same against a large page: the probe stops after 80 characters, so its size must not matter.
void BM_probe_loopback_large_page(benchmark::State& state) {
    probe_page_at(state, "/large", "success " + std::string(4 << 20, 'x'));
}
BENCHMARK(BM_probe_loopback_large_page)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
