// The portal's answers: the input's first byte picks the reader (the login, the school's best,
// the pupil's own score, a new score's answer, the leaderboard), the rest is the body a local
// HTTPS portal sends back; the scene that asked shows the answer.
#include <mutex>

#include "fuzz_support.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/login_controller.h"
#include "portal/portal_api.h"
#include "portal/score_controller.h"
#include "portal_client/test_portal.h"
#include "scenes/scenes.h"

namespace {

// Guards g_body, which the fuzz target writes and the portal's request handler reads while the
// server answers.
std::mutex g_bodyMutex;
std::string g_body;

portal_testing::TestPortal& Portal() {
    // One server serves all inputs of the process; it is built on the first call, in place from
    // the returned temporary.
    static portal_testing::TestPortal portal = [] { return portal_testing::TestPortal(); }();
    return portal;
}

void AnswerEverythingWithTheInput(portal_testing::TestPortal& server) {
    // The body is read when a request arrives, not when the handler is registered, so one
    // registration covers every later input.
    const auto answer = [](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(g_bodyMutex);
        res.status = 200;
        res.set_header("Set-Cookie", "sid=fuzz; Path=/");
        res.set_content(g_body, "application/json");
    };
    // The 1 in the last two paths has to agree with what is asked for: GetGlobalScore(best, 1)
    // below requests the first of them.
    for (const std::string& path :
         {std::string(game::portal::kLoginPath), std::string(game::portal::kOwnScorePath),
          std::string(game::portal::kNewScorePath), game::portal::SchoolHighScorePath(1),
          game::portal::LeaderboardPath(1)})
        server.On(path, answer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no reader to pick, and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    static const bool ready = [] {
        AnswerEverythingWithTheInput(Portal());
        return true;
    }();
    (void)ready;
    {
        // The lock ends with this block. Held any longer, it would block the handler while
        // RunUntil waits for its answer.
        std::lock_guard lock(g_bodyMutex);
        g_body = fuzzing::Text(data + 1, size - 1);
    }
    testing_support::TestEngine t(portal_testing::PortalOptions(Portal().Url()));
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    t.engine().credentials().Set("sessioncookie", "sid=pupil42");
    game::RegisterScenes(t.engine().scenes());
    // Maps any byte to 0..4; a first byte of 7, for example, picks reader 2, the pupil's own
    // score.
    const int reader = data[0] % 5;
    if (reader == 0) {
        t.engine().Start("login");
        t.Step();
        if (auto* login = t.world().FindOfType<game::LoginController>())
            login->StartRoutine(login->PostForm());
    } else if (reader == 4) {
        t.engine().Start("leaderboard");
    } else {
        game::ScoreController* scores = nullptr;
        engine::RichLabel* best = nullptr;
        engine::Label* posted = nullptr;
        t.LoadScene("scores", [&](engine::Engine& e) {
            engine::SceneObject& canvas = engine::CreateCanvas(e.world(), "Canvas");
            best = &engine::CreateUiObject(e.world(), "Best", canvas).Add<engine::RichLabel>();
            engine::SceneObject& postedObject = engine::CreateUiObject(e.world(), "Posted", canvas);
            posted = &postedObject.Add<engine::Label>();
            postedObject.SetActive(false);
            scores = &e.world().Create("ScoreController").Add<game::ScoreController>();
        });
        // Gives the new scene a frame before a routine is started on its controller.
        t.Step();
        if (reader == 1) scores->StartRoutine(scores->GetGlobalScore(best, 1));
        if (reader == 2) scores->StartRoutine(scores->GetMyScore(best));
        if (reader == 3) scores->StartRoutine(scores->PostNewScore(1, 100, 5, posted));
    }
    // A frame runs before the wait so that the request can be made; with nothing pending yet,
    // RunUntil would stop at once.
    t.Step();
    portal_testing::RunUntil(t, [&] { return client.PendingCount() == 0; });
    // An answer that has arrived still has to be taken up by the routine and shown, which these
    // frames allow for.
    t.Step(3);
    return 0;
}
