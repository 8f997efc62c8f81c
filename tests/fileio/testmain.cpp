// The file layer's test program, which on Windows is also the other process a test needs
// (testfiles.h: WriteInChild).
#include "testfiles.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const int child = RunAsChild(argc, argv);
    if (child >= 0)
        return child;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
