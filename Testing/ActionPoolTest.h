#pragma once
// Test support for node actions: a fresh action pool for the test's scope
// (or the whole test, as a fixture) and, when it is over, a check that every
// action taken from it went back.
#include "KivComposite/Actions/ActionPool.h"

#include <gtest/gtest.h>

namespace Kiv::Testing {

class ScopedActionPool {
public:
    ScopedActionPool() { Kiv::Composite::ActionPool::create(); }
    ~ScopedActionPool()
    {
        EXPECT_EQ(Kiv::Composite::ActionPool::getTakenCount(), 0u) << "actions were not released";
        Kiv::Composite::ActionPool::destroy();
    }
    ScopedActionPool(const ScopedActionPool&) = delete;
    ScopedActionPool& operator=(const ScopedActionPool&) = delete;
};

class ActionPoolTest : public ::testing::Test {
protected:
    void SetUp() override { mpPool = new ScopedActionPool(); }
    void TearDown() override
    {
        delete mpPool;
        mpPool = nullptr;
    }

private:
    ScopedActionPool* mpPool = nullptr;
};

} // namespace Kiv::Testing
