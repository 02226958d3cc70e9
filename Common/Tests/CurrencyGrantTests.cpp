// Coins for kills: the amounts fixed when the grant is applied, the elite
// amounts, the killer and hero tests, a death in a small party, and the
// grant shot flying in a small world with bodies.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/CurrencyGrant.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CPhysicsSimShot.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Shots/LobShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace CurrencyGrant;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;

TEST(CurrencyGrant, AmountsFixedAtApplication)
{
    const struct Case {
        float amountOverride;
        float chanceOverride;
        int32_t designAmount;
        float designChance;
        float factor;
        float amount;
        float chance;
        int32_t coins;
    } cases[] = {
        {0.0f, 0.0f, 0, 0.3f, 1.0f, 0.0f, 0.3f, 1},       // nothing to share still drops one coin
        {10.0f, 0.5f, 3, 0.1f, 0.8f, 20.0f, 0.5f, 16},    // the override chance doubles the amount
        {10.0f, 0.5f, 3, 0.1f, 1.2f, 20.0f, 0.5f, 24},
        {0.0f, 0.0f, 5, 1.7f, 1.0f, 5.0f, 1.0f, 5},       // the design chance is clamped
        {0.0f, 0.0f, 5, -0.2f, 1.0f, 5.0f, 0.0f, 5},
        {-4.0f, -1.0f, 7, 0.25f, 1.1f, 7.0f, 0.25f, 7},   // overrides at or below 0 are ignored
        {6.0f, 3.0f, 0, 0.0f, 1.0f, 6.0f, 1.0f, 6},       // an override chance above 1 is clamped first
        {0.0f, 0.0f, -9, 0.5f, 1.0f, -9.0f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amountOverride << " " << c.chanceOverride << " " << c.designAmount
                                        << " " << c.designChance << " f " << c.factor);
        const Grant grant = grantFor(c.amountOverride, c.chanceOverride, c.designAmount, c.designChance, c.factor);
        // mAmount is the value before the spread factor, which shows up in mCommonCoins alone: the
        // factors 0.8 and 1.2 both leave 20 here and give 16 and 24 coins.
        EXPECT_FLOAT_EQ(grant.mAmount, c.amount);
        EXPECT_FLOAT_EQ(grant.mChance, c.chance);
        EXPECT_EQ(grant.mCommonCoins, c.coins);
    }
}

// The expected top of the spread is computed from RAND_MAX because that macro differs between
// platforms. With 2147483647 the factor ends near 1.2; with 32767 it would end near 0.800006,
// which still passes both checks.
TEST(CurrencyGrant, SpreadAndEliteCoins)
{
    EXPECT_FLOAT_EQ(spreadFactor(0), 0.8f);
    EXPECT_NEAR(spreadFactor(RAND_MAX), 0.8f + RAND_MAX * 1.8626453e-10f, 1e-6f);
    EXPECT_LE(spreadFactor(RAND_MAX), 1.2f + 1e-6f);
    // A champion gets one and a half times the base before the factor: 10 * 1.5 * 0.8 = 12. The
    // result is cut to a whole number, so 7 * 1.19 = 8.33 gives 8. Unlike the common coins there
    // is no floor of one: 0 stays 0 and -5 stays -5.
    const struct {
        int32_t base;
        bool champion;
        float factor;
        int32_t coins;
    } cases[] = {{10, true, 1.0f, 15}, {10, false, 1.0f, 10}, {10, true, 0.8f, 12},
                 {7, false, 1.19f, 8},  {0, true, 1.2f, 0},    {-5, false, 1.0f, -5}};
    for (const auto& c : cases)
        EXPECT_EQ(eliteCoins(c.base, c.champion, c.factor), c.coins) << c.base << " " << c.champion;
}

// The currency applications the action queue carries out: buff, target and
// coin count.
struct CurrencyApplications : Kiv::Gameplay::ActionDispatchObserver {
    // One recorded application. mCoins is the first integer parameter of the action, which is how
    // the coin count travels with the buff. Within CurrencyApplications this name hides the Grant
    // that grantFor returns.
    struct Grant {
        uint32_t mBuff;
        // The target is resolved when the action is applied and kept as a plain pointer, so it may
        // be compared at any time but only followed while the actor lives.
        CActor* mpTarget;
        int32_t mCoins;
        float mDuration;
    };
    // The recorder registers its own address, so it must stay in place while it listens. The
    // destructor sets null instead of putting an earlier observer back, so use one recorder at a
    // time.
    CurrencyApplications() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~CurrencyApplications() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        // Actions of other kinds reach the observer too; the cast yields null for them and they
        // are passed over.
        if (const auto* apply = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action)) {
            // The action is const here, so the target handle is resolved through a local copy and
            // the action's own handle stays as it was.
            auto copy = apply->mTarget;
            // The buff that carries the grant is not a payout and is left out. Other buffs are
            // recorded whatever they are, so readers must select by hash.
            if (apply->mBuffHash != hashFnv1a("Buff_Currency_GrantOnDeath"))
                mGrants.push_back({apply->mBuffHash, copy.resolve(), apply->mIntParam1, apply->mDuration});
        }
    }
    std::vector<Grant> mGrants;
};

// A party of heroes (team 1, "Buff_Vonnel") and an enemy carrying the grant.
class CurrencyGrantDeathTest : public ::testing::Test {
protected:
    // The descriptors are loaded and folded before any actor exists, because the buffs granted
    // below and the lookup in applyGrant need them. The checks use EXPECT since the fatal ASSERT
    // macros cannot be used in a constructor.
    CurrencyGrantDeathTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name :
             {"Buff_Currency_GrantOnDeath", "Buff_Currency_Gained_FromCommon",
              "Buff_Currency_Gained_DarkCoins_FromChampion", "Buff_Currency_Gained_DarkCoins_FromVeteran",
              "Buff_Currency_Gained_LightCoins_FromChampion", "Buff_Currency_Gained_LightCoins_FromVeteran",
              "Buff_Vonnel", "Buff_Boss", "Buff_ActorScaling_Elite1", "Buff_ActorScaling_Elite2"})
            descriptors.push_back({name, 0, 9, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        Kiv::Gameplay::foldBuffDefinitions();
        mWorld.addLevel();
        for (CActor*& hero : mHeroes) {
            hero = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 1);
            // The heroes differ from the enemy in three ways: team 1, these flag bits (together
            // 0x20021) and Buff_Vonnel. The enemy made below gets none of them.
            Kiv::Gameplay::changeWorldFlags(hero, (1ull << 0) | (1ull << 5) | (1ull << 17), true);
            mWorld.grant(hero, "Buff_Vonnel");
        }
        mpEnemy = mWorld.addActor(0, {1.0f, 0.0f, 0.0f}, 2);
    }

    // Puts the grant on the current mpEnemy, with the amount and chance as the two float
    // parameters of the buff. Call it before die, and after any buff that sets the enemy's rank. A
    // failed ASSERT leaves this helper but not the calling test, which then goes on to die without
    // a grant.
    void applyGrant(float amount, float chance)
    {
        auto* set = Kiv::Gameplay::findBuffSet(mpEnemy);
        ASSERT_NE(set, nullptr);
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a("Buff_Currency_GrantOnDeath"), "*AllBuffs*"));
        ASSERT_NE(descriptor, nullptr);
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mStacks = 1;
        args.mFloatParam1 = amount;
        args.mFloatParam2 = chance;
        args.mDuration = -1.0f;
        bool created = false;
        set->applyBuff(created, args);
    }
    // Announces the death on the global event bus without touching the enemy's health. A null
    // killer is allowed. The casts give the last arguments definite types; a bare nullptr has type
    // std::nullptr_t, not const void*.
    void die(CActor* killer)
    {
        Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::ActorLifecycle::kOnActorDeath, mpEnemy, killer, int32_t(0),
                                         0.0f, static_cast<const void*>(nullptr));
    }
    // The coins of the named currency buff granted to the hero; -1 without
    // one.
    int32_t coins(CActor* hero, const char* buff)
    {
        // The first matching record wins, so a second grant of the same buff to the same hero
        // would not show here. The -1 keeps "no grant" apart from a grant of 0 coins.
        for (const auto& grant : mApplied.mGrants)
            if (grant.mpTarget == hero && grant.mBuff == hashFnv1a(buff))
                return grant.mCoins;
        return -1;
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    // Declared after mWorld, so it is already listening when the constructor body grants buffs,
    // and it stops listening before the world is torn down.
    CurrencyApplications mApplied;
    CActor* mHeroes[2] = {};
    CActor* mpEnemy = nullptr;
};

TEST_F(CurrencyGrantDeathTest, EveryHeroGetsTheSameCommonCoins)
{
    // An override chance of 1 makes the drop certain and leaves the amount at 10, since 10 / 1 =
    // 10.
    applyGrant(10.0f, 1.0f);
    die(mHeroes[0]);
    const int32_t first = coins(mHeroes[0], "Buff_Currency_Gained_FromCommon");
    EXPECT_EQ(coins(mHeroes[1], "Buff_Currency_Gained_FromCommon"), first);
    // The spread turns 10 into 8 to 12 coins; the second range is the same one tripled. The range
    // check also rules out that both heroes got nothing, since -1 would equal -1 in the comparison
    // above.
    EXPECT_TRUE((first >= 8 && first <= 12) || (first >= 24 && first <= 36)) << first;
    // A common enemy gives no elite coins.
    for (const char* elite : {"Buff_Currency_Gained_DarkCoins_FromChampion", "Buff_Currency_Gained_DarkCoins_FromVeteran",
                              "Buff_Currency_Gained_LightCoins_FromChampion", "Buff_Currency_Gained_LightCoins_FromVeteran"})
        EXPECT_EQ(coins(mHeroes[0], elite), -1) << elite;
}

TEST_F(CurrencyGrantDeathTest, AChampionGivesEliteAndCommonCoins)
{
    // The rank buff is on the enemy before the grant is applied and before the death, so it is
    // found whichever of the two moments reads it.
    mWorld.grant(mpEnemy, "Buff_ActorScaling_Elite2");
    applyGrant(10.0f, 1.0f);
    die(mHeroes[1]);
    const char* const elite[] = {"Buff_Currency_Gained_DarkCoins_FromChampion",
                                 "Buff_Currency_Gained_LightCoins_FromChampion"};
    // Two colours times two heroes make four possible payouts. Counting them keeps the test
    // independent of which colour was drawn.
    int32_t granted = 0;
    for (const char* buff : elite)
        for (CActor* hero : mHeroes)
            granted += coins(hero, buff) >= 0 ? 1 : 0;
    EXPECT_EQ(granted, 2); // one grade, one colour, each hero once
    EXPECT_EQ(coins(mHeroes[0], "Buff_Currency_Gained_DarkCoins_FromVeteran"), -1);
    // The common coins come on top of the elite ones: 10 * 0.8 = 8 is the least the spread allows.
    EXPECT_GE(coins(mHeroes[1], "Buff_Currency_Gained_FromCommon"), 8);
}

// At the lowest factor 2.0e9 gives 1.6e9, which still fits an int32_t, but at 1.2 it gives 2.4e9,
// above the limit of 2147483647. Converting such a float to int32_t is undefined in C++, so the
// count has to be held before the conversion; a count wrapped to a negative number would fail
// here.
TEST_F(CurrencyGrantDeathTest, AHugeAmountHoldsAtTheLargestCount)
{
    applyGrant(2.0e9f, 1.0f);
    die(mHeroes[0]);
    EXPECT_GE(coins(mHeroes[0], "Buff_Currency_Gained_FromCommon"), 1600000000);
}

TEST_F(CurrencyGrantDeathTest, NoCoinsWithoutAHeroKillerOrFromABoss)
{
    const struct {
        const char* name;
        int killer; // 0 none, 1 an enemy, 2 a hero
        bool boss;
    } cases[] = {{"no killer", 0, false}, {"enemy killer", 1, false}, {"boss", 2, true}};
    // The records are not cleared between cases. Since each case expects no coins at all, a payout
    // from an earlier one would also fail the later ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* other = mWorld.addActor(0, {2.0f, 0.0f, 0.0f}, 2);
        // A fresh enemy per case keeps the boss buff and the grant of one case off the enemy of
        // the next; die and applyGrant both work on whatever mpEnemy points to.
        mpEnemy = mWorld.addActor(0, {1.0f, 0.0f, 0.0f}, 2);
        if (c.boss)
            mWorld.grant(mpEnemy, "Buff_Boss");
        applyGrant(10.0f, 1.0f);
        // The boss dies to a hero, so in that case the killer test passes and the boss buff is the
        // one reason for withholding the coins.
        die(c.killer == 0 ? nullptr : c.killer == 1 ? other : mHeroes[0]);
        EXPECT_EQ(coins(mHeroes[0], "Buff_Currency_Gained_FromCommon"), -1);
        EXPECT_EQ(coins(mHeroes[1], "Buff_Currency_Gained_FromCommon"), -1);
    }
}

TEST_F(CurrencyGrantDeathTest, KillerTestOnTheSelection)
{
    Kiv::Gameplay::EvalContext context;
    // With an empty selection there is no killer to test, and the answer is false rather than a
    // failure.
    EXPECT_FALSE(killerOnTeam1(context));
    context.mSelection.add(mpEnemy);
    EXPECT_FALSE(killerOnTeam1(context));
    // The enemy has to leave the selection first, so that the hero alone decides the next answer.
    context.mSelection.clear();
    context.mSelection.add(mHeroes[1]);
    EXPECT_TRUE(killerOnTeam1(context));
    // A hero who may not be given light coins always gets dark ones.
    EXPECT_TRUE(darkCoinChoice(context));
    Kiv::Gameplay::EvalContext none;
    EXPECT_TRUE(darkCoinChoice(none));
}

TEST(CurrencyGrant, RegisteredUnderItsName)
{
    EXPECT_STREQ(buffDefinitionName(hashFnv1a("Buff_Currency_GrantOnDeath")), "Buff_Currency_GrantOnDeath");
}

// ---- the grant shot ---------------------------------------------------------

constexpr uint32_t kShotHitBuff = 0xa7d06a81;

Kiv::Testing::TestActor shotActor(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

// A world with bodies: the shot is launched by name from the origin toward
// +x and touches whatever body overlaps it there.
class GrantShotTest : public ::testing::Test {
protected:
    // Registers the two actor names that spawnStandard is later asked for. Whether the scene
    // loaded is checked in SetUp, where a fatal assertion can stop the test.
    GrantShotTest() : mScene({shotActor("Thrower"), shotActor("Bystander")}) {}

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        Kiv::Gameplay::foldShotDefinitions();
        // This process plays both server and client. These roles are global state, so TearDown has
        // to reset them; googletest calls it even when SetUp fails.
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setClient(true);
        frame(0.1f); // the clock runs: launches happen after time 0
    }
    void TearDown() override
    {
        Kiv::Gameplay::clearShotDefinitions();
        Kiv::Gameplay::setServer(false);
        Kiv::Gameplay::setClient(false);
    }

    // One simulated frame. The clock moves first, then the collision world steps, then the
    // components update, so the updates run after the bodies have been tested for contact. The
    // collision world may be absent, in which case only its step is skipped.
    void frame(float dt)
    {
        mScene.advance(dt);
        if (Kiv::Gameplay::CollisionWorld2D* world = Kiv::Gameplay::currentCollisionWorld())
            world->step();
        Kiv::Gameplay::updateWorld();
        Kiv::Gameplay::lateUpdateWorld();
    }
    // An actor of the team with a body of radius 0.5.
    CActor* body(const Kiv::Math::Vector3& position, uint8_t team)
    {
        CActor* actor = mScene.spawnStandard("Bystander", position);
        if (!actor)
            return nullptr;
        actor->mTeam = team;
        auto* physics = static_cast<Kiv::Gameplay::CPhysicsSimActor*>(
            Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CPhysicsSimActor::sTypeIndex));
        physics->init(0.5f, 1.0f);
        return actor;
    }
    // The shot with its integer value, launched by the owner from the
    // launcher, built by name.
    Kiv::Gameplay::CShot* launch(CActor* owner, CActor* launcher, int32_t value,
                                 Kiv::Gameplay::ShotVisuals* visuals = nullptr)
    {
        auto* shot = Kiv::Gameplay::componentAs<Kiv::Gameplay::CShot>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CShot::sTypeIndex, nullptr));
        if (!shot)
            return nullptr;
        // Set before the launch; the value comes back as the first integer of the hit.
        shot->mSourceCharges = value;
        shot->launchToLocation(hashFnv1a("Buff_Currency_GrantOnDeath_Shot"), owner, launcher, {0.0f, 0.0f, 0.0f},
                               {5.0f, 0.0f, 0.0f}, nullptr, visuals);
        // Only the latest launch is remembered, so shotAlive answers for that shot alone.
        mShotId = Kiv::Gameplay::getWorldId(shot);
        return shot;
    }
    // Looks the shot up by id and compares addresses. The pointer is never followed, so the
    // question may be asked after the shot is gone.
    bool shotAlive(Kiv::Gameplay::CShot* shot) const { return Kiv::Gameplay::findShotById(mShotId) == shot; }
    std::vector<CurrencyApplications::Grant> hits() const
    {
        std::vector<CurrencyApplications::Grant> out;
        for (const auto& grant : mApplied.mGrants)
            if (grant.mBuff == kShotHitBuff)
                out.push_back(grant);
        return out;
    }

    Kiv::Solvane::Testing::RoleScene mScene;
    CurrencyApplications mApplied;
    uint64_t mShotId = 0;
};

TEST_F(GrantShotTest, BuildsASlowMarkedLobWithItsLook)
{
    CActor* thrower = mScene.spawnStandard("Thrower", {0.0f, 0.0f, 50.0f});
    ASSERT_NE(thrower, nullptr);
    Kiv::Gameplay::ShotVisuals visuals;
    Kiv::Gameplay::CShot* shot = launch(thrower, thrower, 3, &visuals);
    ASSERT_NE(shot, nullptr);
    EXPECT_STREQ(shotDefinitionName(hashFnv1a("Buff_Currency_GrantOnDeath_Shot")), "Buff_Currency_GrantOnDeath_Shot");
    EXPECT_STREQ(visuals.mpProjectileEffect, "build://Effects/Prototyping/FromEmberwake/Fireball/Fireball.pfx");
    EXPECT_FLOAT_EQ(shot->getLaunchSpeed(), 0.05f);
    // At a steady 0.05 per second the shot would cover 0.025 in this lifetime, far from its target
    // 5 away. It practically stays at the origin, which is why the other tests can place bodies
    // around that point.
    EXPECT_FLOAT_EQ(shot->mLifetime, 0.5f);
    EXPECT_EQ(shot->mbMarked, 1);
    EXPECT_NE(dynamic_cast<Kiv::Gameplay::LobShotMotion*>(shot->getMotion()), nullptr);
    EXPECT_NE(Kiv::Gameplay::findChild<Kiv::Gameplay::CPhysicsSimShot>(shot), nullptr) << "contacts need a body";

    // The contact trigger first; every end of the flight detonates.
    auto* contact = dynamic_cast<Kiv::Gameplay::ShotTrigger_Hit*>(shot->getFirstTrigger());
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->mBlocks.mCount, 2u); // apply, detonate
    EXPECT_EQ(contact->mFlagMask, 0u);
    std::vector<std::string> ends;
    for (Kiv::Gameplay::ShotTrigger* t = contact->mpNext; t; t = t->mpNext) {
        EXPECT_EQ(t->mBlocks.mCount, 1u);
        // An unknown kind of trigger becomes "?", so the comparison below fails with a readable
        // list. That comparison fixes the number of triggers and their order.
        ends.push_back(dynamic_cast<Kiv::Gameplay::ShotTrigger_MotionStopped*>(t)    ? "stopped"
                       : dynamic_cast<Kiv::Gameplay::ShotTrigger_MotionFinished*>(t) ? "finished"
                       : dynamic_cast<Kiv::Gameplay::ShotTrigger_Expire*>(t)         ? "expire"
                       : dynamic_cast<Kiv::Gameplay::ShotTrigger_WorldContact*>(t)   ? "level"
                                                                                      : "?");
    }
    EXPECT_EQ(ends, (std::vector<std::string>{"stopped", "finished", "expire", "level"}));

    // Untouched, it ends with its lifetime.
    for (int i = 0; i < 4; ++i)
        frame(0.1f);
    // Four frames of 0.1 make 0.4, still under the lifetime of 0.5. The frame of 0.2 passes it,
    // and one more frame runs before the shot is expected to be gone.
    EXPECT_TRUE(shotAlive(shot));
    frame(0.2f);
    frame(0.1f);
    EXPECT_FALSE(shotAlive(shot));
    EXPECT_TRUE(hits().empty());
}

// Two rules keep a contact from counting: the touched actor shares the owner's team, or it is the
// launcher. Having no team matches nobody, so an owner without a team can be hit by its own shot.
TEST_F(GrantShotTest, ContactAppliesTheHitWithTheShotsValueThenDetonatesOnce)
{
    enum Who { kOther, kNoTeam, kTeamMate, kOwnerWithoutTeam, kOwnerWithTeam, kLauncher };
    const struct Case {
        const char* what;
        Who touched;
        bool applied;
    } cases[] = {
        {"an actor of another team", kOther, true},
        {"an actor of no team", kNoTeam, true},
        {"the owner's team mate", kTeamMate, false},
        {"the owner, who has no team", kOwnerWithoutTeam, true},
        {"the owner, of its own team", kOwnerWithTeam, false},
        {"the actor it was fired from", kLauncher, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Actors of the previous case have been freed and a new one may get the same address, so
        // old records must not stay to be compared with it.
        mApplied.mGrants.clear();
        // Owner and launcher stand away from the shot unless touched.
        const bool ownerTouched = c.touched == kOwnerWithoutTeam || c.touched == kOwnerWithTeam;
        CActor* owner = body({0.0f, 0.0f, ownerTouched ? 0.3f : 50.0f}, c.touched == kOwnerWithoutTeam ? 255 : 1);
        // The launcher is on team 2 while the owner is on team 1, so the team rule would let it be
        // hit; being the launcher is what spares it.
        CActor* launcher = body({0.0f, 0.0f, c.touched == kLauncher ? 0.3f : -50.0f}, 2);
        CActor* touched = ownerTouched                ? owner
                          : c.touched == kLauncher    ? launcher
                          : c.touched == kOther       ? body({0.3f, 0.0f, 0.0f}, 2)
                          : c.touched == kNoTeam      ? body({0.3f, 0.0f, 0.0f}, 255)
                                                      : body({0.3f, 0.0f, 0.0f}, 1);
        ASSERT_TRUE(owner && launcher && touched);
        Kiv::Gameplay::CShot* shot = launch(owner, launcher, 17);
        ASSERT_NE(shot, nullptr);
        frame(0.1f);
        frame(0.1f);

        const auto applied = hits();
        if (c.applied) {
            ASSERT_EQ(applied.size(), 1u);
            EXPECT_EQ(applied[0].mpTarget, touched);
            EXPECT_EQ(applied[0].mCoins, 17); // the shot's own value as the hit's first integer
            EXPECT_FLOAT_EQ(applied[0].mDuration, 0.1f);
            EXPECT_FALSE(shotAlive(shot)) << "detonated on the contact";
        } else {
            EXPECT_TRUE(applied.empty());
            EXPECT_TRUE(shotAlive(shot)) << "flies on to the end of its lifetime";
        }
        // No definition carries the hit buff: nothing stays on the actor.
        const auto* buffs = Kiv::Gameplay::findBuffSet(touched);
        EXPECT_EQ(buffs ? buffs->getStacks(kShotHitBuff) : 0u, 0u);

        // With the two frames above this makes 0.8, past the lifetime of 0.5, so a shot that hit
        // nothing has ended as well. The hit count must not have grown in the meantime.
        for (int i = 0; i < 6; ++i)
            frame(0.1f);
        EXPECT_FALSE(shotAlive(shot));
        EXPECT_EQ(hits().size(), c.applied ? 1u : 0u);
        // The touched actor may be the owner or the launcher itself. Adding it only when it is
        // neither keeps it from being freed twice.
        std::vector<CActor*> placed = {owner, launcher};
        if (touched != owner && touched != launcher)
            placed.push_back(touched);
        for (CActor* actor : placed)
            Kiv::Gameplay::detachAndFree(actor);
        frame(0.1f);
    }
}

TEST_F(GrantShotTest, TwoActorsTouchedTogetherGetOneHit)
{
    CActor* thrower = mScene.spawnStandard("Thrower", {0.0f, 0.0f, 50.0f});
    CActor* first = body({0.3f, 0.0f, 0.0f}, 2);
    CActor* second = body({-0.3f, 0.0f, 0.0f}, 2);
    ASSERT_TRUE(thrower && first && second);
    Kiv::Gameplay::CShot* shot = launch(thrower, thrower, 0);
    ASSERT_NE(shot, nullptr);
    // Three frames make 0.3, short of the lifetime of 0.5, so the end of the shot comes from the
    // contact and not from its age.
    for (int i = 0; i < 3; ++i)
        frame(0.1f);
    const auto applied = hits();
    ASSERT_EQ(applied.size(), 1u) << "the first contact detonates the shot; the second is not answered";
    // Either actor may be reported first, so the test does not depend on the order of contacts.
    EXPECT_TRUE(applied[0].mpTarget == first || applied[0].mpTarget == second);
    EXPECT_EQ(applied[0].mCoins, 0);
    EXPECT_FALSE(shotAlive(shot));
}

TEST_F(GrantShotTest, AnOwnerGoneBeforeTheContactLeavesItsTeamInForce)
{
    CActor* owner = body({0.0f, 0.0f, 50.0f}, 1);
    CActor* mate = body({0.3f, 0.0f, 0.0f}, 1);
    ASSERT_TRUE(owner && mate);
    Kiv::Gameplay::CShot* shot = launch(owner, owner, 4);
    ASSERT_NE(shot, nullptr);
    // The owner goes before the first frame, so no contact has been judged while it existed. It is
    // the launcher too, so that handle is left without an actor as well.
    Kiv::Gameplay::detachAndFree(owner);
    frame(0.1f);
    frame(0.1f);
    EXPECT_TRUE(hits().empty()) << "the team taken at launch still keeps the owner's mates out";
    // Fatal on purpose: without a living shot the foe placed next could not be hit, and the checks
    // below would mean nothing.
    ASSERT_TRUE(shotAlive(shot));

    CActor* foe = body({-0.3f, 0.0f, 0.0f}, 2);
    ASSERT_NE(foe, nullptr);
    frame(0.1f);
    const auto applied = hits();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].mpTarget, foe);
    EXPECT_EQ(applied[0].mCoins, 4);
    // This is the fourth frame, 0.4 after the launch and within the lifetime, so the shot's end is
    // due to the foe.
    frame(0.1f);
    EXPECT_FALSE(shotAlive(shot)) << "detonated on the contact";
}

TEST(CurrencyGrant, TheHitBuffHasNoDefinition)
{
    EXPECT_EQ(buffDefinitionName(kShotHitBuff), nullptr);
    EXPECT_EQ(Kiv::Gameplay::findNamedDefinition(kShotHitBuff, "*AllBuffs*"), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
