// The report's frame times: a bounded summary whose median and slowest frame match the exact ones.
#include "app/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
