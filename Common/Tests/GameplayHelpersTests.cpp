// The shared gameplay readers: buff stacks and remaining time, level
// variables with defaults, definition rows, the nearest level locator, the
// measures of an actor group and the hero indicator colours.
#include "Common/Behaviors/LevelLogic/EncounterGroup.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Testing::DesignWorld;

// A builder that adds nothing, so a buff made from this definition carries just its stacks and
// duration.
void buildNothing(Kiv::Gameplay::CBuff*) {}
// Links the definition under the name that kTimed uses. The two strings must stay the same,
// because the readers find the buff by the hash of its name.
Kiv::Gameplay::BuffDefinitionLink gTimedLink("Test_HelperTimed", &buildNothing);
// "Buff_HideHeroIndicator" is the run flow's own definition (linked once).
const Kiv::Gameplay::BuffDescriptor kTimed{"Test_HelperTimed", 0, 5, 0, 0, {}, 0};
const Kiv::Gameplay::BuffDescriptor kHide{"Buff_HideHeroIndicator", 0, 1, 0, 0, {}, 0};

// Applies a buff directly to an actor, creating the buff set on first use. The descriptor is
// passed on by address, so it must live at least through the call. The result is the applied buff,
// which the tests check for null before relying on it.
Kiv::Gameplay::CBuff* applyTimed(CActor* actor, const Kiv::Gameplay::BuffDescriptor& descriptor, int32_t stacks,
                                 float duration)
{
    Kiv::Gameplay::Component* set = Kiv::Gameplay::findChildOfType(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
    if (!set)
        set = Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
    // Folding on each call makes sure that the definitions are registered even if an earlier test
    // cleared them.
    Kiv::Gameplay::foldBuffDefinitions();
    Kiv::Gameplay::BuffApplyArgs args;
    args.mpDescriptor = &descriptor;
    args.mStacks = stacks;
    args.mDuration = duration;
    bool created = false;
    return Kiv::Gameplay::componentAs<Kiv::Gameplay::CBuffSet>(set)->applyBuff(created, args);
}

// Elements 12 to 14 of the matrix hold the translation, and the rest of the transform stays as it
// was.
void placeAt(CActor* actor, float x, float y, float z)
{
    actor->mTransform.m[12] = x;
    actor->mTransform.m[13] = y;
    actor->mTransform.m[14] = z;
}

TEST(GameplayHelpers, BuffStacksAndRemainingTime)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CActor* actor = world.addPlayer();
    const uint32_t timed = hashFnv1a("Test_HelperTimed");
    const uint32_t unregistered = hashFnv1a("Test_HelperUnregistered");

    // No buff set yet: everything reads 0.
    EXPECT_EQ(ActorHelpers::buffStackCount(actor, &timed), 0u);
    EXPECT_EQ(ActorHelpers::buffRemainingTime(actor, &timed), 0.0f);

    // This call also creates the actor's buff set, so the reads below go through a real set,
    // unlike the two above.
    ASSERT_NE(applyTimed(actor, kTimed, 3, 4.5f), nullptr);
    EXPECT_EQ(ActorHelpers::buffStackCount(actor, &timed), 3u);
    EXPECT_EQ(ActorHelpers::buffStackCountOrZero(actor, &timed), 3u);
    // A null actor reads as zero stacks, and further down as zero remaining time, so callers need
    // no check of their own.
    EXPECT_EQ(ActorHelpers::buffStackCountOrZero(nullptr, &timed), 0u);
    EXPECT_FLOAT_EQ(ActorHelpers::buffRemainingTime(actor, &timed), 4.5f);
    EXPECT_EQ(ActorHelpers::buffRemainingTime(nullptr, &timed), 0.0f);
    // A name that was neither registered nor applied reads 0 on an actor that does have a buff
    // set.
    EXPECT_EQ(ActorHelpers::buffRemainingTime(actor, &unregistered), 0.0f);

    // The actor still carries the buff, but once its definition is no longer
    // registered its time is not read.
    Kiv::Gameplay::clearBuffDefinitions();
    EXPECT_EQ(ActorHelpers::buffStackCount(actor, &timed), 3u);
    EXPECT_EQ(ActorHelpers::buffRemainingTime(actor, &timed), 0.0f);
    // The definitions are shared by the process, so they are registered again for the tests that
    // follow.
    Kiv::Gameplay::foldBuffDefinitions();
}

TEST(GameplayHelpers, LevelVariablesWithDefaults)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    const uint32_t key = hashFnv1a("kTest_HelperVariable");
    const uint32_t missing = hashFnv1a("kTest_HelperMissing");
    // No level: defaults.
    EXPECT_EQ(LevelVariables::getIntOr(&key, 7), 7);
    EXPECT_EQ(LevelVariables::getFloatOr(&key, 2.5f), 2.5f);
    EXPECT_EQ(LevelVariables::getIntOrZero(&key), 0);

    ASSERT_NE(world.addLevel(), nullptr);
    world.setLevelInt(key, 41);
    EXPECT_EQ(LevelVariables::getIntOr(&key, 7), 41);
    EXPECT_EQ(LevelVariables::getIntOrZero(&key), 41);
    // The defaults differ from call to call, and -3 is not 0, so the result must come from the
    // argument and not from a fixed fallback.
    EXPECT_EQ(LevelVariables::getIntOr(&missing, -3), -3);
    EXPECT_EQ(LevelVariables::getFloatOr(&missing, 1.5f), 1.5f);
    // A null key pointer gives the default even while a level is present.
    EXPECT_EQ(LevelVariables::getIntOr(nullptr, 9), 9);
    // Reading made no entry.
    EXPECT_EQ(world.mpLevel->mVariables.find(missing, false), nullptr);
}

TEST(GameplayHelpers, NearestLevelLocator)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    const uint32_t name = hashFnv1a("Spawn_Point");
    // No level, and a level without the locator: the vector to the origin.
    for (int pass = 0; pass < 2; ++pass) {
        const Kiv::Math::Vector3 offset = LevelLocators::offsetToNearest(name, 1.0f, 2.0f, 3.0f);
        EXPECT_EQ(offset.x, -1.0f);
        EXPECT_EQ(offset.y, -2.0f);
        EXPECT_EQ(offset.z, -3.0f);
        // The level is added at the end of the first pass, so pass 0 runs without a level and pass
        // 1 with one that lacks the locator. Both give 0 - 1 = -1 for x.
        if (pass == 0) {
            ASSERT_NE(world.addLevel(), nullptr);
        }
    }

    Kiv::Gameplay::CLocatorSet* locators = world.mpLevel->getLocatorSet();
    ASSERT_NE(locators, nullptr);
    Kiv::Math::Matrix4 transform{};
    // Starts from zeros and sets the diagonal, which makes an identity matrix. The loop then
    // changes just the translation.
    transform.m[0] = transform.m[5] = transform.m[10] = transform.m[15] = 1.0f;
    // Seen from (1, 0, 1), the squared distances are 82, 10 and 50, so the second position is
    // nearest. It is neither first nor last in the list, so picking by order would give another
    // result.
    const float positions[][3] = {{10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f}, {-6.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 3; ++i) {
        const uint32_t member = hashFnv1a(("Spawn_Point_" + std::to_string(i)).c_str());
        transform.m[12] = positions[i][0];
        transform.m[13] = positions[i][1];
        transform.m[14] = positions[i][2];
        locators->setLocator(member, transform, 0, true);
        // The shared alias makes one name stand for all three members, each of which also has its
        // own numbered name.
        locators->addAlias(member, name);
    }
    const Kiv::Math::Vector3 offset = LevelLocators::offsetToNearest(name, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(offset.x, -1.0f);
    // The offset runs from the given point to the locator: 0 - 1 = -1 for x and 4 - 1 = 3 for z.
    EXPECT_EQ(offset.z, 3.0f);

    // A single locator known only by its own name.
    const uint32_t single = hashFnv1a("Lone_Point");
    transform.m[12] = 5.0f;
    transform.m[14] = 5.0f;
    // The matrix is reused, with y still 0 from the loop. No alias is added, so the lookup has to
    // fall back on the locator's own name, and it gives 5 - 1 = 4 on both axes.
    locators->setLocator(single, transform, 0, true);
    const Kiv::Math::Vector3 lone = LevelLocators::offsetToNearest(single, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(lone.x, 4.0f);
    EXPECT_EQ(lone.z, 4.0f);
}

TEST(GameplayHelpers, GroupCentroidAndRadius)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    EncounterGroup group;
    // Empty: zero vector, radius 0.
    EXPECT_EQ(ActorGroup::centroid(group.mActors).x, 0.0f);
    // An empty group must not divide by its count of zero.
    EXPECT_EQ(ActorGroup::radius(group.mActors), 0.0f);

    CActor* away = world.addPlayer();
    placeAt(away, 7.0f, 1.0f, -3.0f);
    group.mActors.add(away);
    // One actor away from the origin: its own position, radius 0.
    EXPECT_EQ(ActorGroup::centroid(group.mActors).x, 7.0f);
    // The radius is measured from the centroid, not from the origin, so a lone actor at (7, 1, -3)
    // gives 0.
    EXPECT_EQ(ActorGroup::radius(group.mActors), 0.0f);

    // Removes the first actor, which would otherwise pull the mean away from the pair placed
    // below.
    group.mActors.clear();
    CActor* first = world.addPlayer();
    CActor* second = world.addPlayer();
    placeAt(first, 0.0f, 0.0f, 0.0f);
    placeAt(second, 2.0f, 0.0f, 4.0f);
    group.mActors.add(first);
    group.mActors.add(second);
    const Kiv::Math::Vector3 centre = ActorGroup::centroid(group.mActors);
    EXPECT_EQ(centre.x, 1.0f);
    EXPECT_EQ(centre.y, 0.0f);
    EXPECT_EQ(centre.z, 2.0f);
    // The centre is (1, 0, 2), and each actor lies 1 away in x and 2 in z, so the distance is the
    // square root of 1 + 4.
    EXPECT_FLOAT_EQ(ActorGroup::radius(group.mActors), std::sqrt(5.0f));

    // A stale entry is skipped and the mean taken over the live actors.
    CActor* gone = world.addPlayer();
    placeAt(gone, 100.0f, 0.0f, 100.0f);
    group.mActors.add(gone);
    // The actor is freed while its entry is still in the group. If its position still counted, the
    // mean x would be (0 + 2 + 100) / 3 = 34, and dividing the live sum by 3 entries would give
    // 2/3 instead of 1.
    Kiv::Gameplay::freeComponentNow(gone);
    EXPECT_EQ(ActorGroup::centroid(group.mActors).x, 1.0f);
    EXPECT_FLOAT_EQ(ActorGroup::radius(group.mActors), std::sqrt(5.0f));
}

TEST(GameplayHelpers, HeroIndicatorColours)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CActor* remote = world.addPlayer();
    CActor* local = world.addPlayer();
    // Makes one of the two players the local one; the colours depend on that choice, not on the
    // hero alone.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(local, 0, 0);

    struct Case {
        uint32_t hero;
        uint32_t rgb;
        uint32_t lifetimeAlpha;
        uint32_t pointerAlpha;
    };
    // The alphas apply to remote players. Zevrakin is the one row where they differ, with 51 for
    // the lifetime colour and 25 for the pointer, so the two functions can't share a single alpha
    // table.
    const Case cases[] = {
        {HeroColours::kYuskavarin, 0x1999ff, 25, 25}, {HeroColours::kJexamunde, 0xd1008e, 25, 25},
        {HeroColours::kZevrakin, 0xea9b1a, 51, 25},   {HeroColours::kPraxton, 0x2521bf, 25, 25},
        {HeroColours::kUlveyDorsk, 0x9f9d28, 25, 25}, {HeroColours::kKettlejaw, 0x00d3ff, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        // The shift binds tighter than the OR, so the alpha lands in the top byte above the 24
        // colour bits. The local player gets full alpha for each hero.
        EXPECT_EQ(HeroColours::lifetimeColourFor(c.hero, local), c.rgb | 0xffu << 24);
        // For the first row this gives 0x1999ff with 25, or 0x19, on top: 0x191999ff.
        EXPECT_EQ(HeroColours::lifetimeColourFor(c.hero, remote), c.rgb | c.lifetimeAlpha << 24);
        EXPECT_EQ(HeroColours::pointerColourFor(c.hero, local), c.rgb | 0xffu << 24);
        EXPECT_EQ(HeroColours::pointerColourFor(c.hero, remote), c.rgb | c.pointerAlpha << 24);
    }

    // The hide buff zeroes the lifetime alpha on any machine, through the
    // buff callback too; the pointer ignores it.
    Kiv::Gameplay::CBuff* hideRemote = applyTimed(remote, kHide, 1, -1.0f);
    // The hide buffs come after the table loop because they change the lifetime colours that the
    // loop checks.
    Kiv::Gameplay::CBuff* hideLocal = applyTimed(local, kHide, 1, -1.0f);
    ASSERT_TRUE(hideRemote && hideLocal);
    for (Kiv::Gameplay::CBuff* buff : {hideRemote, hideLocal}) {
        Kiv::Gameplay::EvalContext context;
        // The context is set up from the buff alone, so the callbacks have to find the bearer
        // through it.
        context.init(buff);
        // Comparing all the bits shows that the hidden indicator keeps its colour and loses just
        // the alpha. The pointer keeps 255 for the local player and 12 for the remote one.
        EXPECT_EQ(HeroColours::lifetimeIndicatorColour<HeroColours::kKettlejaw>(context).mBits, 0x00d3ffu);
        EXPECT_EQ(HeroColours::pointerColour<HeroColours::kKettlejaw>(context).mBits >> 24,
                  buff == hideLocal ? 0xffu : 12u);
    }
    // Without an actor the colour is that of a remote player who isn't hidden.
    EXPECT_EQ(HeroColours::lifetimeColourFor(HeroColours::kKettlejaw, nullptr) >> 24, 12u);
}

TEST(GameplayHelpers, DefinitionRowAndMarkerBuff)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // The record is filled with one repeated byte, so finding 0x5a at the start of the row shows
    // that the pointer leads to the loaded data.
    ASSERT_TRUE(world.loadRecords({{"Test_HelperRow", "BossEncounter", std::string(120, '\x5a')}}));
    CActor* actor = world.addPlayer();
    actor->mDefinitionId = hashFnv1a("Test_HelperRow");
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* row = Tuning::rowForActor(actor, &type);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(*static_cast<const uint8_t*>(row), 0x5a);
    actor->mDefinitionId = hashFnv1a("Test_HelperNoRow");
    EXPECT_EQ(Tuning::rowForActor(actor, &type), nullptr);
    // A failed lookup sets the type to null instead of leaving the one from the successful call
    // before it.
    EXPECT_EQ(type, nullptr);
    // A null actor gives no row, and the type argument may be left out.
    EXPECT_EQ(Tuning::rowForActor(nullptr), nullptr);

    // The marker buff builds to nothing and only marks its bearer.
    Kiv::Gameplay::foldBuffDefinitions();
    EXPECT_TRUE(Kiv::Gameplay::hasBuffDefinition(MarkerBuffs::bossDontSpawnAddsId()));
    const Kiv::Gameplay::BuffDescriptor marker{"Buff_Boss_DontSpawnAdds", 0, 1, 0, 0, {}, 0};
    Kiv::Gameplay::CBuff* buff = applyTimed(actor, marker, 1, -1.0f);
    ASSERT_NE(buff, nullptr);
    // No scratch arena may remain current once the buff has been applied.
    EXPECT_EQ(Kiv::Gameplay::ScratchArena::current(), nullptr);
    // The id is stored in a variable because the stack reader takes the address of a hash.
    const uint32_t id = MarkerBuffs::bossDontSpawnAddsId();
    EXPECT_EQ(ActorHelpers::buffStackCount(actor, &id), 1u);
}

} // namespace
} // namespace Kiv::Solvane
