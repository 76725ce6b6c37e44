// The browser's HTTP transport (http_fetch_web.cpp) on its own, for the transport's tests in
// chromium (http_fetch_in_chromium_test.py): the page that loads it names a base address and
// paths; each path is fetched once, with small time-outs and a small cap, and each outcome is
// handed to the page as one line (Module.probeLines) for the test to read.

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

// clang-format off
EM_JS(void, probe_report, (const char* line), {
    (Module.probeLines = Module.probeLines || []).push(UTF8ToString(line));
});
// clang-format on

namespace {

// The limits the test server's answers are measured against.
constexpr long kConnectTimeoutMs = 800;
constexpr long kTotalTimeoutMs = 2500;
constexpr std::size_t kMaxBodyBytes = 64 * 1024;

struct Probe {
    std::string path;
    std::shared_ptr<engine::HttpRequest> request;
    double startedMs = 0;
    bool reported = false;
};

struct Run {
    std::unique_ptr<engine::HttpClient> client;
    std::vector<Probe> probes;
};

// "path|network|http|code|bytes|ms|error": the error last, as it may hold any character.
std::string Line(const Probe& p) {
    const engine::HttpRequest& r = *p.request;
    return p.path + '|' + (r.isNetworkError() ? "1" : "0") + '|' + (r.isHttpError() ? "1" : "0") +
           '|' + std::to_string(r.responseCode()) + '|' + std::to_string(r.text().size()) + '|' +
           std::to_string(static_cast<long>(emscripten_get_now() - p.startedMs)) + '|' + r.error();
}

void Frame(void* data) {
    Run& run = *static_cast<Run*>(data);
    run.client->Poll();
    bool all = true;
    for (Probe& p : run.probes) {
        if (p.reported) continue;
        if (!p.request->IsDone()) {
            all = false;
            continue;
        }
        p.reported = true;
        probe_report(Line(p).c_str());
    }
    if (all) {
        probe_report("done");
        emscripten_cancel_main_loop();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    static Run run;
    engine::HttpSettings settings;
    settings.baseUrl = argv[1];
    settings.connectTimeoutMs = kConnectTimeoutMs;
    settings.totalTimeoutMs = kTotalTimeoutMs;
    settings.maxBodyBytes = kMaxBodyBytes;
    run.client = engine::MakeTransportClient(settings);
    for (int i = 2; i < argc; ++i) {
        Probe p;
        p.path = argv[i];
        p.startedMs = emscripten_get_now();
        p.request = run.client->Get(p.path);
        run.probes.push_back(std::move(p));
    }
    emscripten_set_main_loop_arg(&Frame, &run, 0, true);
    return 0;
}
