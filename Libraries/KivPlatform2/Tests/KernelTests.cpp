/*
 * Checks that connection work counts only between creating and destroying the kernel, that a
 * second create is refused and that a second destroy changes nothing.
 */
#include "KivPlatform2/Kernel.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Platform;

TEST(Kernel, WorkCountsOnlyWhileTheKernelExists)
{
    connectionWork();
    EXPECT_EQ(connectionWorkCount(), 0u);
    ASSERT_TRUE(createKernel());
    EXPECT_FALSE(createKernel());
    EXPECT_TRUE(kernelExists());
    connectionWork();
    connectionWork();
    EXPECT_EQ(connectionWorkCount(), 2u);
    destroyKernel();
    destroyKernel();
    EXPECT_FALSE(kernelExists());
    connectionWork();
    EXPECT_EQ(connectionWorkCount(), 0u);
}

} // namespace
