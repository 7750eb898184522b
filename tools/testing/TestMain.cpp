// GoogleTest main for every test executable: each test process gets a fresh
// STANDIN_ROOT in a temporary folder, removed when the process ends, so no
// test touches the real home folder.
#include <gtest/gtest.h>

#include "TestSandbox.h"

int main(int argc, char** argv)
{
    if (!MakeTestSandbox())
        return 2;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RemoveTestSandbox();
    return result;
}
