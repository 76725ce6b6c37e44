// Broken contracts reach the assertion hook with their sentence: an empty safe reference used,
// a module an engine was made without. The default hook names the contract and stops.
#include "platform/assert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/audio.h"
#include "platform/core.h"
#include "platform/engine.h"
#include "support/test_engine.h"

namespace {

struct Broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A hook that turns a broken contract into an exception for the test to catch.
class AssertCatcher {
public:
    AssertCatcher() {
        previous_ = engine::SetAssertHook(
            [](const char* sentence, const char*, const char*, int) { throw Broken(sentence); });
    }
    ~AssertCatcher() { engine::SetAssertHook(previous_); }

private:
    engine::AssertHook previous_ = nullptr;
};

std::string BrokenSentence(const std::function<void()>& f) {
    try {
        f();
    } catch (const Broken& b) {
        return b.what();
    }
    return "";
}

TEST(AssertTest, ABrokenContractReachesTheHookWithItsSentence) {
    AssertCatcher catcher;
    testing_support::TestEngine t;
    engine::SceneObject& o = t.world().Create("Box");
    engine::Ref<engine::SceneObject> gone(&o);
    engine::Ref<engine::SceneObject> never;
    t.world().Destroy(o);
    t.engine().RunFrame(0.02f);
    ASSERT_TRUE(gone.IsGone());
    for (auto* ref : {&gone, &never})
        EXPECT_NE(
            BrokenSentence([&] { (void)(*ref)->name; }).find("safe reference used while empty"),
            std::string::npos);

    testing_support::TestEngine bare{{.assemble = false}};
    EXPECT_NE(BrokenSentence([&] {
                  bare.engine().require<engine::AudioManager>();
              }).find("the AudioManager module is missing"),
              std::string::npos);
}

TEST(AssertDeathTest, TheDefaultHookNamesTheContractAndStops) {
    EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3, "arithmetic as the game knows it"),
                 "broken contract: arithmetic as the game knows it \\(1 \\+ 1 == 3\\)");
}

}  // namespace
