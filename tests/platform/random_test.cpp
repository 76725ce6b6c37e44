// The shared generator's ranges and seeding.

#include <gtest/gtest.h>

#include <set>

#include "platform/random.h"

namespace {

TEST(RandomTest, IntegerRangeExcludesTheTopAndFloatRangeIncludesBothEnds) {
    engine::Random r;
    // A fixed seed repeats the same draws on each run, so the check that all five values turn up
    // cannot fail by chance.
    r.Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        const int v = r.Range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.Range(3, 3), 3) << "an empty range gives its lower end";
    for (int i = 0; i < 10000; ++i) {
        const float f = r.Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(RandomTest, SameSeedSameDraws) {
    engine::Random a, b;
    a.Seed(42);
    b.Seed(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(RandomTest, GeneralGeneratorsSeededFromTheClockDiffer) {
    engine::GeneralRandom a, b;
    int same = 0;
    for (int i = 0; i < 32; ++i) same += a.Next(1 << 20) == b.Next(1 << 20);
    // Two unrelated draws below 1,048,576 match about once in a million, so even a few matches in
    // 32 would point to equal seeds.
    EXPECT_LT(same, 4);
    // A bound of zero leaves nothing to choose from and gives 0.
    EXPECT_EQ(a.Next(0), 0);
}

}  // namespace
