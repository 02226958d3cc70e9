// A shipped hero's partner powers across a restored run: its lifetime buff
// keeps the two on it, and its saved run lists them with the stacks they
// had. Whether the hero already bears its lifetime buff when its run is put
// back (a hero that arrives spawned) or gets it from the spawn that follows
// (a hero put back before it is revived), it ends with each partner power
// once at its saved stacks. A save whose run names each power twice (the
// live power and a parked copy, as saves were written while the powers had
// no reward records) restores them once too.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Models/ProgressionTransfer.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;

constexpr float kFrame = 1.0f / 20.0f;
constexpr const char* kFirst = "Buff_BroPower_Praxton_001";
constexpr const char* kSecond = "Buff_BroPower_Praxton_002";
// The records the lifetime buff applies the two with.
constexpr uint32_t kFirstRecord = 0xa2ef1ccf;
constexpr uint32_t kSecondRecord = 0x18f21528;

class RestoredPartnerPowers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldAbilityDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        Kiv::Gameplay::foldShotDefinitions();
    }
    void TearDown() override
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
    }

    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0005f; t += kFrame) {
            mScene.advance(kFrame);
            Kiv::Gameplay::runWorldFrame();
        }
    }
    // Spawned as the run's respawn places a hero: the revive gives it its
    // spawn buffs, the lifetime buff among them.
    void revive(CActor* hero)
    {
        Kiv::Gameplay::ActionActorSpawn(Kiv::Gameplay::ActorReference(hero), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                                        Kiv::Gameplay::ActionActorSpawn::kSpawnFlagRevive)
            .execute(false);
        run(0.5f);
    }
    static int32_t stacks(CActor* hero, const char* buff)
    {
        const int32_t count = Kiv::Gameplay::getBuffStacks(hero, hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }
    static void restore(CActor* hero, const std::vector<std::pair<bool, int32_t>>& entries)
    {
        PlayerRunRecord run;
        for (const auto& [first, level] : entries) {
            EnhancementRecord record;
            record.mVersion = 1;
            record.mBuffSymbol = hashFnv1a(first ? kFirst : kSecond);
            record.mEnhancementSymbol = first ? kFirstRecord : kSecondRecord;
            record.mLevel = level;
            run.mEnhancements.add(record);
        }
        ProgressionTransfer::restoreRun(hero, run);
        Kiv::Gameplay::ActionQueue::flush();
    }

    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::ScopedTimebase mTimebase{1, 1, true};
    Kiv::Testing::ActorScene mScene{{}, Kiv::Testing::SceneRole{nullptr, GameRole::kHost, true}};
};

TEST_F(RestoredPartnerPowers, EachPowerEndsOnceAtItsSavedStacks)
{
    struct Case {
        const char* name;
        bool spawnedFirst; // the hero bears its lifetime buff when its run is put back
        std::vector<std::pair<bool, int32_t>> saved; // {first power, level}
        int32_t first;
        int32_t second;
    };
    const Case cases[] = {
        {"spawned, then restored", true, {{true, 1}, {false, 1}}, 1, 1},
        {"restored, then spawned", false, {{true, 1}, {false, 1}}, 1, 1},
        {"spawned, then restored above the lifetime stack", true, {{true, 3}, {false, 2}}, 3, 2},
        {"restored above the lifetime stack, then spawned", false, {{true, 3}, {false, 2}}, 3, 2},
        {"spawned, then restored from a save naming each twice", true,
         {{true, 1}, {false, 1}, {true, 1}, {false, 1}}, 1, 1},
        {"restored from a save naming each twice, then spawned", false,
         {{true, 2}, {false, 1}, {true, 2}, {false, 1}}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* hero = Kiv::Testing::HeroStep::spawnHero("*Praxton*", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(hero, nullptr);
        hero->mTeam = 1;
        if (c.spawnedFirst) {
            revive(hero);
            ASSERT_EQ(stacks(hero, "Buff_Praxton_LifetimeBuff"), 1);
            ASSERT_EQ(stacks(hero, kFirst), 1) << "the lifetime buff's stack";
        }
        restore(hero, c.saved);
        if (!c.spawnedFirst)
            revive(hero);
        run(0.5f);
        EXPECT_EQ(stacks(hero, kFirst), c.first);
        EXPECT_EQ(stacks(hero, kSecond), c.second);
    }
}

} // namespace
} // namespace Kiv::Solvane
