/*
 * Checks that save-as options act as boolean flags indexed by number: each starts false and keeps
 * its last set value, even outside the four named indexes.
 */
#include "GVPTSaveAsOptions.h"

#include <gtest/gtest.h>

TEST(SaveAsOptions, FourFlagsStartFalseAndKeepWhatIsSet)
{
    GVPTSaveAsOptions options;
    for (int32_t flag = 0; flag < 4; ++flag)
        EXPECT_FALSE(options.Get(flag)) << flag;
    // cPrintSpreads is index 1 and cMarkWeight index 3, as the reads below show.
    options.Set(GVPTSaveAsOptions::cPrintSpreads, true);
    options.Set(GVPTSaveAsOptions::cMarkWeight, true);
    EXPECT_FALSE(options.Get(0));
    EXPECT_TRUE(options.Get(1));
    EXPECT_FALSE(options.Get(2));
    EXPECT_TRUE(options.Get(3));
    options.Set(GVPTSaveAsOptions::cPrintSpreads, false);
    EXPECT_FALSE(options.Get(1));
}

TEST(SaveAsOptions, AFlagNeverSetIsFalse)
{
    GVPTSaveAsOptions options;
    EXPECT_FALSE(options.Get(4));
    EXPECT_FALSE(options.Get(-1));
    options.Set(17, true);
    EXPECT_TRUE(options.Get(17));
}
