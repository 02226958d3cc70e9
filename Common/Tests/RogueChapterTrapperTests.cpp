// The chapter's trapper buff and the junkyard entry camera: the trapper
// holds its bearer (abilities and movement locked, queued abilities
// cancelled), shows the waiting-for-players overlay to the bearer's own
// player and again when a local player's actor is assigned, and its end
// releases exactly its own locks; the camera buff is kept on heroes only.
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterTrapper.h"
#include "Testing/Scenarios/LifeCycleWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/BuffGameEvents.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ActorMovement.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::LifeCycleWorld;

// Puts the trapper buff on a spawned hero, takes it off again and checks its effect from outside:
// the movement controller's suspend count, the ability set's blocked state and the overlay
// messages on the global event bus. The recorder below subscribes in its constructor and leaves
// the bus in its destructor; it can't be copied, because the bus knows it by its address. Each
// test creates it after the set-up and before the buff goes on, so its list holds the messages of
// that buff's life in order. A frame is run after each step before the results are read.
struct Overlay {
    Overlay() { Kiv::Base::gGameEventBus.subscribe(this, kEventHudElementVisibility, &on); }
    ~Overlay() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    static void on(void* self, int32_t element, bool visible)
    {
        static_cast<Overlay*>(self)->mShown.emplace_back(element, visible);
    }
    std::vector<std::pair<int32_t, bool>> mShown;
};

Kiv::Testing::TestActor hero()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Hero";
    return actor;
}

int32_t suspensions(CActor* actor)
{
    auto* movement = Kiv::Gameplay::findChild<Kiv::Gameplay::CMovementControllerAuthoritative>(actor);
    // -1 marks an actor without a movement controller, so a missing component can't pass for a
    // count of zero.
    return movement ? movement->mSuspendCount : -1;
}

bool abilitiesBlocked(CActor* actor)
{
    // An actor without an ability set reads as not blocked, so the first test makes sure there is
    // one before it checks the lock.
    auto* abilities = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor);
    return abilities && abilities->isBlocked();
}

void cancel(CActor* actor, const char* buff)
{
    Kiv::Gameplay::CancelBuffParams params;
    params.mBuff = Kiv::Base::hashFnv1a(buff);
    params.mMode = 1;
    params.cancelOn(actor, false, 0);
}

TEST(ChapterTrapper, HoldsItsBearerAndReleasesOnlyItsOwnLocks)
{
    LifeCycleWorld world({hero()}, {"Buff_RogueChapter_Trapper"});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("Hero");
    ASSERT_NE(actor, nullptr);
    Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
    // Makes the actor the local player's. The second test leaves this step out and expects no
    // overlay message at all.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
    if (!Kiv::Gameplay::findChild<Kiv::Gameplay::CMovementControllerAuthoritative>(actor))
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CMovementControllerAuthoritative::sTypeIndex);
    if (!Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor))
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CAbilitySet::sTypeIndex);
    // Another holder's suspension that outlives the trapper.
    Kiv::Gameplay::suspendActorMovement(actor);
    // The baseline is taken with the foreign suspension already counted. The buff must raise it by
    // one and its end must bring it back to this number, not to zero.
    const int32_t before = suspensions(actor);
    Overlay overlay;

    ASSERT_NE(LifeCycleWorld::apply(actor, "Buff_RogueChapter_Trapper"), nullptr);
    world.frame();
    EXPECT_TRUE(abilitiesBlocked(actor));
    EXPECT_EQ(suspensions(actor), before + 1);
    // A local player's actor assigned later sees the overlay again.
    Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::BuffGameEvents::kOnLocalPlayerSet, actor);
    world.frame();

    cancel(actor, "Buff_RogueChapter_Trapper");
    world.frame();
    EXPECT_EQ(LifeCycleWorld::buffOf(actor, "Buff_RogueChapter_Trapper"), nullptr);
    EXPECT_FALSE(abilitiesBlocked(actor));
    EXPECT_EQ(suspensions(actor), before);
    // Element 33 is shown when the buff starts, shown again for the published kOnLocalPlayerSet,
    // and hidden once when the buff is cancelled.
    const std::vector<std::pair<int32_t, bool>> expected = {{33, true}, {33, true}, {33, false}};
    EXPECT_EQ(overlay.mShown, expected);
}

TEST(ChapterTrapper, AnotherPlayersBearerShowsNoOverlay)
{
    LifeCycleWorld world({hero()}, {"Buff_RogueChapter_Trapper"});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("Hero");
    ASSERT_NE(actor, nullptr);
    Overlay overlay;
    // The same apply and cancel as above, but the actor was never set as a local player's, so
    // neither the start nor the end may publish a visibility change.
    ASSERT_NE(LifeCycleWorld::apply(actor, "Buff_RogueChapter_Trapper"), nullptr);
    world.frame();
    cancel(actor, "Buff_RogueChapter_Trapper");
    world.frame();
    EXPECT_TRUE(overlay.mShown.empty());
}

} // namespace
} // namespace Kiv::Solvane
