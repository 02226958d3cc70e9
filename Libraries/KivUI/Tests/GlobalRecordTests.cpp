#include "KivUI/GlobalRecord.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::UI;

TEST(GlobalRecord, LivesBetweenCreateAndDestroyAndCountsCalls)
{
    const GlobalRecordCalls before = globalRecordCalls();
    EXPECT_EQ(getGlobalRecord(), nullptr);
    destroyGlobalRecord(); // nothing to free
    createGlobalRecord();
    EXPECT_NE(getGlobalRecord(), nullptr);
    createGlobalRecord(); // the first is freed (ASan would see a leak otherwise)
    EXPECT_NE(getGlobalRecord(), nullptr);
    destroyGlobalRecord();
    EXPECT_EQ(getGlobalRecord(), nullptr);

    EXPECT_EQ(globalRecordCalls().mCreates, before.mCreates + 2);
    EXPECT_EQ(globalRecordCalls().mDestroys, before.mDestroys + 2);
}

} // namespace
