/*
 * Checks a fixed set of callback slots: hooks run in slot order with the argument given when they
 * were added, a freed slot is filled again, and a full set or a null hook is refused. The set
 * outlives a single test, so each test removes the hooks it added and the next one starts with
 * empty slots.
 */
#include "KivComposite/Root/ChangeHooks.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Composite;

namespace {

std::string gCalls;

void hookA(void* argument) { gCalls += std::string("a") + static_cast<const char*>(argument); }
void hookB(void* argument) { gCalls += std::string("b") + static_cast<const char*>(argument); }
void hookFill(void*) {}

} // namespace

TEST(ChangeHooks, RunInSlotOrderAndRemovedSlotsAreReused)
{
    gCalls.clear();
    char one[] = "1", two[] = "2", three[] = "3";
    ASSERT_TRUE(addChangeHook(&hookA, one));
    ASSERT_TRUE(addChangeHook(&hookB, two));
    runChangeHooks();
    EXPECT_EQ(gCalls, "a1b2");

    // Removing the first frees slot 0; the next hook takes it and runs first.
    removeChangeHook(&hookA);
    removeChangeHook(&hookFill); // not held: nothing
    ASSERT_TRUE(addChangeHook(&hookA, three));
    gCalls.clear();
    runChangeHooks();
    EXPECT_EQ(gCalls, "a3b2");

    removeChangeHook(&hookA);
    removeChangeHook(&hookB);
    gCalls.clear();
    runChangeHooks();
    EXPECT_EQ(gCalls, "");
}

TEST(ChangeHooks, AFullSetRefusesAndNullIsRefused)
{
    EXPECT_FALSE(addChangeHook(nullptr, nullptr));
    // The same function may hold several slots at once: duplicates are neither merged nor refused,
    // so one hook is enough to fill the set.
    for (uint32_t i = 0; i < kChangeHookSlots; ++i)
        ASSERT_TRUE(addChangeHook(&hookFill, nullptr));
    EXPECT_FALSE(addChangeHook(&hookA, nullptr));
    for (uint32_t i = 0; i < kChangeHookSlots; ++i)
        removeChangeHook(&hookFill);
    EXPECT_TRUE(addChangeHook(&hookA, nullptr));
    removeChangeHook(&hookA);
}
