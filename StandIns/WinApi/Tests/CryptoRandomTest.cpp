#include <bcrypt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<UCHAR> Random(ULONG n)
{
    std::vector<UCHAR> bytes(n, 0);
    EXPECT_EQ(BCryptGenRandom(nullptr, bytes.data(), n, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
    return bytes;
}

TEST(CryptoRandom, FillsTheWholeBufferWithFreshBytes)
{
    const std::vector<UCHAR> a = Random(32);
    const std::vector<UCHAR> b = Random(32);
    EXPECT_NE(a, b);
    // Far more than one kernel answer gives: every byte value turns up, in
    // the last stretch too.
    const std::vector<UCHAR> big = Random(4 * 1024 * 1024);
    std::vector<int> seen(256, 0);
    for (size_t i = big.size() - 65536; i < big.size(); ++i)
        ++seen[big[i]];
    for (int value = 0; value < 256; ++value)
        EXPECT_GT(seen[value], 0) << value;
}

TEST(CryptoRandom, RefusesWhatItCannotAnswer)
{
    UCHAR bytes[8] = {};
    int provider = 0;
    EXPECT_EQ(BCryptGenRandom(&provider, bytes, 8, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_INVALID_HANDLE);
    EXPECT_EQ(BCryptGenRandom(nullptr, bytes, 8, 0), STATUS_INVALID_HANDLE);
    EXPECT_EQ(BCryptGenRandom(nullptr, nullptr, 8, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(BCryptGenRandom(nullptr, nullptr, 0, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
    EXPECT_FALSE(BCRYPT_SUCCESS(STATUS_INVALID_HANDLE));
    EXPECT_TRUE(BCRYPT_SUCCESS(STATUS_SUCCESS));
}

TEST(CryptoRandom, FailsWhenTheSwitchNamesIt)
{
    setenv("STANDIN_FAIL", "CreateFileW,BCryptGenRandom", 1);
    UCHAR bytes[16] = {};
    EXPECT_EQ(BCryptGenRandom(nullptr, bytes, 16, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_UNSUCCESSFUL);
    unsetenv("STANDIN_FAIL");
    EXPECT_EQ(BCryptGenRandom(nullptr, bytes, 16, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
}

}  // namespace
