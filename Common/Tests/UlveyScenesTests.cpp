// Ulvey Dorsk's scenes on the enemy stage, as the game builds them: the
// entrance's hidden wait and its locks, the lair idle chosen by chapter and
// story stage, and the super soldier's 10.4 s from its warning marker to
// its sinking.
#include "Common/Behaviors/LevelLogic/UlveyDorskScenes.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::holds;

// Plays three scene abilities on a stage enemy, in frames of 0.01 s, and follows them by what they
// leave on the actor: its scale, the block on its ability set and the buffs it carries. The
// fixture registers the startup types, takes the server role and builds a stage with the listed
// abilities and buffs and one hero, who is handed to each scene. Each test starts a scene, runs a
// few frames so that its first nodes take effect, and for timed changes looks shortly before and
// shortly after they are due.
constexpr float kDelta = 0.01f;
constexpr const char* kWarning = "Buff_Spawn_Quellsyn_Warning";

StageOptions sceneStage()
{
    StageOptions options;
    options.mAbilities = {UlveyScenes::kIntro, UlveyScenes::kIdle, UlveyScenes::kSoldierStruck};
    // These are the buffs the soldier's scene is checked for below. The warning is borne by a
    // separate marker actor, the others by the soldier.
    options.mBuffs = {"Buff_HideMesh", "Buff_Intangibility_Duration", "Buff_HidePlaque_Duration", kWarning};
    options.mHeroes = 1;
    options.mbShippedProps = true;
    return options;
}

// A null actor and an actor without a buff set give null just as a missing buff does, so callers
// have a single result to test.
CBuff* buffOn(CActor* actor, const char* name)
{
    const CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    return set ? set->findByTag(hashFnv1a(name), 0) : nullptr;
}

// Searches all actors, because the test holds no pointer to the marker that the scene creates.
std::vector<CActor*> bearersOf(const char* buff)
{
    // Static keeps the large array off the stack. Each call overwrites it, which does no harm as
    // the matches are copied out before returning; at most 1024 components are looked at.
    static Component* all[1024];
    const uint32_t count = enumerateComponents(all, 1024, CActor::sTypeIndex, false);
    std::vector<CActor*> found;
    for (uint32_t i = 0; i < count; ++i)
        if (auto* actor = componentAs<CActor>(all[i]); actor && holds(actor, buff))
            found.push_back(actor);
    return found;
}

class UlveyScenesTest : public ::testing::Test {
protected:
    UlveyScenesTest() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        // The stage comes last, once the types are registered and the server role is taken, since
        // it is built on both.
        mpStage = std::make_unique<Stage>(sceneStage());
    }
    ~UlveyScenesTest() override
    {
        // Taken down in reverse: the stage goes while the server role still holds, and the role is
        // given back last.
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpActor = mpStage->enemy(kPlain);
        ASSERT_NE(mpActor, nullptr);
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Rounds instead of truncating: 0.15 / 0.01 in floats may come out just below 15, and cutting
    // it off would lose a frame.
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }
    bool blocked() const
    {
        // An actor without an ability set counts as not blocked.
        const CAbilitySet* set = findChild<CAbilitySet>(mpActor);
        return set && set->isBlocked();
    }

    // Declared before the stage, so it is constructed first and destroyed last.
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpActor = nullptr;
};

TEST_F(UlveyScenesTest, TheEntranceWaitsHiddenForOnePointEightSecondsUnderItsLocks)
{
    Stage::play(mpActor, UlveyScenes::kIntro, mpStage->hero(0));
    run(2);
    EXPECT_TRUE(blocked());
    EXPECT_FLOAT_EQ(mpActor->mScale, 0.0f) << "invisible from the first node";
    // Two frames and 1.7 s make 1.72 s, still inside the 1.8 s of waits; the 0.15 s that follow
    // make 1.87 s, just past them.
    runFor(1.7f);
    EXPECT_TRUE(blocked());
    EXPECT_FLOAT_EQ(mpActor->mScale, 0.0f) << "1.4 s and 0.4 s of waits before it shows";
    runFor(0.15f);
    EXPECT_FLOAT_EQ(mpActor->mScale, 1.0f);
    EXPECT_FALSE(blocked()) << "both locks given back at 1.8 s";
}

TEST_F(UlveyScenesTest, TheLairIdleFollowsTheChapterAndTheStoryStage)
{
    struct Case {
        int32_t chapter;
        int32_t stage;
        uint32_t animation;
    };
    // Chapter 3 keeps the plain idle at each stage listed. In the other chapters stages 3 to 5
    // take the second animation and 6 the third, while stages outside that range, 7 and -1 among
    // them, fall back to the plain one.
    const Case cases[] = {
        {3, 0, UlveyScenes::kIdleAnimation},       {3, 4, UlveyScenes::kIdleAnimation},
        {3, 6, UlveyScenes::kIdleAnimation},       {1, 0, UlveyScenes::kIdleAnimation},
        {1, 1, UlveyScenes::kIdleAnimation},       {1, 2, UlveyScenes::kIdleAnimation},
        {1, 3, UlveyScenes::kIdleStage2Animation}, {1, 4, UlveyScenes::kIdleStage2Animation},
        {1, 5, UlveyScenes::kIdleStage2Animation}, {0, 6, UlveyScenes::kIdleStage3Animation},
        {1, 7, UlveyScenes::kIdleAnimation},       {1, -1, UlveyScenes::kIdleAnimation},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UlveyScenes::idleAnimationFor(c.chapter, c.stage), c.animation)
            << "chapter " << c.chapter << " stage " << c.stage;
    // The idle's five nodes: both locks, the animation, both releases; it
    // holds nothing afterwards.
    Stage::play(mpActor, UlveyScenes::kIdle, mpStage->hero(0));
    // The pointer is taken right after the start, so that the running state can still be asked for
    // once the scene is over.
    CAbility* idle = Stage::ability(mpActor, UlveyScenes::kIdle);
    ASSERT_NE(idle, nullptr);
    run(3);
    EXPECT_FALSE(blocked());
    EXPECT_FALSE(idle->isRunning());
}

TEST_F(UlveyScenesTest, TheStruckSoldierHoldsItsLocksForTenPointFourSeconds)
{
    Stage::play(mpActor, UlveyScenes::kSoldierStruck, mpStage->hero(0));
    run(2);
    EXPECT_TRUE(blocked());
    EXPECT_FLOAT_EQ(mpActor->mScale, 0.0f);
    ASSERT_NE(buffOn(mpActor, "Buff_HideMesh"), nullptr);
    // The mesh stays hidden 0.2 s longer than the scale, which is back at 1 after 1 s.
    EXPECT_NEAR(buffOn(mpActor, "Buff_HideMesh")->getDuration(), 1.2f, 1e-4f);
    for (const char* buff : {"Buff_Intangibility_Duration", "Buff_HidePlaque_Duration"}) {
        ASSERT_NE(buffOn(mpActor, buff), nullptr) << buff;
        EXPECT_NEAR(buffOn(mpActor, buff)->getDuration(), 2.4f, 1e-4f) << buff;
    }
    // The warning marker stands where the soldier does, on its team.
    const std::vector<CActor*> markers = bearersOf(kWarning);
    // Must stop the test when it fails, since markers[0] is read below. It also shows that the
    // scene makes one marker and not several.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->getTeam(), mpActor->getTeam());
    // Only the ground distance is compared; the marker's height is left open.
    EXPECT_NEAR(std::hypot(markers[0]->getPosition().x - mpActor->getPosition().x,
                           markers[0]->getPosition().z - mpActor->getPosition().z),
                0.0f, 1e-3f);
    EXPECT_NEAR(buffOn(markers[0], kWarning)->getDuration(), 3.0f, 1e-4f);
    EXPECT_EQ(buffOn(markers[0], kWarning)->getIntParam1(), 2);
    runFor(1.0f);
    EXPECT_FLOAT_EQ(mpActor->mScale, 1.0f) << "grown after 1 s";
    // The time so far is 0.02 + 1 + 9.3 = 10.32 s, just short of the 10.4 s of waits. The next
    // 0.15 s bring it to 10.47 s, when the locks must be gone.
    runFor(9.3f);
    EXPECT_TRUE(blocked()) << "1 + 1.4 + 2 + 3 + 3 s of waits";
    runFor(0.15f);
    EXPECT_FALSE(blocked());
}

} // namespace
} // namespace Kiv::Solvane
