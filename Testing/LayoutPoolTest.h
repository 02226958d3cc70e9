#pragma once
// A test fixture that gives each test a fresh layout pool and checks, when
// the test is over, that every object taken from it went back.
#include "KivComposite/Layout/LayoutPool.h"

#include <gtest/gtest.h>

namespace Kiv::Testing {

class LayoutPoolTest : public ::testing::Test {
protected:
    void SetUp() override { Kiv::Composite::LayoutPool::create(); }
    void TearDown() override
    {
        EXPECT_EQ(Kiv::Composite::LayoutPool::getCount(), 0u) << "layout objects were not released";
        Kiv::Composite::LayoutPool::destroy();
    }
};

} // namespace Kiv::Testing
