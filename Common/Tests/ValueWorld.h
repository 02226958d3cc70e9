/*
 * Provides the base fixture for tests that query values from heroes, buffs, the game mode and the
 * level. The constructor spawns two heroes and gives them health, and SetUp then only verifies the
 * result. The game mode and the level are created on first use by their setters, so a test that
 * never calls those runs without them. Buff descriptors and the mode record are stored in the
 * fixture itself, because components are handed pointers to them.
 */
#pragma once
// The world of the value-query tests: the engine's and the game's
// components, heroes from the standard archetype with the game's attributes
// (full health of 100), buffs put straight onto them with a given stack count, a game mode
// and level variables. Design records go into definition pool 0 through
// Testing/DesignImage.h.
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Tests/DesignTypesFixture.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/DesignImage.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing {

using Kiv::Testing::addPowerRow;
using Kiv::Testing::addUpgrade;
using Kiv::Testing::DesignImage;
using Kiv::Testing::numberedEntries;

class ValueWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kHealth = kAttributeHealth;
    static constexpr uint32_t kMaxHealth = kAttributeHealthMax;

    ValueWorld()
        : mScene({actorNamed("Hero"), actorNamed("Other")})
    {
        using namespace Kiv::Gameplay;
        mpHero = mScene.spawnStandard("Hero");
        mpOther = mScene.spawnStandard("Other");
        // The game's layout, with full health of 100.
        for (CActor* actor : {mpHero, mpOther})
            Kiv::Testing::giveAttributes(actor, {{kAttributeHealthMax, 100.0f}, {kAttributeHealth, 100.0f}});
    }

    // The checks sit here and not in the constructor because fatal assertions need a function
    // returning void. A derived fixture that overrides this must call it, or a failed spawn goes
    // unnoticed until a null pointer is used.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_NE(mpHero, nullptr);
        ASSERT_NE(mpOther, nullptr);
        ASSERT_NE(buffsOf(mpHero), nullptr);
        ASSERT_NE(Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(mpHero), nullptr);
    }

    static Kiv::Testing::TestActor actorNamed(const char* name)
    {
        Kiv::Testing::TestActor actor;
        actor.name = name;
        return actor;
    }

    // Null for a null actor, which lets give() pass its argument straight through and simply
    // return null.
    static Kiv::Gameplay::CBuffSet* buffsOf(Kiv::Gameplay::CActor* actor)
    {
        return actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor) : nullptr;
    }

    // A buff of the name on the actor with the stacks (at most 20); null
    // when it cannot be made.
    Kiv::Gameplay::CBuff* give(Kiv::Gameplay::CActor* actor, const char* name, int32_t stacks,
                               int32_t firstInt = 0)
    {
        using namespace Kiv::Gameplay;
        CBuffSet* set = buffsOf(actor);
        auto* buff = set ? static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex)) : nullptr;
        if (!buff)
            return nullptr;
        // The buff receives the descriptor's address, so it must not move. A deque keeps
        // references to its elements valid when more are added at the end; a vector would not.
        BuffDescriptor& descriptor = mDescriptors.emplace_back();
        descriptor = BuffDescriptor{};
        descriptor.mpName = name;
        descriptor.mMaxStacks = 20;
        buff->init(0, name, &descriptor, 0, stacks, -1.0f);
        set->appendBuff(buff);
        // Set between init and start, so that whatever start runs already sees the parameter.
        buff->setIntParam1(firstInt);
        buff->start();
        return buff;
    }

    void setHealth(Kiv::Gameplay::CActor* actor, float health, float maximum)
    {
        auto* attributes = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor);
        ASSERT_NE(attributes, nullptr);
        // The maximum goes first, so the new health is never written while the old maximum still
        // stands: going from 100 of 100 to 150 of 200 passes through 100 of 200.
        attributes->setBase(kMaxHealth, maximum);
        attributes->setBase(kHealth, health);
    }

    // The world's game mode with a "GameMode" record of that kind.
    void setModeKind(int32_t kind, bool unlockAll = false)
    {
        // Spawned once and reused, so repeated calls change the kind of the same mode component.
        if (!mpMode)
            mpMode = static_cast<CGameMode*>(Kiv::Gameplay::spawnComponent(CGameMode::sTypeIndex, nullptr));
        ASSERT_NE(mpMode, nullptr);
        // The whole record is wiped first, so a later call does not inherit the kind or the unlock
        // byte of an earlier one.
        std::memset(mModeRecord, 0, sizeof mModeRecord);
        // Copied bytewise because the record is a plain byte array; the four bytes at 584 end at
        // 588, which GameModeLayout::kSize has to cover.
        std::memcpy(mModeRecord + 584, &kind, sizeof kind);
        mModeRecord[566] = unlockAll ? 1 : 0;
        // Assigned only after the bytes are in place, and built on the member buffer so that the
        // record lives as long as the fixture.
        mpMode->mMode = GameModeDefinition(mModeRecord);
    }

    void setLevelInt(uint32_t key, int32_t value)
    {
        using namespace Kiv::Gameplay;
        if (!mpLevel)
            mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        ASSERT_NE(mpLevel, nullptr);
        void* cell = mpLevel->mVariables.find(key, true);
        ASSERT_NE(cell, nullptr);
        std::memcpy(cell, &value, sizeof value);
    }

    Kiv::Solvane::Testing::RoleScene mScene;
    // The component pointers are not owned: the fixture spawns these objects but never deletes
    // them.
    Kiv::Gameplay::CActor* mpHero = nullptr;
    Kiv::Gameplay::CActor* mpOther = nullptr;
    CGameMode* mpMode = nullptr;
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    alignas(8) uint8_t mModeRecord[GameModeLayout::kSize] = {};
    std::deque<Kiv::Gameplay::BuffDescriptor> mDescriptors;
};

} // namespace Kiv::Solvane::Testing
