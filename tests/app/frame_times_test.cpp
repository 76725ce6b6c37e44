// The report's frame times: a bounded summary whose median and slowest frame match the exact ones.
#include "app/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(FrameTimesTest, MedianWithinOnePercentAndSlowestExact) {
    struct Case {
        const char* name;
        std::vector<double> ms;
    };
    std::mt19937 random(5);
    // The first parameter is the logarithm of the median, so the sample centres on 4 ms.
    std::lognormal_distribution<double> frames(std::log(4.0), 0.4);
    std::vector<double> many(200000);
    for (double& m : many) m = frames(random);
    many[1234] = 950.0;  // one long stall
    const Case cases[] = {
        {"one frame", {16.7}},
        {"even count", {1.0, 2.0, 3.0, 4.0}},
        {"a steady run with one stall", many},
        {"instant frames", {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        game::FrameTimes times;
        for (const double m : c.ms) times.Add(m);
        std::vector<double> sorted = c.ms;
        // The reference is the upper middle value: for 1, 2, 3, 4 that is index 2, so 3.0 and not
        // 2.5.
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                         sorted.end());
        const double median = sorted[sorted.size() / 2];
        EXPECT_EQ(times.Count(), static_cast<long long>(c.ms.size())) << c.name;
        EXPECT_EQ(times.SlowestMs(), *std::max_element(c.ms.begin(), c.ms.end())) << c.name;
        // The extra 0.001 ms gives the instant frames a margin, since one percent of a zero median
        // is zero.
        EXPECT_NEAR(times.MedianMs(), median, median * 0.01 + 0.001) << c.name;
    }
    // A summary that received no frames reports zero.
    EXPECT_EQ(game::FrameTimes().MedianMs(), 0.0);
}

}  // namespace

namespace {

// A paced loop woken late now and then still shows N frames in N periods.
TEST(FramePacerTest, OversleepIsMadeUpAndALongStallStartsAfresh) {
    constexpr double kPeriod = 1.0 / 60.0;
    game::FramePacer pacer(kPeriod);
    double now = 0.0;
    for (int frame = 0; frame < 600; ++frame) {
        now += 0.004;  // the frame's own work
        const double rest = pacer.Rest(now);
        EXPECT_GE(rest, 0.0);
        // The system wakes the loop 3 ms late every time it sleeps.
        now += rest > 0.0 ? rest + 0.003 : 0.0;
    }
    // Sleeping out each frame from its own start would take 600 x (1/60 + 3 ms) = 11.8 s.
    EXPECT_NEAR(now, 600 * kPeriod, 0.01);

    // A stall of a second is not made up by a burst of unpaced frames.
    now += 1.0;
    EXPECT_NEAR(pacer.Rest(now), kPeriod, 1e-9);
}

TEST(FrameKindTest, EachFrameOfARunIsNamedForWhatItShowed) {
    using game::FrameKind;
    const game::RunState ready{false, false, 1}, running{true, false, 1}, dead{false, true, 1},
        reloaded{false, false, 2};
    struct Case {
        const char* name;
        game::RunState before, after;
        bool afterLoad;
        FrameKind kind;
    };
    const Case cases[] = {
        {"play", running, running, false, FrameKind::play},
        {"the crash", running, dead, false, FrameKind::crash},
        {"the lesson and question", dead, dead, false, FrameKind::lesson},
        {"the frame that loads the revived run", dead, reloaded, false, FrameKind::newRun},
        {"the new run's first frame", reloaded, reloaded, true, FrameKind::newRun},
        {"the countdown before a run", ready, ready, false, FrameKind::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::KindOf(c.before, c.after, c.afterLoad), c.kind) << c.name;

    game::FrameKinds kinds;
    kinds.Add(FrameKind::lesson, 20.0);
    kinds.Add(FrameKind::lesson, 10.0);
    std::map<std::string, double> figures;
    kinds.AddFigures(figures);
    EXPECT_EQ(figures.at("lessonFrameSlowestMs"), 20.0);
    EXPECT_EQ(figures.at("lessonFrames"), 2.0);
    EXPECT_EQ(figures.count("crashFrameSlowestMs"), 0u);
}

}  // namespace
