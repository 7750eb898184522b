#include "GRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GSimpleException.h"

namespace {

// The first ten results from seed 1 are those of the sample generator in the
// C standard (16838, 5758, 10113, ...).
TEST(RandR, FollowsTheSampleGeneratorOfTheCStandard)
{
    unsigned int seed = 1;
    EXPECT_EQ(GFramework::rand_r(&seed), 16838);
    EXPECT_EQ(seed, 1103527590u);
    const std::vector<int> expected = {5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
    std::vector<int> seen;
    for (size_t i = 0; i < expected.size(); ++i)
        seen.push_back(GFramework::rand_r(&seed));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seed, 267834847u);
}

TEST(RandR, WrapsAt32Bits)
{
    unsigned int seed = 0xFFFFFFFFu;
    EXPECT_EQ(GFramework::rand_r(&seed), 15929);
    EXPECT_EQ(seed, 3191464396u);
}

std::vector<int> Draw(int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(std::rand());
    return values;
}

std::vector<int> DrawAfterSeeding(unsigned seed, int n)
{
    std::srand(seed);
    return Draw(n);
}

// Every test runs in a process of its own, so the generator starts unseeded.
TEST(GRandom, FirstSeedWinsAndInitFirstThenThrows)
{
    GRandom::Init(5);
    GRandom::Init(7);
    const std::vector<int> afterInit = Draw(4);
    try {
        GRandom::InitFirst(9);
        ADD_FAILURE() << "InitFirst on a seeded generator must throw";
    } catch (const GSimpleException& e) {
        EXPECT_EQ(e.GetExceptionID(), 40270);
    }
    EXPECT_EQ(afterInit, DrawAfterSeeding(5, 4));
}

TEST(GRandom, InitFirstSeedsAnUnseededGenerator)
{
    GRandom::InitFirst(9);
    const std::vector<int> drawn = Draw(3);
    GRandom::Init();
    GRandom::Init(11);
    EXPECT_EQ(drawn, DrawAfterSeeding(9, 3));
}

TEST(GRandom, InitWithoutSeedTakesTheTime)
{
    const unsigned before = unsigned(time(nullptr));
    GRandom::Init();
    const std::vector<int> drawn = Draw(3);
    const unsigned after = unsigned(time(nullptr));
    bool matched = false;
    for (unsigned t = before; t <= after && !matched; ++t)
        matched = drawn == DrawAfterSeeding(t, 3);
    EXPECT_TRUE(matched);
    EXPECT_THROW(GRandom::InitFirst(1), GSimpleException);
}

}  // namespace
