#pragma once
// A scratch arena open for the test, as a definition build holds it, and a
// role world the test may start in it; both gone before the next test.
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <optional>

class OpenArenaTest : public ::testing::Test {
protected:
    void SetUp() override { Kiv::Gameplay::ScratchArena::open(&mScope, &mArena); }
    void TearDown() override
    {
        mWorld.reset();
        Kiv::Gameplay::ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16384};
    Kiv::Gameplay::ScratchArena mScope{};
    std::optional<Kiv::Testing::RoleWorld> mWorld;
};
