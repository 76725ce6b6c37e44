// The cost of a slow portal to a level's frames: a level played by the demo player at 60 frames a
// second of real time, once with no portal set and once against an HTTPS portal (on this machine)
// that takes 5 s to answer every request, while a pupil is logged in. Besides the level's own
// requests (the school's best when the run is ready, the post at a final death) a request is sent
// every 2 s, so several are always in flight. Prints the slowest and the 99th-percentile frame of
// each; the two should stay within about 2 ms.
//
//   build/bench/portal_frame_bench [scene] [frames]
//   build/bench/portal_frame_bench arctic-level 1800

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/demo_player.h"
#include "app/engine_makeup.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "scenes/scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kAnswerSeconds = 5;

struct Result {
    double median = 0, p99 = 0, slowest = 0;
    double slowestPoll = 0;  // the web client's own step (also inside the frame)
    int requestsStarted = 0;
};

// A certificate for 127.0.0.1 made with the openssl command in `dir`.
bool MakeCertificate(const std::filesystem::path& dir) {
    const std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
        (dir / "key.pem").string() + " -out " + (dir / "cert.pem").string() +
        " -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

Result Play(const std::string& scene, int frames, const engine::HttpSettings& settings) {
    engine::EngineConfig config;
    config.seed = 7;
    config.useSecretService = false;
    config.echoLog = false;
    config.memoryPreferences = true;
    engine::Engine e(config);
    game::EngineMakeup makeup;
    makeup.audio.silent = true;
    makeup.http = settings;
    game::AssembleEngine(e, std::move(makeup));
    engine::HttpClient& client = engine::HttpClient::Of(e);
    game::RegisterScenes(e.scenes());
    for (int level = 1; level <= 4; ++level)
        e.prefs().SetInt("tutorial" + std::to_string(level), 1);
    e.prefs().SetString("logintype", "user");
    e.credentials().Set("sessioncookie", "sid=bench");
    engine::SceneObject& demo = e.world().Create("DemoPlayer");
    demo.Add<game::DemoPlayer>();
    e.world().KeepAcrossScenes(demo);
    if (!e.Start(scene)) {
        std::fprintf(stderr, "no scene named %s\n", scene.c_str());
        std::exit(2);
    }

    Result r;
    std::vector<std::shared_ptr<engine::HttpRequest>> extra;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    auto next = Clock::now();
    for (int i = 0; i < frames; ++i) {
        if (i % 120 == 0) {
            extra.push_back(
                client.Get("/api/users/leaderboards/levels/1", {{"Cookie", "sid=bench"}}));
            ++r.requestsStarted;
        }
        const auto start = Clock::now();
        // The client's step is timed on its own too (the frame's own call then finds little to do).
        client.Poll();
        r.slowestPoll = std::max(
            r.slowestPoll, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        e.RunFrame(kFrame);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    std::sort(ms.begin(), ms.end());
    r.median = ms[ms.size() / 2];
    r.p99 = ms[ms.size() * 99 / 100];
    r.slowest = ms.back();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scene = argc > 1 ? argv[1] : "arctic-level";
    const int frames = argc > 2 ? std::atoi(argv[2]) : 1800;

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "portal-frame-bench";
    std::filesystem::create_directories(dir);
    if (!MakeCertificate(dir)) {
        std::fprintf(stderr, "the openssl command could not make a certificate\n");
        return 1;
    }
    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    std::atomic<int> answered{0};
    auto slow = [&answered](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(kAnswerSeconds));
        ++answered;
        res.set_content(R"([{"username":"ana","total_score":1,"status":200}])", "application/json");
    };
    server.Get(".*", slow);
    server.Post(".*", slow);
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });

    engine::HttpSettings none;
    engine::HttpSettings slowPortal;
    slowPortal.baseUrl = "https://127.0.0.1:" + std::to_string(port);
    slowPortal.extraCaFile = dir / "cert.pem";

    const Result a = Play(scene, frames, none);
    const Result b = Play(scene, frames, slowPortal);
    server.stop();
    serving.join();
    std::filesystem::remove_all(dir);

    std::printf("scene %s, %d frames of %.4f s each, paced at 60 per second\n", scene.c_str(),
                frames, kFrame);
    std::printf("no portal:           median %.3f ms, 99th percentile %.3f ms, slowest %.3f ms\n",
                a.median, a.p99, a.slowest);
    std::printf(
        "portal answering in %d s: median %.3f ms, 99th percentile %.3f ms, slowest %.3f ms (%d "
        "extra "
        "requests, %d answered)\n",
        kAnswerSeconds, b.median, b.p99, b.slowest, b.requestsStarted, answered.load());
    std::printf("slowest step of the web client: %.3f ms\n", b.slowestPoll);
    std::printf("slowest frame difference: %+.3f ms\n", b.slowest - a.slowest);
    return 0;
}
