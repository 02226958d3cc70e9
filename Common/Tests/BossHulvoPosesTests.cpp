// The ally's two pose abilities of the Sewers boss room: each timeline is
// the movement lock, the ability lock, the one animation and the two
// releases, and playing it shows the animation and leaves the ally free.
#include "Common/Behaviors/Abilities_Common/AnimationAbility.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Tests/BlockRecorder.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/AbilityControlElements.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::LifeCycleWorld;

// The play records the abilities were built with, in build order.
std::vector<G::PlayAnimationParams>& playRecords()
{
    // Built on the first call and kept for the whole process, so records pile up from case to case
    // until someone clears them. The timeline test does that just before it spawns its actor.
    static std::vector<G::PlayAnimationParams> records;
    return records;
}

// Copies the params by value first and then hands the same pointer on to the shown element. The
// test can so read the record after the build, whatever became of the memory that params pointed
// to.
G::TimelineElement* capturePlay(const void* params)
{
    playRecords().push_back(*static_cast<const G::PlayAnimationParams*>(params));
    return Testing::makeShownElement<PresentationKind::kPlayAnimation>(params);
}

// A fixture actor with one ability and nothing else. Its name has to stay the one the tests pass
// to world.spawn, which asks for the actor by that name.
Kiv::Testing::TestActor ally(const char* ability)
{
    Kiv::Testing::TestActor actor;
    actor.name = "PosedAlly";
    Kiv::Testing::TestAbility entry(ability);
    entry.maxCharges = 100.0f;
    entry.usableWhileDisabled = true;
    actor.abilities.push_back(entry);
    return actor;
}

// animation and shown are one number in two forms, for the captured record holds the number and
// shownOf matches by text: 0x86bbc0e7 goes with "86bbc0e7". Change both together.
struct PoseCase {
    const char* ability;
    uint32_t animation;
    const char* shown;
};
const PoseCase kPoses[] = {
    {MirefangEncounter::kHulvoVictimAnim, 0x86bbc0e7, "86bbc0e7"},
    {MirefangEncounter::kHulvoIdleAnim, 0x2281b118, "2281b118"},
};

TEST(HulvoPoses, EachTimelineLocksPlaysItsAnimationAndReleases)
{
    for (const PoseCase& c : kPoses) {
        SCOPED_TRACE(c.ability);
        LifeCycleWorld world({ally(c.ability)});
        ASSERT_TRUE(world.ready());
        playRecords().clear();
        // Registered once the world is up and before the spawn. The element is made when the
        // ability is built, so a later registration would leave playRecords empty.
        G::registerTimelineElement(PresentationKind::kPlayAnimation, &capturePlay);
        G::CActor* actor = world.spawn("PosedAlly");
        ASSERT_NE(actor, nullptr);
        world.frame();
        G::CAbility* pose = LifeCycleWorld::ability(actor, c.ability);
        ASSERT_NE(pose, nullptr);

        std::vector<G::TimelineElement*> elements;
        // The timeline is a linked list. Copying the pointers out lets the checks below go by
        // index: 0 and 1 are the locks, 2 the animation, 3 and 4 the releases.
        for (G::TimelineElement* element = pose->mTimeline.mpFirst; element; element = element->mpNext)
            elements.push_back(element);
        ASSERT_EQ(elements.size(), 5u);
        // A dynamic_cast to the wrong kind gives null, so the one assertion after the four casts
        // checks both kind and place before anything is dereferenced. Element 2 is not cast, as
        // its record was captured on the way in.
        const auto* movementOn = dynamic_cast<G::AB_LockMovement*>(elements[0]);
        const auto* abilitiesOn = dynamic_cast<G::AB_LockAbilities*>(elements[1]);
        const auto* movementOff = dynamic_cast<G::AB_LockMovement*>(elements[3]);
        const auto* abilitiesOff = dynamic_cast<G::AB_LockAbilities*>(elements[4]);
        ASSERT_TRUE(movementOn && abilitiesOn && movementOff && abilitiesOff);
        EXPECT_TRUE(movementOn->mbLock);
        EXPECT_FALSE(movementOn->mbMovementOnly) << "the facing is held too";
        EXPECT_TRUE(abilitiesOn->mbLock);
        EXPECT_FALSE(movementOff->mbLock);
        EXPECT_FALSE(movementOff->mbMovementOnly);
        EXPECT_FALSE(abilitiesOff->mbLock);

        ASSERT_EQ(playRecords().size(), 1u);
        const G::PlayAnimationParams& play = playRecords()[0];
        // The kind is asserted before constant() is read, because the value means nothing for a
        // record of another kind.
        ASSERT_EQ(play.mAnimation.kind(), G::kValueConstant);
        EXPECT_EQ(play.mAnimation.constant(), c.animation);
        EXPECT_EQ(play.mSpeed.kind(), G::kValueConstant);
        EXPECT_FLOAT_EQ(Testing::floatOf(play.mSpeed), 1.0f);
        // Only the two lowest bits are pinned: flags of 1 pass, 3 would fail on the next line, and
        // higher bits are not looked at.
        EXPECT_EQ(play.mFlags & 1u, 1u) << "first flag set";
        EXPECT_EQ(play.mFlags & 2u, 0u);
        // Passes for a second animation that is no constant as well as for the constant 0. Only a
        // constant other than 0 fails.
        EXPECT_EQ(play.mSecondAnimation.kind() == G::kValueConstant ? play.mSecondAnimation.constant() : 0u, 0u);
    }
}

TEST(HulvoPoses, PlayingShowsTheAnimationOnceAndEnds)
{
    for (const PoseCase& c : kPoses) {
        SCOPED_TRACE(c.ability);
        LifeCycleWorld world({ally(c.ability)});
        ASSERT_TRUE(world.ready());
        G::CActor* actor = world.spawn("PosedAlly");
        ASSERT_NE(actor, nullptr);
        world.frame();
        // Drops whatever the spawn and the first frame showed, so the counts below hold only what
        // this play brings.
        Testing::shown().clear();
        ASSERT_TRUE(LifeCycleWorld::play(actor, c.ability));
        world.run(0.5f);
        EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation", c.shown).size(), 1u);
        // The line above counts this animation and this one counts every animation. Both being 1
        // proves that the one shown is the expected one.
        EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation").size(), 1u) << "no other animation";
        G::CAbility* pose = LifeCycleWorld::ability(actor, c.ability);
        ASSERT_NE(pose, nullptr);
        EXPECT_FALSE(pose->isRunning()) << "nothing waits after the release";
    }
}

// The shipped ally carries both poses under their names' ids, the ids the
// rooms queue them by.
TEST(HulvoPoses, TheShippedAllyCarriesAndPlaysBoth)
{
    for (const PoseCase& c : kPoses) {
        SCOPED_TRACE(c.ability);
        LifeCycleWorld world({ally(c.ability)}, {}, true, {}, true);
        ASSERT_TRUE(world.ready());
        // Made by the archetype the entry room spawns him with.
        G::ArchetypeRegistry* registry = G::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        const G::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hashFnv1a("*Hulvo*")};
        // Spawned through the registry with the ally's definition id, not by the fixture's name,
        // so the abilities found below are those of his own definition.
        G::CActor* hulvo = G::componentAs<G::CActor>(registry->spawn(Archetype::kTriggerActor, &params, nullptr));
        ASSERT_NE(hulvo, nullptr);
        world.frame();
        G::CAbilitySet* set = LifeCycleWorld::abilitiesOf(hulvo);
        ASSERT_NE(set, nullptr);
        G::CAbility* pose = set->findAbility(hashFnv1a(c.ability));
        ASSERT_NE(pose, nullptr);
        EXPECT_EQ(pose->getId(), hashFnv1a(c.ability));
        Testing::shown().clear();
        ASSERT_TRUE(LifeCycleWorld::play(hulvo, c.ability));
        world.run(0.5f);
        EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation", c.shown).size(), 1u);
        EXPECT_FALSE(pose->isRunning());
    }
}

TEST(HulvoPoses, BothAreInTheAbilityListByName)
{
    for (const PoseCase& c : kPoses) {
        bool found = false;
        // The search ends at the first match through !found. A record without a name is passed
        // over before strcmp sees it, and a matching name counts only with a builder behind it.
        for (const G::AbilityDefinitionRecord* r = G::getAbilityDefinitionList(); r && !found; r = r->mpNext)
            found = r->mpName && std::strcmp(r->mpName, c.ability) == 0 && r->mpBuilder;
        EXPECT_TRUE(found) << c.ability;
    }
}

TEST(AnimationAbilityTimeline, NoAbilityAddsNothing)
{
    // Outside a build and without an ability: a clean no-op.
    AnimationAbility::buildTimeline(nullptr, AnimationAbility::posing(0x1234u));
    // The release records carry the same mbMovementOnly of 0 as the lock, so both sides cover the
    // same thing. The fields are numbers here, hence the comparison with 1 and 0.
    const AnimationAbility::Records records = AnimationAbility::posing(0x1234u);
    EXPECT_EQ(records.mMovementOn.mbLock, 1);
    EXPECT_EQ(records.mMovementOn.mbMovementOnly, 0);
    EXPECT_EQ(records.mAbilitiesOn.mbLock, 1);
    EXPECT_EQ(records.mMovementOff.mbLock, 0);
    EXPECT_EQ(records.mMovementOff.mbMovementOnly, 0);
    EXPECT_EQ(records.mAbilitiesOff.mbLock, 0);
}

} // namespace
} // namespace Kiv::Solvane
