/*
 * Checks how scratch allocation fails: a scope is opened on an arena that cannot grow, or on no
 * arena at all, and each request has to answer null and add one line to the log.
 */
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;

namespace {

// A supplier that has nothing to give.
void growNothing(Kiv::Base::LinearArena*, size_t) {}

} // namespace

TEST(ScratchArenaFailures, ArenaWithoutBlocksAnswersNullWithOneErrorLine)
{
    Kiv::Base::LinearArena arena(&growNothing, 4000);
    ScratchArena scope;
    ScratchArena::open(&scope, &arena);
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(ScratchArena::allocate(ScratchArena::current(), 24, 8), nullptr);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    EXPECT_TRUE(log.contains("no block for 24 bytes"));
    ScratchArena::close(&scope);
    EXPECT_EQ(ScratchArena::current(), nullptr);
    // With the scope closed, current() is null and goes straight into allocate, which has to
    // answer null and log a second line.
    EXPECT_EQ(ScratchArena::allocate(ScratchArena::current(), 24, 8), nullptr);
    EXPECT_EQ(log.count(), 2u);
}

TEST(ScratchArenaFailures, ScopeWithoutArenaAnswersNull)
{
    ScratchArena scope;
    ScratchArena::open(&scope, nullptr);
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(ScratchArena::allocate(&scope, 8, 8), nullptr);
    EXPECT_EQ(log.count(), 1u);
    ScratchArena::close(&scope);
}
