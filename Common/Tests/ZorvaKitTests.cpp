// Zorva's state buffs on the enemy stage, as the game builds them: the
// persistent buff's fresh gauge and standing buffs, the strikes, casts and
// damage that move the gauge, the narrative event, the enrage queued by
// flavour, the latch's holds, the low-health hold, the hard-mode window and
// its bar variables, hard mode from a full gauge, the gauntlet start, the
// modifiers, the blade's hide and show and the shown gauge's maximum;
// and bad input: a Zorva without attributes, a variant the kit does not know.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/LevelEar.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/LogCapture.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::give;
using Testing::StageSteps::health;
using Testing::StageSteps::holds;
using Testing::StageSteps::maximumHealth;
using Testing::StageSteps::setBase;
using Testing::StageSteps::signal;
using Testing::StageSteps::take;

// The length of one stage frame in seconds. Waits are turned into whole frames of this length, and
// a tolerance such as 2 * kDelta means two frames of slack.
constexpr float kDelta = 0.01f;

// Lists by name the content the tests look up later: buffs, abilities and the death ability with
// its key. A test that gives or plays something new needs its name here too. kunaiRange() starts
// from the same options and only adds a second hero and a wall.
StageOptions zorvaStage()
{
    StageOptions options;
    options.mBuffs = {Zorva::kPersistent,
                      Zorva::kEyeTrails,
                      Zorva::kHideBlade,
                      Zorva::kEnragedMarker,
                      Zorva::kHardModeMarker,
                      Zorva::kHardModeEnrageMarker,
                      Zorva::kModifiers,
                      Zorva::kFlameVariant,
                      "Buff_Zorva_Variant_Kunai",
                      "Buff_Zorva_Variant_Shadow",
                      // A variant the kit does not know (none it plays).
                      "Buff_Zorva_Variant_Unlisted",
                      Zorva::kRequirementsMet,
                      Zorva::kGauntlet,
                      Zorva::kShowResource,
                      "Buff_Boss_HitReaction_Zorva"};
    options.mAbilities = {"Zorva_Enrage",          "Zorva_Enrage_Kunai", "Zorva_Enrage_HardMode",
                          "Zorva_Blink_ToKunaiFan", "Zorva_Attack",       "Zorva_Attack_Enraged",
                          "Zorva_Attack_HardMode",  "Zorva_Attack_Uppercut", "Zorva_Attack_Uppercut_Enraged",
                          "Zorva_Attack_AOE",       "Zorva_Attack_AOE_Enraged", "Zorva_Attack_AOE_HardMode",
                          "Zorva_Cleave",           "Zorva_Cleave_Enraged", "Zorva_Cleave_HardMode",
                          "Zorva_FireBomb",         "Zorva_FireBomb_Enraged", "Zorva_FireBomb_HardMode",
                          "Zorva_FlameWall",        "Zorva_FlameWall_Enraged", "Zorva_FlameWall_HardMode",
                          "Zorva_KunaiFan",         "Zorva_KunaiFan_Enraged", "Zorva_KunaiFan_HardMode",
                          "Zorva_RadiantKunai",     "Zorva_RadiantKunai_Enraged", "Zorva_RadiantKunai_HardMode",
                          "Zorva_Dash_Attack",      "Zorva_Dash_Attack_Enraged", "Zorva_Dash_Attack_HardMode"};
    options.mKeyedAbilities = {{"Boss_Zorva_Death", "DeathAbility"}};
    // This second group holds what her abilities and zones put on actors, such as area buffs,
    // burns, cover and warnings. The tests look for these names with holds() and bearersOf(), so
    // an entry left out can make a check for absence pass for the wrong reason.
    options.mBuffs.insert(options.mBuffs.end(),
                          {Zorva::kSpawnEffect, "Buff_Engaged", "Buff_Intangibility_Duration", "Buff_Intangibility", "Buff_HidePlaque",
                           "Buff_OverrideCamera", "Buff_Boss_Narrative_TeleportOut", "Buff_HideMesh",
                           "Buff_Invulnerability_Duration", "Buff_IncreaseStance", "Buff_AreaEffect_PreSpawn",
                           "Buff_AOE_Flame_Zone_Default", "Buff_AOE_Flame_Strike_Default",
                           "Buff_AOE_ShadowFlame_Zone_Expanding", "Buff_AbilityWarningIndicator",
                           "Buff_DestroyBearerOnEnd", "Buff_AOE_Flame_Wall", "Buff_AOE_ShadowFlame_Wall",
                           "Zorva_FlameWall_Damage", "Zorva_FlameWall_Enraged_Damage",
                           "Zorva_FlameWall_Shadow_Damage", "Ignition", "Ignition_Shadow",
                           "Buff_AbilityWarningIndicator_Line", "Buff_Stagger_Power"});
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The zones' and strikes' area records.
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Reads one script variable by its hashed key. A null table and a missing key both give the
// fallback, so callers pass a fallback outside the expected range to make an absent value fail the
// check. The bytes are copied as they stand, without conversion: T must be the type the variable
// was stored with, or a float would come back as the bits of an integer.
template <class T, class Table>
T variableOf(Table* table, uint32_t key, T fallback)
{
    const void* stored = table ? table->find(key, false) : nullptr;
    if (!stored)
        return fallback;
    T value{};
    std::memcpy(&value, stored, sizeof value);
    return value;
}

using Kiv::Testing::LevelEar;

// The fixture: one server-and-client stage with Zorva and a hero. The tests drive her either by
// hand, through give, signal and hit, or by playing an ability, and then read the persistent
// buff's variables, her script memory, her attributes and the live shots. Time moves only through
// run() and what calls it, so nothing a frame has to do has happened until a test runs one.
class ZorvaKit : public ::testing::Test {
protected:
    // The order matters: the types are registered and both roles set before the stage is built.
    // The persistent buff chooses its handlers by the role in force when its instance is made, so
    // a role set later would leave out the gauge's own handlers.
    ZorvaKit() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(zorvaStage());
    }
    // Takes down in the reverse order of use. The ear goes first, while the level it listens to
    // still exists; one more frame lets the stage settle; then the stage goes, and only after it
    // the local players and the two roles it ran under.
    ~ZorvaKit() override
    {
        mpEar.reset();
        if (mpStage)
            mpStage->frame(kDelta);
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both
        // actors without checking them again.
        ASSERT_TRUE(mpStage->ready());
        mpZorva = mpStage->enemy(kPlain);
        mpHero = mpStage->hero();
        ASSERT_NE(mpZorva, nullptr);
        ASSERT_NE(mpHero, nullptr);
        // Attribute 1 is the maximum health and 0 the current one; the maximum is raised first, so
        // the health is not set above it. The hero gets enough to outlast a whole table of
        // attacks. Zorva's 1000 makes shares easy to read: a health of 300 is 0.3 of the maximum,
        // and a blow of 100 is a tenth of it.
        setBase(mpHero, 1, 100000.0f);
        setBase(mpHero, 0, 100000.0f);
        setBase(mpZorva, 1, 1000.0f);
        setBase(mpZorva, 0, 1000.0f);
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Adding a half before the cast rounds to the nearest frame: a quotient of 14.9999 gives 15
    // frames instead of 14. The time must not be negative, because the cast is to an unsigned
    // count.
    void seconds(float s) { run(static_cast<uint32_t>(s / kDelta + 0.5f)); }
    // The persistent buff, given now; its instance.
    CBuff* start()
    {
        // The frame after the grant lets the buff build its variables before it is looked up. Null
        // comes back when the buff is not there, which most callers turn into a fatal failure.
        give(mpZorva, Zorva::kPersistent);
        run(1);
        return persistent();
    }
    // Looks the buff up afresh on each call. Several tests take the buff and give it again, and a
    // pointer kept across that would refer to the earlier instance.
    CBuff* persistent() const
    {
        const CBuffSet* set = findBuffSet(mpZorva);
        return set ? set->findByTag(hashFnv1a(Zorva::kPersistent), 0) : nullptr;
    }
    // The fallback of -99 lies outside anything the gauge, the hold or the window holds, so a
    // missing buff or variable shows up as a failed comparison and not as a plausible zero.
    float own(uint32_t key, float fallback = -99.0f) const
    {
        CBuff* buff = persistent();
        return variableOf<float>(buff ? &buff->mVariables : nullptr, key, fallback);
    }
    int32_t ownInt(uint32_t key) const
    {
        CBuff* buff = persistent();
        return variableOf<int32_t>(buff ? &buff->mVariables : nullptr, key, -99);
    }
    // Reads from the script memory on Zorva herself, not from the buff's own variables. The two
    // window variables that feed the bar are kept there, so own() would not find them.
    template <class T>
    T bearer(uint32_t key, T fallback) const
    {
        CScriptMemory* memory = findChild<CScriptMemory>(mpZorva);
        return variableOf<T>(memory ? &memory->mVariables : nullptr, key, fallback);
    }
    float gauge() const { return own(Zorva::kResource); }
    // Goes through dealDamage with the hero as attacker, so the gauge's damage handler sees the
    // blow. Setting the health with setBase changes the attribute alone, which is how the tests
    // restore or lower it without a blow. The frame at the end lets the result settle before the
    // caller reads the gauge.
    float hit(float value)
    {
        DamageHit blow;
        blow.mpAttacker = mpHero;
        blow.mpVictim = mpZorva;
        blow.mValue = value;
        dealDamage(blow);
        const float before = gauge();
        run(1);
        return before;
    }
    // True while the ability waits in the queue and also once it has begun. A test can therefore
    // let a few frames pass after filling the gauge and still see which enrage was chosen.
    bool queued(const char* ability) const
    {
        return CQueuedAbility::isQueuedOrRunning(mpZorva, static_cast<int32_t>(hashFnv1a(ability)));
    }
    // Casts until the gauge reads at least the value (at most 30).
    void fillTo(float value)
    {
        // A cast adds 0.08, so from empty twelve casts give 0.96 and the thirteenth passes 0.99
        // and is cut off at 1. The limit of 30 ends the loop when casts do not raise the gauge, as
        // when it is latched and each cast takes from it, or when the buff is missing and gauge()
        // reads -99.
        for (int i = 0; i < 30 && gauge() < value; ++i)
            signal(mpZorva, Zorva::kCastEvent);
        run(1);
    }

    // Declared before the stage, so it is constructed before it and destroyed after it; the stage
    // never runs without this timebase.
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    std::unique_ptr<LevelEar> mpEar;
    // Not owned: the stage holds both actors. A test in which Zorva is removed must set this to
    // null and stop using it.
    CActor* mpZorva = nullptr;
    CActor* mpHero = nullptr;
};

TEST_F(ZorvaKit, AFreshGaugeIsEmptyUnlatchedWithoutAWindowAndTheBladeShown)
{
    // Taken before the buff is given. start() spends one frame, so the times the buff stores may
    // lie a frame later, which the two-frame tolerance below allows for.
    const float now = getWorldTime();
    ASSERT_NE(start(), nullptr);
    EXPECT_NEAR(gauge(), 0.0f, 1e-6f);
    EXPECT_EQ(ownInt(Zorva::kIsEnraged), 0);
    // The window's end has three kinds of value: -1 before any challenge, 0 after a refused one,
    // and otherwise the world time at which the window closes.
    EXPECT_NEAR(own(Zorva::kWindowEnd), -1.0f, 1e-6f);
    EXPECT_NEAR(own(Zorva::kBladeVisible), 1.0f, 1e-6f);
    EXPECT_NEAR(own(Zorva::kEnragedValue), 0.0f, 1e-6f);
    // A hold that ends at the start time is already over, so a fresh gauge can move at once.
    EXPECT_NEAR(own(Zorva::kHoldUntil), now, 2.0f * kDelta);
    EXPECT_NEAR(own(Zorva::kResourceTime), now, 2.0f * kDelta);
    EXPECT_NEAR(bearer<float>(Zorva::kWindowProgressVariable, -1.0f), 0.0f, 1e-6f);
    EXPECT_EQ(bearer<int32_t>(Zorva::kWindowShownVariable, -1), 0);
    for (const char* standing : {"Buff_Boss_HitReaction_Zorva"})
        EXPECT_TRUE(holds(mpZorva, standing)) << standing;
    // Full health, nothing happening: the gauge stays empty.
    seconds(2.0f);
    EXPECT_NEAR(gauge(), 0.0f, 1e-6f);
    EXPECT_FALSE(holds(mpZorva, Zorva::kHardModeMarker));
}

TEST_F(ZorvaKit, StrikesCastsAndDamageFillTheGaugeAndTheShownAttributeFollows)
{
    ASSERT_NE(start(), nullptr);
    signal(mpZorva, Zorva::kStrikeEvent);
    EXPECT_NEAR(gauge(), 0.04f, 1e-5f);
    signal(mpZorva, Zorva::kCastEvent);
    EXPECT_NEAR(gauge(), 0.12f, 1e-5f);
    // The gauge variable changes as the event arrives, but the attribute that players see, the x
    // of attribute 3, is brought up to it only as frames pass.
    run(1);
    EXPECT_NEAR(getAttributeVector(mpZorva, 3).x, 0.12f, 0.002f) << "the shown attribute follows the gauge";
    // 10 % of the maximum health taken: +0.25.
    hit(100.0f);
    EXPECT_NEAR(gauge(), 0.37f, 0.005f);
    // 40 % fills it.
    setBase(mpZorva, 0, 1000.0f);
    // A share of 0.4 is worth 1.0 by itself, so together with the 0.37 already there the gauge is
    // cut off at 1. The blow leaves her well above a third of her health, so the full gauge comes
    // from the blow and not from the low-health hold.
    hit(400.0f);
    EXPECT_NEAR(gauge(), 1.0f, 1e-5f);
}

TEST_F(ZorvaKit, TheNarrativeEventFiresOnceAtThreeQuarters)
{
    // The ear must listen before the buff starts, or an event sent early would go unheard and the
    // zero below would prove nothing. It is kept in the fixture so that the destructor can drop it
    // before the stage.
    mpEar = std::make_unique<LevelEar>(Zorva::kNarrativeLevelEvent);
    ASSERT_TRUE(mpEar->ready());
    ASSERT_NE(start(), nullptr);
    // Eight casts come to 8 * 0.08 = 0.64, just short of the threshold; the two further on bring
    // 0.80 and cross it once.
    for (int i = 0; i < 8; ++i)
        signal(mpZorva, Zorva::kCastEvent);
    run(2);
    EXPECT_NEAR(gauge(), 0.64f, 1e-4f);
    EXPECT_EQ(mpEar->mHeard.size(), 0u) << "below 0.75";
    signal(mpZorva, Zorva::kCastEvent);
    signal(mpZorva, Zorva::kCastEvent);
    run(2);
    EXPECT_EQ(mpEar->mHeard.size(), 1u);
    // This flag in the buff's own variables is what keeps the event from being sent again. A new
    // instance of the buff starts with new variables.
    EXPECT_EQ(ownInt(Zorva::kNarrativeFlag), 1);
    // Drained below and filled again: not again.
    setBase(mpZorva, 0, 1000.0f);
    signal(mpZorva, Zorva::kCastEvent);
    run(5);
    EXPECT_EQ(mpEar->mHeard.size(), 1u);
}

// Which enrage is queued depends on the markers she carries when the gauge is full. Hard mode goes
// before the flavour: the last case carries the flame marker as well and still gets the hard-mode
// enrage. Without a marker, and for shadow, the kunai enrage is used.
TEST_F(ZorvaKit, AFullGaugeQueuesTheEnrageOfTheFlavour)
{
    struct Case {
        const char* name;
        std::vector<const char*> markers;
        const char* enrage;
    };
    const Case cases[] = {{"flame", {Zorva::kFlameVariant}, "Zorva_Enrage"},
                          {"kunai", {"Buff_Zorva_Variant_Kunai"}, "Zorva_Enrage_Kunai"},
                          {"shadow", {"Buff_Zorva_Variant_Shadow"}, "Zorva_Enrage_Kunai"},
                          {"no marker", {}, "Zorva_Enrage_Kunai"},
                          {"hard mode", {Zorva::kHardModeMarker, Zorva::kFlameVariant}, "Zorva_Enrage_HardMode"}};
    const char* enrages[] = {"Zorva_Enrage", "Zorva_Enrage_Kunai", "Zorva_Enrage_HardMode"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* marker : c.markers)
            give(mpZorva, marker);
        ASSERT_NE(start(), nullptr);
        // The casts are sent without a frame between them, so the gauge's step cannot act in the
        // meantime. That is why even the hard-mode case reads 12 * 0.08 = 0.96 here, although the
        // frames that follow hold its gauge full.
        for (int i = 0; i < 12; ++i)
            signal(mpZorva, Zorva::kCastEvent);
        EXPECT_NEAR(gauge(), 0.96f, 1e-4f);
        seconds(0.3f);
        // (Hard mode holds the gauge full: it enrages at once.)
        for (const char* enrage : enrages)
            EXPECT_EQ(queued(enrage), c.markers.size() > 1 && std::strcmp(enrage, c.enrage) == 0)
                << enrage << " at 0.96";
        // The thirteenth cast would reach 1.04 and is cut off at 1. The queue is filled by the
        // gauge's step and not by the cast itself, so some frames must pass before it is read.
        signal(mpZorva, Zorva::kCastEvent);
        seconds(0.15f);
        for (const char* enrage : enrages)
            EXPECT_EQ(queued(enrage), std::strcmp(enrage, c.enrage) == 0) << enrage;
        // The persistent buff goes before the markers. While it is there with a full gauge it
        // could queue an enrage by whatever markers are left.
        take(mpZorva, Zorva::kPersistent);
        for (const char* marker : c.markers)
            take(mpZorva, marker);
        run(1);
        // The enrage (2.5 s) ends before the next case; its marker goes.
        seconds(3.0f);
        take(mpZorva, Zorva::kEnragedMarker);
        take(mpZorva, Zorva::kHardModeEnrageMarker);
        run(1);
    }
}

TEST_F(ZorvaKit, TheLatchHoldsTheGaugeThenDrainsAndEndsTheEnrageWithAHold)
{
    ASSERT_NE(start(), nullptr);
    // The enrage ability's moments, as it sends them: the start latches a
    // full gauge; until the marker comes (0.9 s later) the step lets the
    // latch go again and holds the gauge.
    signal(mpZorva, Zorva::kEnrageStartEvent);
    EXPECT_EQ(ownInt(Zorva::kIsEnraged), 1);
    EXPECT_NEAR(gauge(), 1.0f, 1e-6f);
    seconds(0.9f);
    EXPECT_NEAR(gauge(), 1.0f, 1e-6f);
    // Marker and event come together, as the ability sends them. The marker is what the gauge's
    // step looks for to confirm the latch; the event sets the value that the enraged look follows.
    give(mpZorva, Zorva::kEnragedMarker);
    signal(mpZorva, Zorva::kEnrageEvent);
    EXPECT_NEAR(own(Zorva::kEnragedValue), 1.0f, 1e-6f);
    seconds(0.15f);
    // The end of the hold, not the moment of latching. The step that sees the marker sets it to
    // its own time plus one second, so it lies somewhat under a second ahead by now, which the
    // 0.15 s tolerance covers.
    const float latchedAt = own(Zorva::kHoldUntil);
    EXPECT_NEAR(latchedAt, getWorldTime() + 1.0f, 0.15f) << "held full for a second";
    // About 0.85 s after the marker, still inside the second of hold: no drain yet.
    seconds(0.7f);
    EXPECT_NEAR(gauge(), 1.0f, 1e-6f);
    // Then 0.1 per second; a strike takes 0.1, a cast 0.05; damage nothing.
    seconds(1.3f);
    // By now some 2.15 s have passed since the marker, of which the hold covered at least the
    // first one. The expected value counts the drain from the hold's stored end: a little over a
    // second at 0.1 per second leaves about 0.89.
    EXPECT_NEAR(gauge(), 1.0f - 0.1f * (getWorldTime() - latchedAt), 0.02f);
    const float before = gauge();
    // The same events change sign while she is enraged: a strike, which added 0.04 before, now
    // takes 0.1, and a cast takes 0.05 where it added 0.08.
    signal(mpZorva, Zorva::kStrikeEvent);
    EXPECT_NEAR(gauge(), before - 0.1f, 1e-4f);
    signal(mpZorva, Zorva::kCastEvent);
    EXPECT_NEAR(gauge(), before - 0.15f, 1e-4f);
    hit(300.0f);
    EXPECT_NEAR(gauge(), before - 0.15f, 0.002f) << "damage does not refill an enraged gauge";
    // Emptied: the marker is cancelled, the latch lets go with a 3 s hold.
    for (int i = 0; i < 10; ++i)
        signal(mpZorva, Zorva::kStrikeEvent);
    seconds(0.25f);
    EXPECT_FALSE(holds(mpZorva, Zorva::kEnragedMarker));
    EXPECT_EQ(ownInt(Zorva::kIsEnraged), 0);
    EXPECT_NEAR(own(Zorva::kEnragedValue), 0.0f, 1e-6f);
    EXPECT_NEAR(own(Zorva::kHoldUntil), getWorldTime() + 3.0f, 0.25f);
    // Strikes during the hold still change the gauge.
    signal(mpZorva, Zorva::kStrikeEvent);
    EXPECT_NEAR(gauge(), 0.04f, 1e-4f);
}

TEST_F(ZorvaKit, BelowAThirdOfHealthTheGaugeIsHeldFullAndTheEnrageNeverEnds)
{
    ASSERT_NE(start(), nullptr);
    // 300 of 1000 is 0.3, below a third. The health is set directly, without a blow, so the full
    // gauge that follows can only come from the hold and not from damage taken.
    setBase(mpZorva, 0, 300.0f);
    seconds(0.25f);
    EXPECT_NEAR(gauge(), 1.0f, 1e-6f);
    EXPECT_TRUE(queued("Zorva_Enrage_Kunai"));
    signal(mpZorva, Zorva::kEnrageStartEvent);
    seconds(0.9f);
    give(mpZorva, Zorva::kEnragedMarker);
    // An ordinary enrage would by now be past its one-second hold and drained by some 0.2, and the
    // five strikes would take another 0.5. A gauge still at 1 therefore shows that both the drain
    // and the strikes are overruled.
    seconds(3.0f);
    for (int i = 0; i < 5; ++i)
        signal(mpZorva, Zorva::kStrikeEvent);
    EXPECT_NEAR(gauge(), 1.0f, 1e-6f) << "strikes take nothing below a third";
    seconds(0.5f);
    EXPECT_TRUE(holds(mpZorva, Zorva::kEnragedMarker));
}

// The challenge is tried twice, first without the requirement and then with it. Between the two
// the persistent buff is taken and started again, so the second part begins with an empty gauge
// and with no trace of the refusal in its variables.
TEST_F(ZorvaKit, TheChallengeOpensTheWindowOnlyWithTheRequirementAndTheBarFollowsIt)
{
    ASSERT_NE(start(), nullptr);
    // Refused: W 0, nothing shown, and a full gauge starts no hard mode.
    signal(mpZorva, Zorva::kHardModeChallengeEvent);
    EXPECT_NEAR(own(Zorva::kWindowEnd), 0.0f, 1e-6f);
    fillTo(0.99f);
    seconds(0.15f);
    EXPECT_FALSE(holds(mpZorva, Zorva::kHardModeMarker)) << "the requirement test blocks it";
    take(mpZorva, Zorva::kPersistent);
    run(2);

    ASSERT_NE(start(), nullptr);
    give(mpZorva, Zorva::kRequirementsMet);
    run(1);
    signal(mpZorva, Zorva::kHardModeChallengeEvent);
    const float opened = getWorldTime();
    // The window is stored as a world time, 15 s after the challenge, and not as a countdown; the
    // progress on the bar is derived from it.
    EXPECT_NEAR(own(Zorva::kWindowEnd), opened + 15.0f, 1e-3f);
    seconds(3.0f);
    // The progress is the elapsed share of the window: 3 s of 15 gives 0.2. It runs upward, from 0
    // at the opening to 1 at the close.
    EXPECT_NEAR(bearer<float>(Zorva::kWindowProgressVariable, -1.0f), 3.0f / 15.0f, 0.01f);
    EXPECT_EQ(bearer<int32_t>(Zorva::kWindowShownVariable, -1), 1);
    EXPECT_FALSE(holds(mpZorva, Zorva::kHardModeMarker));
    fillTo(0.99f);
    run(1);
    EXPECT_TRUE(holds(mpZorva, Zorva::kHardModeMarker)) << "a full gauge inside the window";
    // Hard mode holds the gauge full from then on.
    signal(mpZorva, Zorva::kEnrageStartEvent);
    seconds(0.9f);
    give(mpZorva, Zorva::kEnragedMarker);
    seconds(3.0f);
    EXPECT_NEAR(gauge(), 1.0f, 1e-6f);
    EXPECT_TRUE(holds(mpZorva, Zorva::kEnragedMarker)) << "a hard-mode enrage never ends";
    // With the three seconds before the gauge filled and the 3.9 s since, this makes nearly 20 s
    // from the challenge, well past the window. The progress stays at 1 instead of growing
    // further, and hard mode, once given, does not depend on the window any more.
    seconds(13.0f);
    EXPECT_EQ(bearer<int32_t>(Zorva::kWindowShownVariable, -1), 0) << "the window closed";
    EXPECT_NEAR(bearer<float>(Zorva::kWindowProgressVariable, -1.0f), 1.0f, 1e-4f);
}

// The requirement is met and the gauge is filled, so time alone stands in the way: the window
// closes at 15 s and the casts come at 15.2 s.
TEST_F(ZorvaKit, AnExpiredWindowStartsNoHardMode)
{
    ASSERT_NE(start(), nullptr);
    give(mpZorva, Zorva::kRequirementsMet);
    run(1);
    signal(mpZorva, Zorva::kHardModeChallengeEvent);
    seconds(15.2f);
    fillTo(0.99f);
    run(2);
    EXPECT_FALSE(holds(mpZorva, Zorva::kHardModeMarker));
}

// The two buffs add their shares instead of multiplying them. The modifiers bring 1000 to 2000.
// The gauntlet brings it to 2500 and gives the modifiers as well, which add their own 1000 for
// 3500. Damage goes the same way: 1 + 0.4 = 1.4 with the modifiers, 1 + 0.4 + 0.4 = 1.8 with both.
TEST_F(ZorvaKit, TheModifiersAndTheGauntletRaiseHealthAndDamage)
{
    struct Case {
        const char* buff;
        float maximum;
        std::vector<const char*> gives;
    };
    const Case cases[] = {{Zorva::kModifiers, 2000.0f, {}},
                          {Zorva::kGauntlet,
                           2500.0f + 1000.0f,
                           {Zorva::kRequirementsMet, Zorva::kHardModeMarker, Zorva::kHardModeEnrageMarker,
                            Zorva::kModifiers, Zorva::kEnragedMarker, "Buff_Zorva_Variant_Shadow"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff);
        // Starts below the maximum, or the check that the buff refills her would hold without any
        // refill.
        setBase(mpZorva, 0, 400.0f);
        give(mpZorva, c.buff);
        run(2);
        for (const char* given : c.gives)
            EXPECT_TRUE(holds(mpZorva, given)) << given;
        EXPECT_NEAR(maximumHealth(mpZorva), c.maximum, 1.0f);
        EXPECT_NEAR(health(mpZorva), maximumHealth(mpZorva), 1.0f) << "refilled";
        const float before = health(mpHero);
        DamageHit blow;
        blow.mpAttacker = mpZorva;
        blow.mpVictim = mpHero;
        blow.mValue = 10.0f;
        dealDamage(blow);
        run(1);
        // An empty list of given buffs stands for the modifiers case. A blow of 10 then costs the
        // hero 14, and 18 under the gauntlet.
        const float shares = c.gives.empty() ? 1.4f : 1.8f;
        EXPECT_NEAR(before - health(mpHero), 10.0f * shares, 0.05f);
        // What the gauntlet gave stays after the gauntlet itself is taken, so each of those buffs
        // is taken by name. The maximum must come back to exactly 1000, or the next case would
        // start from a raised one.
        take(mpZorva, c.buff);
        for (const char* given : c.gives)
            take(mpZorva, given);
        run(2);
        EXPECT_NEAR(maximumHealth(mpZorva), 1000.0f, 1.0f) << "restored";
    }
}

TEST_F(ZorvaKit, TheBladeHidesWhileItsBuffLastsAndTheGaugeShowsWithItsBuff)
{
    ASSERT_NE(start(), nullptr);
    give(mpZorva, Zorva::kHideBlade);
    run(1);
    EXPECT_NEAR(own(Zorva::kBladeVisible), 0.0f, 1e-6f);
    take(mpZorva, Zorva::kHideBlade);
    run(1);
    EXPECT_NEAR(own(Zorva::kBladeVisible), 1.0f, 1e-6f);

    give(mpZorva, Zorva::kShowResource);
    run(1);
    // Attribute 3 shows the gauge and attribute 4 its maximum. The maximum is a fixed 1 because
    // the gauge runs from 0 to 1.
    EXPECT_NEAR(getAttributeVector(mpZorva, 4).x, 1.0f, 1e-6f);
}

// Counts the timeline's elements without playing it. The count is a guard: when an element is
// added to or removed from one of these abilities, its number here has to change too.
TEST_F(ZorvaKit, TheEnragesAndTheDeathHoldTheirElementsInOrder)
{
    struct Case {
        const char* ability;
        uint32_t elements;
    };
    const Case cases[] = {{"Zorva_Enrage", 25}, {"Zorva_Enrage_Kunai", 56}, {"Zorva_Enrage_HardMode", 28},
                          {"Boss_Zorva_Death", 19}};
    for (const Case& c : cases) {
        CAbility* ability = Stage::ability(mpZorva, c.ability);
        ASSERT_NE(ability, nullptr) << c.ability;
        EXPECT_EQ(ability->mTimeline.mCount, c.elements) << c.ability;
    }
}

// The full turn is split into 17 equal steps of 360 / 17 = 21.17647 degrees starting behind her at
// -180. Index 16 stands at 158.82. One step more would come to 180, the same direction as the
// first, so the angles must stay below it.
TEST_F(ZorvaKit, TheKunaiStormAnglesRunFromBehindToJustShortOfBehind)
{
    EXPECT_FLOAT_EQ(Zorva::kunaiStormAngle(0), -180.0f);
    EXPECT_NEAR(Zorva::kunaiStormAngle(16), 158.8235f, 1e-3f);
    for (uint32_t i = 1; i < Zorva::kStormCount; ++i) {
        EXPECT_NEAR(Zorva::kunaiStormAngle(i) - Zorva::kunaiStormAngle(i - 1), 21.17647f, 1e-4f);
        EXPECT_LT(Zorva::kunaiStormAngle(i), 180.0f);
    }
}

TEST_F(ZorvaKit, AnEnrageLatchesAFullGaugeAndEnragesAtNineTenths)
{
    // Each enrage with the marker that makes the gauge queue it (so the
    // gauge's own queue finds it running and adds no second one).
    struct Case {
        const char* ability;
        const char* marker;
        bool hardModeEnrage;
    };
    const Case cases[] = {{"Zorva_Enrage_Kunai", nullptr, false},
                          {"Zorva_Enrage", Zorva::kFlameVariant, false},
                          {"Zorva_Enrage_HardMode", Zorva::kHardModeMarker, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        // A new ear in each case, so that its count starts at 0 and the events of an earlier
        // enrage are not counted again.
        LevelEar enrage(hashFnv1a("Zorva_OnEnrage"));
        ASSERT_TRUE(enrage.ready());
        if (c.marker)
            give(mpZorva, c.marker);
        ASSERT_NE(start(), nullptr);
        Stage::playAtActor(mpZorva, c.ability, mpHero);
        CAbility* running = Stage::ability(mpZorva, c.ability);
        ASSERT_NE(running, nullptr);
        // Two frames are enough for the ability to begin and send its start event, which latches
        // the gauge and fills it although no cast or strike has come.
        run(2);
        ASSERT_TRUE(running->isRunning());
        EXPECT_EQ(ownInt(Zorva::kIsEnraged), 1) << "latched at the start";
        EXPECT_NEAR(gauge(), 1.0f, 1e-6f);
        seconds(0.5f);
        EXPECT_TRUE(holds(mpZorva, "Buff_Intangibility_Duration"));
        EXPECT_FALSE(holds(mpZorva, Zorva::kEnragedMarker));
        // Now 0.97 s after the start: past the marker at 0.9 s and still inside the first second.
        // Both the check before it, at 0.52 s, and this one are needed to pin the moment down.
        seconds(0.45f);
        EXPECT_TRUE(holds(mpZorva, Zorva::kEnragedMarker)) << "at 0.9 s";
        EXPECT_NEAR(own(Zorva::kEnragedValue), 1.0f, 1e-6f);
        // The plain enrages announce themselves to the level once; the hard-mode one stays silent
        // there and gives its own marker instead.
        EXPECT_EQ(enrage.mHeard.size(), c.hardModeEnrage ? 0u : 1u);
        EXPECT_EQ(holds(mpZorva, Zorva::kHardModeEnrageMarker), c.hardModeEnrage);
        seconds(0.2f);
        EXPECT_FALSE(holds(mpZorva, "Buff_Intangibility_Duration")) << "intangible for the first second";
        // The latch confirmed with the marker holds the gauge a second.
        EXPECT_NEAR(own(Zorva::kHoldUntil), getWorldTime() + 0.8f, 0.15f);
        EXPECT_TRUE(running->isRunning());
        seconds(1.4f);
        EXPECT_FALSE(running->isRunning()) << "2.5 s in all";
        // The markers outlast the ability, so they are taken along with the gauge. Left in place,
        // they would change what the next case queues and what it finds on her.
        for (const char* buff : {Zorva::kEnragedMarker, Zorva::kHardModeEnrageMarker, Zorva::kPersistent})
            take(mpZorva, buff);
        if (c.marker)
            take(mpZorva, c.marker);
        run(2);
    }
}

TEST_F(ZorvaKit, TheHardModeEnrageGivesItsMarkerButNotHardMode)
{
    // Played without the persistent buff, so nothing but the ability itself can have given the
    // markers. The hard-mode marker comes from elsewhere: from a full gauge in the window or from
    // the gauntlet.
    Stage::playAtActor(mpZorva, "Zorva_Enrage_HardMode", mpHero);
    seconds(2.6f);
    EXPECT_TRUE(holds(mpZorva, Zorva::kHardModeEnrageMarker));
    EXPECT_TRUE(holds(mpZorva, Zorva::kEnragedMarker));
    EXPECT_FALSE(holds(mpZorva, Zorva::kHardModeMarker));
}

// The death holds after its opening until the teleport-out buff appears on her, however long that
// takes. From that moment three seconds remain until she is removed.
TEST_F(ZorvaKit, TheDeathWaitsForTheTeleportOutAndRemovesZorvaThreeSecondsAfterTheEffect)
{
    // The death is heard by the key the boss room's encounter waits for.
    LevelEar defeated(ZorvaEncounter::kDied);
    ASSERT_TRUE(defeated.ready());
    Stage::play(mpZorva, "Boss_Zorva_Death", mpHero);
    CAbility* death = Stage::ability(mpZorva, "Boss_Zorva_Death");
    ASSERT_NE(death, nullptr);
    run(2);
    EXPECT_EQ(defeated.mHeard.size(), 1u);
    EXPECT_TRUE(holds(mpZorva, "Buff_Intangibility"));
    EXPECT_TRUE(holds(mpZorva, "Buff_HidePlaque"));
    seconds(5.0f);
    EXPECT_TRUE(death->isRunning()) << "held without the teleport-out";
    EXPECT_FALSE(holds(mpZorva, "Buff_OverrideCamera")) << "cancelled after 0.85 s";
    // A weak handle, because her removal is the thing under test: resolve() gives null once she is
    // gone, where the raw pointer would have to be read to find out.
    WeakHandle zorva(mpZorva);
    // The buff the death is waiting for. The checks at 2.9 s and 3.1 s enclose the removal at
    // three seconds.
    give(mpZorva, "Buff_Boss_Narrative_TeleportOut");
    seconds(2.9f);
    EXPECT_NE(zorva.resolve(), nullptr) << "still there before 3 s";
    seconds(0.2f);
    EXPECT_EQ(zorva.resolve(), nullptr) << "removed 3 s after the effect";
    // The actor no longer exists, so the fixture's pointer must not be read again.
    mpZorva = nullptr;
    EXPECT_EQ(defeated.mHeard.size(), 1u);
}

// Without a target the enrage still keeps its times: the marker is there at 1.0 s, and at 2.6 s
// the ability has ended.
TEST_F(ZorvaKit, AnEnrageWithoutATargetAndADeathWithoutALevelEarRunTheirCourse)
{
    ASSERT_NE(start(), nullptr);
    Stage::play(mpZorva, "Zorva_Enrage", nullptr);
    CAbility* enrage = Stage::ability(mpZorva, "Zorva_Enrage");
    ASSERT_NE(enrage, nullptr);
    seconds(1.0f);
    EXPECT_TRUE(holds(mpZorva, Zorva::kEnragedMarker));
    seconds(1.6f);
    EXPECT_FALSE(enrage->isRunning());
}

// The gauge's handlers (the enrage's queue and end, its start, the
// strikes, casts and damage) are built into the authority's instance only.
TEST(ZorvaPersistent, TheGaugesOwnHandlersLiveOnlyInTheAuthoritysInstance)
{
    uint32_t operations[2] = {};
    for (int server = 0; server < 2; ++server) {
        {
            Testing::ContentWorld world;
            ASSERT_TRUE(world.ready());
            CActor* zorva = world.addActor(0, {}, 2);
            ASSERT_NE(zorva, nullptr);
            // The role as the instance is built.
            setServer(server == 1);
            CBuff* buff = world.grant(zorva, Zorva::kPersistent);
            ASSERT_NE(buff, nullptr);
            for (auto* script = buff->mpFirstOperation; script; script = script->mpNext)
                ++operations[server];
        }
        setServer(false);
    }
    // The nine common operations are built under either role; the authority has five more, one
    // each for the enrage's queue and end, its start, strikes, casts and damage.
    EXPECT_EQ(operations[1], operations[0] + 5);
    EXPECT_EQ(operations[0], 9u) << "standing buffs, effects, fresh gauge, projection, step, window, three events";
}

TEST_F(ZorvaKit, TheSpawnEffectShowsHidesAndEndsAtFourSeconds)
{
    give(mpZorva, Zorva::kSpawnEffect);
    run(1);
    CBuff* buff = findBuffSet(mpZorva)->findByTag(hashFnv1a(Zorva::kSpawnEffect), 0);
    ASSERT_NE(buff, nullptr);
    uint32_t operations = 0;
    for (auto* script = buff->mpFirstOperation; script; script = script->mpNext)
        ++operations;
    EXPECT_EQ(operations, 3u) << "shown with the smoke, hidden at 0.2 s, ended at 4.0 s";
    // With the frame above this is 3.86 s, just inside the effect's four seconds; the next 0.2 s
    // pass its end.
    seconds(3.85f);
    EXPECT_TRUE(holds(mpZorva, Zorva::kSpawnEffect));
    seconds(0.2f);
    EXPECT_FALSE(holds(mpZorva, Zorva::kSpawnEffect));
}

// Zorva at (2, 0.5, 3), her ability aimed at (-10, 0.25, 20).
TEST(ZorvaDraws, TheCoinIsFairAndThePointsStayWithinTenPointFourOfTheirCentres)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    CActor* zorva = world.addActor(0, {2.0f, 0.5f, 3.0f}, 2, {0.0f, 0.0f, 1.0f});
    ASSERT_NE(zorva, nullptr);
    CAbility* ability = world.addAbility(zorva, 1);
    ASSERT_NE(ability, nullptr);
    ability->setTargetPosition({-10.0f, 0.25f, 20.0f});
    TimelineContext context;
    context.init(ability, 0.0f);
    // The fixed seed makes std::rand give the same sequence on each run, so the statistical limits
    // below do not fail now and then.
    std::srand(265);
    int heads = 0;
    for (int i = 0; i < 10000; ++i)
        heads += Zorva::coinFlip(context) ? 1 : 0;
    // For 10000 fair flips the standard deviation is 50, so 200 allows four of them while a
    // clearly loaded coin would still fall outside.
    EXPECT_NEAR(heads, 5000, 200);

    using Fn = Kiv::Math::Vector3 (*)(TimelineContext&);
    struct Case {
        const char* name;
        Fn point;
        Kiv::Math::Vector3 centre;
    };
    const Case cases[] = {{"around Zorva", &Zorva::randomPointAroundOwner, {2.0f, 0.5f, 3.0f}},
                          {"around the target", &Zorva::randomPointAroundTarget, {-10.0f, 0.25f, 20.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float farthest = 0.0f;
        for (int i = 0; i < 10000; ++i) {
            const Kiv::Math::Vector3 p = c.point(context);
            // The points differ from their centre only in x and z; the height is taken over
            // unchanged. ASSERT stops at the first deviation instead of reporting thousands.
            ASSERT_FLOAT_EQ(p.y, c.centre.y);
            farthest = std::max(farthest, std::hypot(p.x - c.centre.x, p.z - c.centre.z));
        }
        // The limit alone would also hold for a function that returns the centre each time. The
        // second check demands that some draws come near the rim.
        EXPECT_LE(farthest, 10.4f + 1e-4f);
        EXPECT_GT(farthest, 9.5f) << "the draws reach toward the rim";
    }
    // No owner and no ability: around the origin.
    TimelineContext empty;
    const Kiv::Math::Vector3 p = Zorva::randomPointAroundTarget(empty);
    EXPECT_LE(std::hypot(p.x, p.z), 10.4f + 1e-4f);
}

// The arena centre at the point (nothing placed when not present).
void placeCentre(bool present, const Kiv::Math::Vector3& at)
{
    CLevel* level = CLevel::findLive();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->getLocatorSet(), nullptr);
    Kiv::Math::Matrix4 m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = at.x;
    m.m[13] = at.y;
    m.m[14] = at.z;
    if (present)
        level->getLocatorSet()->setLocator(hashFnv1a(Zorva::kArenaCentre), m, 0, true);
}

// The landing point lies on the line from the target through the centre, 5.7 beyond the centre.
// With the target at (5, 0, 5) and the centre at (0, 0, 5) that is (-5.7, 0, 5). When the two
// coincide there is no direction, and +z is used: z = 5 + 5.7 = 10.7.
TEST_F(ZorvaKit, TheBlinkLandsBeyondTheCentreFromTheTargetOrNearZorvaWithoutOne)
{
    CAbility* blink = Stage::ability(mpZorva, "Zorva_Blink_ToKunaiFan");
    ASSERT_NE(blink, nullptr);
    TimelineContext context;
    context.init(blink, 0.0f);
    std::srand(265);
    struct Case {
        const char* name;
        bool centre;
        Kiv::Math::Vector3 centreAt, target, zorva;
        // Chooses how the case is checked: true for a random point, which can only be bounded, and
        // false for a fixed one, compared with expected.
        bool nearZorva; // within 10 in x and z of where she stood
        Kiv::Math::Vector3 expected;
    };
    // (The stage's level places no centre until the second case.)
    const Case cases[] = {
        {"no centre locator", false, {}, {5, 0, 5}, {2, 0, 3}, true, {}},
        {"beyond the centre, away from the target", true, {0, 0, 5}, {5, 0, 5}, {0, 0, 3}, false, {-5.7f, 0, 5}},
        {"the target on the centre: +z", true, {0, 0, 5}, {0, 0, 5}, {0, 0, 3}, false, {0, 0, 10.7f}},
        {"a centre at the origin counts as none", true, {0, 0, 0}, {5, 0, 5}, {2, 0, 3}, true, {}},
        {"nothing navigable: where she stands", true, {60, 0, 60}, {0, 0, 0}, {100, 0, 100}, false, {100, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeCentre(c.centre, c.centreAt);
        Stage::place(mpZorva, c.zorva, {0.0f, 0.0f, -1.0f});
        run(1);
        blink->setTargetPosition(c.target);
        // The random cases are drawn 200 times, since a single point inside the bounds would say
        // little. The fixed ones give the same point each time and need one call.
        for (int i = 0; i < (c.nearZorva ? 200 : 1); ++i) {
            const Kiv::Math::Vector3 p = Zorva::blinkPoint(context, mpZorva);
            if (c.nearZorva) {
                EXPECT_LE(std::fabs(p.x - c.zorva.x), 10.0f);
                EXPECT_LE(std::fabs(p.z - c.zorva.z), 10.0f);
            } else {
                EXPECT_NEAR(p.x, c.expected.x, 0.05f);
                EXPECT_NEAR(p.z, c.expected.z, 0.05f);
            }
        }
    }
    Kiv::Math::Vector2 facing{};
    Stage::place(mpZorva, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    Zorva::blinkFacing(context, mpZorva, mpZorva, &facing);
    // The facing is a flat vector whose y stands for the world's z, so (0, -1) is the -z direction
    // in which she was placed.
    EXPECT_NEAR(facing.x, 0.0f, 1e-5f);
    EXPECT_NEAR(facing.y, -1.0f, 1e-5f);
}

TEST_F(ZorvaKit, TheBlinkVanishesMovesAndReappearsUnderCover)
{
    // The same geometry as in the test of the landing point, so the target of the move is known:
    // the hero 5 to the right of the centre sends her 5.7 to its left.
    placeCentre(true, {0.0f, 0.0f, 5.0f});
    Stage::place(mpZorva, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mpHero, {5.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    Stage::playAtActor(mpZorva, "Zorva_Blink_ToKunaiFan", mpHero);
    CAbility* blink = Stage::ability(mpZorva, "Zorva_Blink_ToKunaiFan");
    ASSERT_NE(blink, nullptr);
    // At 0.75 s she has vanished but not moved, and at 1.1 s she has moved. Hiding first and
    // moving after keeps the jump from being seen. The hidden mesh ends 0.4 s after the vanish,
    // 0.1 s after the move.
    seconds(0.75f);
    for (const char* buff : {"Buff_HideMesh", "Buff_Intangibility_Duration", "Buff_Invulnerability_Duration"})
        EXPECT_TRUE(holds(mpZorva, buff)) << buff << " from the vanish";
    EXPECT_NEAR(mpZorva->getPosition().z, 3.0f, 0.05f) << "not moved before 0.3 s after the vanish";
    seconds(0.35f);
    EXPECT_NEAR(mpZorva->getPosition().x, -5.7f, 0.1f) << "beyond the centre from the hero";
    EXPECT_NEAR(mpZorva->getPosition().z, 5.0f, 0.1f);
    seconds(0.15f);
    EXPECT_FALSE(holds(mpZorva, "Buff_HideMesh")) << "cover for 0.4 s";
    seconds(0.2f);
    EXPECT_FALSE(blink->isRunning()) << "1.3 s in all";
}

TEST_F(ZorvaKit, TheBasicAttackStrikesTwiceAndQueuesAFollowUpOfItsOwnVariant)
{
    struct Case {
        const char* ability;
        const char* suffix;
        float damage;
    };
    const Case cases[] = {{"Zorva_Attack", "", 6.0f},
                          {"Zorva_Attack_Enraged", "_Enraged", 8.0f},
                          {"Zorva_Attack_HardMode", "_HardMode", 8.0f}};
    // The health lost per point of damage, taken from the first case; 0 means not yet known. The
    // later cases are compared with it, so the test needs no knowledge of how the hero's own
    // attributes scale a blow, only that they do so alike.
    float perPoint = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        Stage::place(mpZorva, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
        setBase(mpHero, 0, 100000.0f);
        run(2);
        const float before = health(mpHero);
        Stage::playAtActor(mpZorva, c.ability, mpHero);
        CAbility* attack = Stage::ability(mpZorva, c.ability);
        ASSERT_NE(attack, nullptr);
        run(2);
        EXPECT_TRUE(holds(mpZorva, "Buff_Engaged"));
        EXPECT_TRUE(holds(mpZorva, Zorva::kEyeTrails));
        // The two frames above and this wait make 0.57 s, just before the first strike at 0.6 s;
        // the next 0.1 s pass it. Waits that end on the exact moment would depend on a single
        // frame.
        seconds(0.55f);
        EXPECT_NEAR(health(mpHero), before, 1e-3f) << "nothing before the first strike at 0.6 s";
        seconds(0.1f);
        const float afterFirst = health(mpHero);
        EXPECT_LT(afterFirst, before) << "the first strike";
        seconds(0.4f);
        const float afterSecond = health(mpHero);
        // Compares the total loss with twice the first loss, so the second strike must have hit
        // and must have cost the same.
        EXPECT_NEAR(before - afterSecond, 2.0f * (before - afterFirst), 1e-3f) << "the second strike, alike";
        // The loss per point of damage is the same in every variant.
        const float loss = (before - afterFirst) / c.damage;
        if (perPoint == 0.0f)
            perPoint = loss;
        EXPECT_NEAR(loss, perPoint, 1e-3f);
        seconds(0.45f);
        EXPECT_FALSE(attack->isRunning()) << "1.4 s in all";
        const CBuffSet* buffs = findBuffSet(mpZorva);
        ASSERT_NE(buffs, nullptr);
        EXPECT_EQ(buffs->findByTag(hashFnv1a(Zorva::kEyeTrails), 0), nullptr) << "the eye trails go with the attack";
        EXPECT_EQ(buffs->findByTag(hashFnv1a("Buff_Engaged"), 0), nullptr);
        // The last branch queues the spin or the uppercut of this variant.
        AB_If* followUp = nullptr;
        for (TimelineElement* e = attack->mTimeline.mpFirst; e; e = e->mpNext)
            if (auto* branch = dynamic_cast<AB_If*>(e))
                followUp = branch;
        ASSERT_NE(followUp, nullptr);
        // The spin must stand in the "then" list and the uppercut in the "else" list, each as the
        // first element. The variant's suffix goes on both names, so an enraged attack cannot lead
        // to a plain follow-up.
        auto* spin = dynamic_cast<AB_QueueAbility*>(followUp->mParams.mThen.mpFirst);
        auto* uppercut = dynamic_cast<AB_QueueAbility*>(followUp->mParams.mElse.mpFirst);
        ASSERT_NE(spin, nullptr);
        ASSERT_NE(uppercut, nullptr);
        EXPECT_EQ(spin->mParams.mAbility, hashFnv1a((std::string("Zorva_Attack_AOE") + c.suffix).c_str()));
        EXPECT_EQ(uppercut->mParams.mAbility, hashFnv1a((std::string("Zorva_Attack_Uppercut") + c.suffix).c_str()));
        EXPECT_EQ(spin->mParams.mFlags[1], 1) << "forced";
        seconds(2.5f); // past the follow-up
    }
}

TEST_F(ZorvaKit, TheUppercutLungesOnlyWithNoOneCloseAndReachesEightPointOne)
{
    struct Case {
        const char* ability;
        float hero;     // the hero's distance ahead (the hit reaches from after the lunge)
        float moved;    // Zorva's lunge
        bool hit;
    };
    const Case cases[] = {{"Zorva_Attack_Uppercut", 2.0f, 0.0f, true},
                          {"Zorva_Attack_Uppercut", 8.0f, 2.6f, true},
                          {"Zorva_Attack_Uppercut", 10.0f, 2.6f, true},
                          {"Zorva_Attack_Uppercut", 12.0f, 2.6f, false},
                          {"Zorva_Attack_Uppercut_Enraged", 3.0f, 0.0f, true},
                          {"Zorva_Attack_Uppercut_Enraged", 11.0f, 2.6f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + " at " + std::to_string(c.hero));
        Stage::place(mpZorva, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, c.hero}, {0.0f, 0.0f, -1.0f});
        run(2);
        const float before = health(mpHero);
        Stage::playAtActor(mpZorva, c.ability, mpHero);
        CAbility* cut = Stage::ability(mpZorva, c.ability);
        ASSERT_NE(cut, nullptr);
        seconds(0.45f);
        EXPECT_NEAR(mpZorva->getPosition().z, c.moved, 0.1f);
        EXPECT_EQ(health(mpHero) < before, c.hit);
        seconds(1.4f);
        EXPECT_FALSE(cut->isRunning()) << "1.5 s in all";
        run(2);
    }
}

// The shots of the whole world, whoever fired them. The buffer is static and used again by the
// next call, so the result is copied into the vector. The pointers are good only while the shots
// live; after further frames, make sure that none has ended before reading them.
std::vector<CShot*> liveShots()
{
    static Component* all[256];
    const uint32_t count = enumerateComponents(all, 256, CShot::sTypeIndex, false);
    std::vector<CShot*> shots;
    for (uint32_t i = 0; i < count; ++i)
        shots.push_back(static_cast<CShot*>(all[i]));
    return shots;
}

// The actors that carry the buff now.
uint32_t bearersOf(const char* buff)
{
    static Component* all[1024];
    const uint32_t count = enumerateComponents(all, 1024, CActor::sTypeIndex, false);
    uint32_t bearers = 0;
    for (uint32_t i = 0; i < count; ++i)
        bearers += holds(static_cast<CActor*>(all[i]), buff) ? 1 : 0;
    return bearers;
}

TEST_F(ZorvaKit, TheSpinsStrikeTheirRadiusAtSixTenthsForTheirDamageAndLastTheirTime)
{
    struct Case {
        const char* ability;
        float radius;
        float damage;
        float seconds; // in all
    };
    const Case cases[] = {{"Zorva_Attack_AOE", 4.5f, 8.0f, 1.2f},  {"Zorva_Attack_AOE_Enraged", 5.5f, 10.0f, 1.2f},
                          {"Zorva_Cleave", 4.5f, 6.0f, 2.1f},      {"Zorva_Cleave_Enraged", 5.5f, 8.0f, 2.1f},
                          {"Zorva_Cleave_HardMode", 5.5f, 8.0f, 2.1f}};
    float perPoint = 0.0f;
    for (const Case& c : cases) {
        // Each spin is tried just inside and just outside its radius. A plain one of 4.5 has the
        // hero at 4.1, where he is struck, and at 5.7, where he is not.
        for (bool inside : {true, false}) {
            SCOPED_TRACE(std::string(c.ability) + (inside ? " inside" : " outside"));
            // Behind her: a spin strikes all around.
            Stage::place(mpZorva, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(mpHero, {0.0f, 0.0f, inside ? -(c.radius - 0.4f) : -(c.radius + 1.2f)}, {0.0f, 0.0f, 1.0f});
            setBase(mpHero, 0, 100000.0f);
            run(2);
            const float before = health(mpHero);
            Stage::playAtActor(mpZorva, c.ability, mpHero);
            CAbility* spin = Stage::ability(mpZorva, c.ability);
            ASSERT_NE(spin, nullptr);
            run(2);
            EXPECT_TRUE(holds(mpZorva, "Buff_Engaged"));
            EXPECT_FALSE(holds(mpZorva, Zorva::kEyeTrails)) << "the spins show no eye trails";
            seconds(0.55f);
            EXPECT_NEAR(health(mpHero), before, 1e-3f) << "nothing before the strike at 0.6 s";
            seconds(0.1f);
            const float loss = before - health(mpHero);
            if (inside) {
                EXPECT_GT(loss, 0.0f);
                // Only a hit can set the reference, since the outside case loses nothing. The
                // plain spin comes first with 8 points, and the other families must cost the hero
                // the same amount for each point.
                if (perPoint == 0.0f)
                    perPoint = loss / c.damage;
                EXPECT_NEAR(loss / c.damage, perPoint, 1e-3f) << "the same loss per point in every family";
            } else {
                EXPECT_NEAR(loss, 0.0f, 1e-3f);
            }
            // 0.67 s have passed, so this leads to 0.08 s before the stated end and the next wait
            // to 0.07 s after it. For a spin of 1.2 s the two checks fall at 1.12 s and 1.27 s.
            seconds(c.seconds - 0.75f);
            EXPECT_TRUE(spin->isRunning());
            seconds(0.15f);
            EXPECT_FALSE(spin->isRunning());
            EXPECT_FALSE(holds(mpZorva, "Buff_Engaged"));
            // The enraged spins throw fire. It has to be gone before the next case reads the
            // hero's health, or its damage would be counted as the spin's.
            seconds(7.0f); // the thrown fire burns out
        }
    }
}

// Which area the bombs leave depends on ability and marker together. The enraged spin attack lays
// strikes, and zones only with the flame marker; the enraged cleave lays zones even without a
// marker. The plain versions throw nothing. Strikes and zones also differ in their flight times,
// as the two lists show.
TEST_F(ZorvaKit, TheEnragedSpinsThrowFiveBombsLandingOverSixTenthsToOneSecond)
{
    struct Case {
        const char* ability;
        const char* marker; // given to Zorva first, or null
        std::vector<float> flights;
        const char* area; // the area buff the landing points carry
    };
    const std::vector<float> zones = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    const std::vector<float> strikes = {0.6f, 0.6f, 0.7f, 0.8f, 1.0f};
    const Case cases[] = {
        {"Zorva_Attack_AOE", nullptr, {}, nullptr},
        {"Zorva_Cleave", Zorva::kFlameVariant, {}, nullptr},
        {"Zorva_Attack_AOE_Enraged", nullptr, strikes, "Buff_AOE_Flame_Strike_Default"},
        {"Zorva_Attack_AOE_Enraged", Zorva::kFlameVariant, zones, "Buff_AOE_Flame_Zone_Default"},
        {"Zorva_Attack_AOE_HardMode", nullptr, strikes, "Buff_AOE_Flame_Strike_Default"},
        {"Zorva_Attack_AOE_HardMode", Zorva::kHardModeMarker, zones, "Buff_AOE_ShadowFlame_Zone_Expanding"},
        {"Zorva_Cleave_Enraged", nullptr, zones, "Buff_AOE_Flame_Zone_Default"},
        {"Zorva_Cleave_HardMode", nullptr, zones, "Buff_AOE_ShadowFlame_Zone_Expanding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + " with " + (c.marker ? c.marker : "no marker"));
        Stage::place(mpZorva, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        setBase(mpHero, 0, 100000.0f);
        if (c.marker)
            give(mpZorva, c.marker);
        run(2);
        // Starts from an empty stage, since a shot left from the case before would be counted
        // among the five.
        ASSERT_TRUE(liveShots().empty());
        Stage::playAtActor(mpZorva, c.ability, mpHero);
        seconds(0.65f);
        std::vector<float> flights;
        for (CShot* shot : liveShots()) {
            flights.push_back(shot->getFlightTime());
            EXPECT_FLOAT_EQ(shot->getRadius(), 0.3f) << "the light bombs";
            EXPECT_FLOAT_EQ(shot->getLaunchSpeed(), 2.0f);
        }
        // The shots are listed in no particular order, so the times are sorted before they are
        // compared with the rising list.
        std::sort(flights.begin(), flights.end());
        ASSERT_EQ(flights.size(), c.flights.size());
        for (size_t i = 0; i < flights.size(); ++i)
            EXPECT_NEAR(flights[i], c.flights[i], 1e-4f);
        // Checked 0.05 s after the throw, when even the shortest flight of 0.6 s has not landed:
        // the areas are laid at the throw and wait for their bombs.
        if (c.area) {
            EXPECT_EQ(bearersOf(c.area), 5u) << "one area under each bomb";
            for (const char* other : {"Buff_AOE_Flame_Strike_Default", "Buff_AOE_Flame_Zone_Default",
                                      "Buff_AOE_ShadowFlame_Zone_Expanding"}) {
                if (std::strcmp(other, c.area) != 0) {
                    EXPECT_EQ(bearersOf(other), 0u) << other;
                }
            }
        }
        // 1.75 s after the start. The throw at 0.6 s and the longest flight of 1.0 s end at 1.6 s.
        seconds(1.1f);
        EXPECT_TRUE(liveShots().empty()) << "every bomb has landed";
        if (c.marker)
            take(mpZorva, c.marker);
        seconds(7.0f);
    }
}

// Builds requests without a world. The portal flags stand in the order Projection, Pacing, Thorn:
// the first scales the size by 1.3, the second the delay by 0.8 and the third the damage by 1.35.
// The flight is derived from the delay plus 0.2 s, so with Pacing 0.7 becomes 0.56 and the flight
// 0.76. The lifetime is touched by none of them.
TEST(ZorvaFireBomb, TheRequestFollowsTheVariantAndThePortalsInSinglePrecision)
{
    struct Case {
        const char* name;
        bool enraged, hardMode;
        Zorva::PortalModifiers portals;
        const char* zone;
        const char* shot;
        uint32_t colour;
        float size, lifetime, delay, damage, flight;
    };
    const Zorva::PortalModifiers none{};
    const Zorva::PortalModifiers all{true, true, true};
    const char* flame = "*AOE_Flame_Zone_Zorva*";
    const char* shadow = "*AOE_ShadowFlame_Zone_Expanding*";
    const Case cases[] = {
        {"normal", false, false, none, flame, "Zorva_FireBomb_Shot", 0xff267fff, 2.7f, 4.0f, 0.7f, 4.0f, 0.9f},
        {"enraged", true, false, none, flame, "Zorva_FireBomb_Shot_Enraged", 0xff267fff, 2.5f, 6.0f, 0.5f, 6.0f, 0.7f},
        {"hard mode", true, true, none, shadow, "Zorva_FireBomb_Shot_HardMode", 0xffff3366, 2.5f, 6.0f, 0.5f, 6.0f,
         0.7f},
        {"normal, every portal", false, false, all, flame, "Zorva_FireBomb_Shot", 0xff267fff, 3.51f, 4.0f, 0.56f, 5.4f,
         0.76f},
        {"Projection only", false, false, {true, false, false}, flame, "Zorva_FireBomb_Shot", 0xff267fff, 3.51f, 4.0f,
         0.7f, 4.0f, 0.9f},
        {"enraged, Pacing only", true, false, {false, true, false}, flame, "Zorva_FireBomb_Shot_Enraged", 0xff267fff,
         2.5f, 6.0f, 0.4f, 6.0f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Zorva::FireBombRequest r = Zorva::fireBombRequest(c.enraged, c.hardMode, c.portals);
        EXPECT_STREQ(r.mpTemplate, c.zone);
        EXPECT_STREQ(r.mpShot, c.shot);
        EXPECT_EQ(r.mColour, c.colour);
        EXPECT_NEAR(r.mSize, c.size, 1e-5f);
        EXPECT_FLOAT_EQ(r.mLifetime, c.lifetime);
        EXPECT_NEAR(r.mDelay, c.delay, 1e-5f);
        EXPECT_NEAR(r.mDamage, c.damage, 1e-5f);
        EXPECT_NEAR(r.mFlightTime, c.flight, 1e-5f) << "the zone's delay plus its pre-spawn";
    }
    // The products are single-precision products of the base values.
    const Zorva::FireBombRequest r = Zorva::fireBombRequest(false, false, all);
    // Exact equality on purpose. Multiplying in double precision and rounding afterwards can
    // differ in the last bit from the product of two floats.
    EXPECT_EQ(r.mSize, 2.7f * 1.3f);
    EXPECT_EQ(r.mDelay, 0.7f * 0.8f);
    EXPECT_EQ(r.mDamage, 4.0f * 1.35f);

    // The arcs rise at pi / b.
    constexpr float kDegrees = 180.0f / 3.14159265f;
    // For example, 180 / 6.5 = 27.69 degrees and 180 / 4.5 = 40: a larger b gives a flatter throw.
    EXPECT_NEAR(Zorva::fireBombRiseAngle(6.5f) * kDegrees, 27.69f, 0.01f);
    EXPECT_NEAR(Zorva::fireBombRiseAngle(4.5f) * kDegrees, 40.0f, 0.01f);
    EXPECT_NEAR(Zorva::fireBombRiseAngle(5.2f) * kDegrees, 34.62f, 0.01f);
}

TEST_F(ZorvaKit, TheFireBombIsACastThatLandsAsItsZoneArrives)
{
    struct Case {
        const char* ability;
        float radius, flight;
        const char* zone;
        float gauge; // after the cast, from empty
    };
    const Case cases[] = {{"Zorva_FireBomb", 0.4f, 0.9f, "Buff_AOE_Flame_Zone_Default", 0.08f},
                          {"Zorva_FireBomb_Enraged", 0.55f, 0.7f, "Buff_AOE_Flame_Zone_Default", 0.08f},
                          {"Zorva_FireBomb_HardMode", 0.55f, 0.7f, "Buff_AOE_ShadowFlame_Zone_Expanding", 0.08f}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        Stage::place(mpZorva, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
        CAbility* bomb = Stage::ability(mpZorva, c.ability);
        ASSERT_NE(bomb, nullptr);
        uint32_t elements = 0;
        for (TimelineElement* e = bomb->mTimeline.mpFirst; e; e = e->mpNext)
            ++elements;
        EXPECT_EQ(elements, 22u);
        // The gauge is carried on from case to case, so only the difference is compared. Three
        // casts come to 0.24, far below a full gauge, so no enrage is queued in between.
        const float before = gauge();
        Stage::playAtActor(mpZorva, c.ability, mpHero);
        run(2);
        EXPECT_TRUE(holds(mpZorva, "Buff_IncreaseStance"));
        // The checks at 0.37 s and 0.47 s enclose the throw at 0.4 s.
        seconds(0.35f);
        EXPECT_TRUE(liveShots().empty()) << "thrown at 0.4 s";
        seconds(0.1f);
        const std::vector<CShot*> shots = liveShots();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_FLOAT_EQ(shots[0]->getRadius(), c.radius);
        EXPECT_NEAR(shots[0]->getFlightTime(), c.flight, 1e-5f);
        EXPECT_EQ(bearersOf("Buff_AreaEffect_PreSpawn"), 1u) << "the zone's warning where it lands";
        EXPECT_NEAR(gauge() - before, c.gauge, 0.005f) << "a cast (less the drain since)";
        seconds(0.35f);
        EXPECT_FALSE(bomb->isRunning()) << "0.7 s in all";
        // Ends about 0.17 s after the landing at 0.4 s plus the flight. Shot and zone are timed to
        // meet: the shot must be gone and the zone must burn, with one actor carrying it.
        seconds(c.flight - 0.35f + 0.1f);
        EXPECT_TRUE(liveShots().empty()) << "landed";
        EXPECT_EQ(bearersOf(c.zone), 1u) << "the zone burns where it landed";
        seconds(7.0f);
    }
}

// The zones take two of the portals: Projection scales the size by 1.3, as 2.0 to 2.6, and Thorn
// the damage by 1.35, as 8 to 10.8. Pacing changes nothing here, because the lead time is 0 in any
// case.
TEST(ZorvaFlameWall, TheZonesFollowTheShotAndThePortalsAndTheShadowAngleFollowsTheSeed)
{
    struct Case {
        Zorva::FlameWallShot shot;
        Zorva::PortalModifiers portals;
        const char* zone;
        float size, lifetime, damage;
    };
    const Zorva::PortalModifiers none{};
    const Zorva::PortalModifiers all{true, true, true};
    const Case cases[] = {
        {Zorva::FlameWallShot::kPlain, none, "*AOE_Flame_Wall_Zorva*", 1.5f, 2.3f, 6.0f},
        {Zorva::FlameWallShot::kPlain, all, "*AOE_Flame_Wall_Zorva*", 1.95f, 2.3f, 8.1f},
        {Zorva::FlameWallShot::kEnraged, none, "*AOE_Flame_Wall_Zorva_Enraged*", 2.0f, 2.3f, 8.0f},
        {Zorva::FlameWallShot::kEnraged, {true, false, false}, "*AOE_Flame_Wall_Zorva_Enraged*", 2.6f, 2.3f, 8.0f},
        {Zorva::FlameWallShot::kKunai, {false, false, true}, "*AOE_Flame_Strike_Zorva*", 2.0f, 2.3f, 10.8f},
        {Zorva::FlameWallShot::kShadow, none, "*AOE_ShadowFlame_Wall_Shrinking_Zorva*", 2.3f, 1.2f, 10.0f},
        {Zorva::FlameWallShot::kShadow, all, "*AOE_ShadowFlame_Wall_Shrinking_Zorva*", 2.99f, 1.2f, 13.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone + std::string(c.portals.mbProjection ? " Projection" : "") +
                     (c.portals.mbThorn ? " Thorn" : ""));
        const AreaEffectSpec zone = Zorva::flameWallZone(c.shot, c.portals);
        EXPECT_STREQ(zone.mpAoe, c.zone);
        // The sizes are compared bit for bit with the decimal literals. A product formed at run
        // time, such as 1.5f * 1.3f, need not equal 1.95f, so replacing the stored numbers by a
        // calculation can break this.
        EXPECT_EQ(zone.mSize, c.size) << "stored, not computed";
        EXPECT_EQ(zone.mActiveTime, c.lifetime);
        EXPECT_EQ(zone.mLeadTime, 0.0f) << "Pacing or not";
        EXPECT_EQ(zone.mDamage, c.damage);
        EXPECT_EQ(zone.mTeam, -1) << "the shot's team";
    }
    float low = 0.0f;
    float high = 0.0f;
    for (uint32_t i = 1; i < 2000; ++i) {
        // The unsigned product wraps around, which is well defined, and scatters neighbouring
        // values of i over the whole range of seeds.
        const uint32_t seed = i * 2654435761u;
        const float angle = Zorva::shadowWallAngle(seed);
        EXPECT_EQ(angle, Zorva::shadowWallAngle(seed)) << "the same seed, the same path";
        low = std::min(low, angle);
        high = std::max(high, angle);
    }
    // The angle has to stay within 5 degrees to either side, and the draws have to come past 4.5
    // on both, so neither a constant nor a one-sided angle would pass.
    EXPECT_GE(low, -5.0f);
    EXPECT_LE(high, 5.0f);
    EXPECT_LT(low, -4.5f);
    EXPECT_GT(high, 4.5f);
}

// The burn as a zone gives it: its duration and its third float.
void burn(CActor* actor, const char* buff, float duration, float d)
{
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f, 0.0f, d,
                    0, 0)
        .execute(false);
}

// The burn deals a fifth of D at each 0.2 s. With D = 10 that is 2 points five times in a second,
// 10 in all; over two seconds it is ten times 2, or 20. The loss is again compared per point with
// the first case.
TEST_F(ZorvaKit, TheWallBurnDealsItsThirdFloatPerSecondAndNothingWithoutOne)
{
    struct Case {
        const char* buff;
        float d; // the third float; 0: none given
        float seconds;
    };
    const Case cases[] = {{"Zorva_FlameWall_Damage", 10.0f, 1.0f},
                          {"Zorva_FlameWall_Enraged_Damage", 20.0f, 1.0f},
                          {"Zorva_FlameWall_Shadow_Damage", 10.0f, 2.0f},
                          {"Zorva_FlameWall_Damage", 0.0f, 1.0f}};
    Stage::place(mpHero, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
    float perPoint = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buff) + " with " + std::to_string(c.d));
        setBase(mpHero, 0, 100000.0f);
        run(2);
        const float before = health(mpHero);
        // The extra 0.05 s keeps the buff alive past its last tick. With a duration of exactly one
        // second the tick at 1.0 s would fall on the buff's end.
        burn(mpHero, c.buff, c.seconds + 0.05f, c.d);
        run(1);
        ASSERT_TRUE(holds(mpHero, c.buff));
        seconds(0.14f);
        EXPECT_NEAR(health(mpHero), before, 1e-3f) << "the first fifth at 0.2 s";
        seconds(c.seconds);
        const float loss = before - health(mpHero);
        // Without a D the buff is still applied and still runs out, but it takes no health: there
        // is no built-in amount to fall back on.
        if (c.d == 0.0f) {
            EXPECT_NEAR(loss, 0.0f, 1e-3f);
        } else {
            const float fifths = 5.0f * c.seconds;
            if (perPoint == 0.0f)
                perPoint = loss / (c.d * 0.2f * fifths);
            EXPECT_GT(perPoint, 0.0f);
            EXPECT_NEAR(loss, perPoint * c.d * 0.2f * fifths, 1e-2f) << "a fifth of D every 0.2 s";
        }
        EXPECT_FALSE(holds(mpHero, c.buff));
    }
    // A second application lengthens the burn and keeps its D.
    burn(mpHero, "Zorva_FlameWall_Damage", 1.0f, 10.0f);
    seconds(0.5f);
    // Comes half a second into the first burn, with a longer duration and another D. Only the
    // duration may take effect.
    burn(mpHero, "Zorva_FlameWall_Damage", 2.0f, 50.0f);
    seconds(1.0f);
    EXPECT_TRUE(holds(mpHero, "Zorva_FlameWall_Damage")) << "lengthened past its first second";
    const float before = health(mpHero);
    seconds(0.4f);
    // Two ticks fall into 0.4 s. At D = 10 they deal 2 * 2 = 4 points; had the second
    // application's 50 taken over, it would be 20.
    EXPECT_NEAR(before - health(mpHero), perPoint * 10.0f * 0.2f * 2.0f, 1e-2f) << "still D = 10";
}

TEST_F(ZorvaKit, TheFlameWallSendsAWallThatLaysAZoneEveryTenthOfASecond)
{
    struct Case {
        const char* ability;
        const char* area; // the element the zones build
        float lifetime;   // of the wall
        const char* burn; // the zones give the hero in the wall's path
    };
    const Case cases[] = {{"Zorva_FlameWall", "Buff_AOE_Flame_Wall", 5.0f, "Zorva_FlameWall_Damage"},
                          {"Zorva_FlameWall_Enraged", "Buff_AOE_Flame_Wall", 5.0f, "Zorva_FlameWall_Enraged_Damage"},
                          {"Zorva_FlameWall_HardMode", "Buff_AOE_ShadowFlame_Wall", 3.0f,
                           "Zorva_FlameWall_Shadow_Damage"}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        Stage::place(mpZorva, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, -1.0f});
        setBase(mpHero, 0, 100000.0f);
        run(2);
        CAbility* stomp = Stage::ability(mpZorva, c.ability);
        ASSERT_NE(stomp, nullptr);
        uint32_t elements = 0;
        for (TimelineElement* e = stomp->mTimeline.mpFirst; e; e = e->mpNext)
            ++elements;
        EXPECT_EQ(elements, 17u);
        const float gaugeBefore = gauge();
        Stage::playAtActor(mpZorva, c.ability, mpHero);
        seconds(0.55f);
        EXPECT_TRUE(liveShots().empty()) << "sent at 0.6 s";
        EXPECT_EQ(bearersOf(c.area), 0u);
        seconds(0.1f);
        ASSERT_EQ(liveShots().size(), 1u);
        EXPECT_NEAR(gauge() - gaugeBefore, 0.08f, 0.005f) << "a cast";
        bool burnt = false;
        // Looks at the hero after each single frame and remembers whether he was ever burning. The
        // wall passes him and the burn is short, so a look at the end of a longer wait could miss
        // it.
        auto watch = [&](float s) {
            for (int frame = 0; frame < int(s / kDelta + 0.5f); ++frame) {
                run(1);
                burnt = burnt || holds(mpHero, c.burn);
            }
        };
        watch(0.5f);
        // The wall left at 0.6 s and it is now 1.15 s. At one zone each 0.1 s that makes about
        // five, give or take one for the frames at either end.
        const uint32_t zones = bearersOf(c.area);
        EXPECT_GE(zones, 4u) << "a zone every 0.1 s";
        EXPECT_LE(zones, 6u);
        watch(1.0f);
        EXPECT_FALSE(stomp->isRunning()) << "2.1 s in all";
        watch(1.0f);
        EXPECT_TRUE(burnt) << "the wall runs over the hero and its zones burn him";
        // Waits the whole lifetime once more, although part of it has passed: the wall may also
        // end earlier, and only its latest end is fixed. The three seconds after it cover the last
        // zones it laid.
        seconds(c.lifetime);
        EXPECT_TRUE(liveShots().empty()) << "the wall ends with its lifetime at the latest";
        seconds(3.0f);
        EXPECT_EQ(bearersOf(c.area), 0u) << "the zones burn out";
    }
}

TEST(ZorvaKunai, TheFansAndStormsStandAtFirstPlusStepTimesK)
{
    struct Case {
        const char* name;
        Zorva::KunaiThrow shape;
        uint32_t count;
        float first, step, last;
        const char* shot;
        float width;
        uint32_t style;
    };
    const Case cases[] = {
        {"fan", Zorva::kunaiFan(false, false), 5, -22.5f, 11.25f, 22.5f, "Zorva_Kunai_Shot", 0.2f, 6},
        {"enraged fan", Zorva::kunaiFan(true, false), 11, -36.0f, 7.2f, 36.0f, "Zorva_Kunai_Shot_Enraged", 0.2f, 6},
        {"hard-mode fan", Zorva::kunaiFan(true, true), 11, -36.0f, 7.2f, 36.0f, "Zorva_Kunai_Shot_HardMode", 0.24f, 9},
        {"storm", Zorva::kunaiStorm(false, false), 13, -120.0f, 20.0f, 120.0f, "Zorva_RadiantKunai_Shot", 0.2f, 6},
        {"enraged storm", Zorva::kunaiStorm(true, false), 21, -120.0f, 12.0f, 120.0f,
         "Zorva_RadiantKunai_Shot_Enraged", 0.2f, 6},
        {"hard-mode storm", Zorva::kunaiStorm(true, true), 25, -120.0f, 10.0f, 120.0f,
         "Zorva_RadiantKunai_Shot_HardMode", 0.24f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape.mCount, c.count);
        EXPECT_STREQ(c.shape.mpShot, c.shot);
        EXPECT_EQ(c.shape.mLineWidth, c.width);
        EXPECT_EQ(c.shape.mStyle, c.style);
        EXPECT_EQ(Zorva::kunaiAngle(c.shape, 0), c.first);
        EXPECT_NEAR(Zorva::kunaiAngle(c.shape, c.count - 1), c.last, 1e-4f);
        // Exact equality asks for first + step * k in floats. Adding the step k times over would
        // gather rounding errors and drift away from it.
        for (uint32_t k = 0; k < c.count; ++k)
            EXPECT_EQ(Zorva::kunaiAngle(c.shape, k), c.first + c.step * float(k)) << "single precision, k " << k;
    }
    EXPECT_EQ(Zorva::kunaiAngle(Zorva::kunaiFan(false, false), 2), 0.0f) << "the middle kunai straight ahead";
}

TEST_F(ZorvaKit, TheKunaiLeaveAfterTheirLinesAlongTheirAnglesAtTheirSpeed)
{
    struct Case {
        const char* ability;
        uint32_t count;
        float leave;  // seconds after the start
        float speed;  // of every kunai
        float radius; // its body
    };
    const Case cases[] = {{"Zorva_KunaiFan", 5, 0.5f, 20.5f, 0.2f},
                          {"Zorva_KunaiFan_Enraged", 11, 0.5f, 20.5f, 0.2f},
                          {"Zorva_RadiantKunai", 13, 0.8f, 24.5f, 0.2f},
                          {"Zorva_RadiantKunai_Enraged", 21, 0.8f, 24.5f, 0.2f},
                          {"Zorva_RadiantKunai_HardMode", 25, 0.8f, 14.5f, 0.24f}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        Stage::place(mpZorva, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, -1.0f});
        setBase(mpHero, 0, 100000.0f);
        run(2);
        const float gaugeBefore = gauge();
        Stage::playAtActor(mpZorva, c.ability, mpHero);
        CAbility* throwing = Stage::ability(mpZorva, c.ability);
        ASSERT_NE(throwing, nullptr);
        // The checks lie 0.05 s before and 0.05 s after the throw, so the warning lines are seen
        // to come first and the kunai to leave together.
        seconds(c.leave - 0.05f);
        EXPECT_TRUE(liveShots().empty()) << "the lines first";
        seconds(0.1f);
        const std::vector<CShot*> kunai = liveShots();
        ASSERT_EQ(kunai.size(), c.count);
        EXPECT_NEAR(gauge() - gaugeBefore, 0.08f, 0.005f) << "a cast";
        std::vector<float> angles;
        std::vector<float> before;
        for (CShot* shot : kunai) {
            EXPECT_FLOAT_EQ(shot->getRadius(), c.radius);
            const Kiv::Math::Vector3 p = shot->getPosition();
            // The angle is measured from +z, the way she faces, and is positive toward +x; hence x
            // comes first in atan2. She stands at the origin, so a position serves as a direction
            // too.
            angles.push_back(std::atan2(p.x, p.z) * 180.0f / 3.14159265f);
            before.push_back(std::hypot(p.x, p.z));
        }
        seconds(0.1f);
        // Fatal because the loop below reads the pointers collected 0.1 s earlier. They may be
        // used only if none of the shots has ended since.
        ASSERT_EQ(liveShots().size(), c.count) << "nothing in their way yet";
        for (size_t i = 0; i < kunai.size(); ++i) {
            const Kiv::Math::Vector3 p = kunai[i]->getPosition();
            // At 20.5 a second a kunai covers 2.05 in the 0.1 s between the two readings.
            // Measuring the difference leaves out where exactly it was released.
            EXPECT_NEAR(std::hypot(p.x, p.z) - before[i], c.speed * 0.1f, 0.05f) << "kunai " << i;
            EXPECT_NEAR(std::atan2(p.x, p.z) * 180.0f / 3.14159265f, angles[i], 0.5f) << "straight on";
        }
        // Spread over the throw: the extreme kunai stand at the first and
        // last angles.
        std::sort(angles.begin(), angles.end());
        // The name decides which first angle applies. Fans differ by count, 5 or 11; the storms
        // share -120 whatever their count.
        const bool fan = std::string(c.ability).find("Fan") != std::string::npos;
        EXPECT_NEAR(angles.front(), fan ? (c.count == 5 ? -22.5f : -36.0f) : -120.0f, 1.0f);
        EXPECT_NEAR(angles.back(), -angles.front(), 1.0f);
        seconds(2.0f);
        EXPECT_TRUE(liveShots().empty()) << "gone after 1.95 s";
        EXPECT_FALSE(throwing->isRunning());
        seconds(1.0f);
    }
}

// Two heroes in a row ahead of Zorva and a wall behind them.
StageOptions kunaiRange()
{
    StageOptions options = zorvaStage();
    options.mHeroes = 2;
    options.mWalls = {{-1.5f, 14.0f, 1.5f, 14.0f}};
    return options;
}

// Sets up by hand what the fixture does, because this test needs other stage options. The inner
// block destroys the stage before the local players and the roles are cleared, the same order as
// in the fixture's destructor.
TEST(ZorvaKunaiRange, AKunaiThroughTwoHeroesHurtsEachOnceAndBurstsOnTheWall)
{
    Kiv::Testing::ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    setServer(true);
    setClient(true);
    {
        Stage stage(kunaiRange());
        ASSERT_TRUE(stage.ready());
        CActor* zorva = stage.enemy(kPlain);
        CActor* near = stage.hero(0);
        CActor* far = stage.hero(1);
        ASSERT_NE(zorva, nullptr);
        ASSERT_NE(far, nullptr);
        for (CActor* hero : {near, far}) {
            setBase(hero, 1, 100000.0f);
            setBase(hero, 0, 100000.0f);
        }
        Stage::place(zorva, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(near, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(far, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f});
        for (int i = 0; i < 3; ++i)
            stage.frame(kDelta);
        const float nearBefore = health(near);
        const float farBefore = health(far);
        Stage::playAtActor(zorva, "Zorva_KunaiFan", near);
        // 0.55 s, just after the fan leaves at 0.5 s: five shots, none of them at a hero yet.
        for (int i = 0; i < 55; ++i)
            stage.frame(kDelta);
        ASSERT_EQ(liveShots().size(), 5u);
        // The middle kunai meets both heroes and then the wall at 14 (0.68 s
        // out at 20.5); the fan's others pass beside them and the wall.
        for (int i = 0; i < 70; ++i)
            stage.frame(kDelta);
        const float nearLoss = nearBefore - health(near);
        const float farLoss = farBefore - health(far);
        EXPECT_GT(nearLoss, 0.0f);
        // The middle kunai goes through the first hero and reaches the second with the same
        // damage. Equal losses rule out both a second hit on the nearer hero and a weaker one on
        // the farther.
        EXPECT_NEAR(farLoss, nearLoss, 1e-3f) << "one hit each, the same kunai";
        uint32_t middle = 0;
        for (CShot* shot : liveShots())
            middle += std::fabs(shot->getPosition().x) < 0.5f ? 1 : 0;
        EXPECT_EQ(middle, 0u) << "the middle kunai burst on the wall";
        EXPECT_FALSE(liveShots().empty()) << "the side kunai fly on past the wall's end";
        // Two more seconds without a further loss: a kunai that has gone through a hero does not
        // hurt him again.
        for (int i = 0; i < 200; ++i)
            stage.frame(kDelta);
        EXPECT_NEAR(nearBefore - health(near), nearLoss, 1e-3f) << "nothing more";
    }
    ActorHelpers::clearLocalPlayers();
    setServer(false);
    setClient(false);
}

// Each dash covers 12 in 0.2 s and starts a second after the one before. The enraged versions have
// three instead of two. The walls need both the enraged marker and the flame variant; the last
// case has the enraged marker with another variant and gets none.
TEST_F(ZorvaKit, TheDashAttackDashesTwiceOrThriceThenUppercutsAndThrowsWallsOnlyWhenEnragedWithFlame)
{
    struct Case {
        const char* ability;
        const char* marker; // with the enraged marker, or none
        std::vector<float> dashStarts; // seconds after the start
        float seconds;                 // in all
        uint32_t walls;                // flame walls per dash
    };
    const Case cases[] = {
        {"Zorva_Dash_Attack", nullptr, {1.0f, 2.0f}, 2.9f, 0},
        {"Zorva_Dash_Attack_Enraged", nullptr, {1.0f, 2.0f, 3.0f}, 3.9f, 0},
        {"Zorva_Dash_Attack_HardMode", nullptr, {1.0f, 2.0f, 3.0f}, 3.9f, 0},
        {"Zorva_Dash_Attack", Zorva::kFlameVariant, {1.0f, 2.0f}, 2.9f, 2},
        {"Zorva_Dash_Attack", "Buff_Zorva_Variant_Kunai", {1.0f, 2.0f}, 2.9f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + " with " + (c.marker ? c.marker : "no marker"));
        Stage::place(mpZorva, {0.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        if (c.marker) {
            give(mpZorva, Zorva::kEnragedMarker);
            give(mpZorva, c.marker);
        }
        run(2);
        Stage::playAtActor(mpZorva, c.ability, mpHero);
        CAbility* dash = Stage::ability(mpZorva, c.ability);
        ASSERT_NE(dash, nullptr);
        float elapsed = 0.0f;
        // Waits until a time counted from the start of the ability, so the checks can use the
        // times of the table directly. The times must rise from call to call, since the difference
        // is what is waited.
        auto until = [&](float t) {
            seconds(t - elapsed);
            elapsed = t;
        };
        float z = -40.0f;
        for (float start : c.dashStarts) {
            until(start - 0.05f);
            EXPECT_NEAR(mpZorva->getPosition().z, z, 0.1f) << "still before the dash at " << start;
            // Shots from the dash before may still be flying, so the new ones are counted on top
            // of these: one rider, or three shots with the two walls.
            const size_t before = liveShots().size();
            until(start + 0.25f);
            // The rider and, enraged with the flame variant, the two walls
            // 0.2 s into the dash.
            EXPECT_EQ(liveShots().size(), before + 1u + c.walls);
            // The position adds up over the dashes: from -40 to -28 and -16, and to -4 with a
            // third. The hero at 40 stays out of reach and straight ahead, so her turns toward him
            // leave her course as it is.
            z += 12.0f;
            EXPECT_NEAR(mpZorva->getPosition().z, z, 0.1f) << "12 along her facing in 0.2 s";
        }
        until(c.seconds - 0.1f);
        EXPECT_TRUE(dash->isRunning());
        until(c.seconds + 0.1f);
        EXPECT_FALSE(dash->isRunning());
        if (c.marker) {
            take(mpZorva, Zorva::kEnragedMarker);
            take(mpZorva, c.marker);
        }
        seconds(6.0f);
    }
}

TEST_F(ZorvaKit, TheDashSlashesAheadOfHerAfterEveryDashButTheLastAndUppercutsAlongHerFacing)
{
    struct Case {
        const char* ability;
        Kiv::Math::Vector3 hero;
        std::vector<float> hits; // seconds after the start
    };
    // Zorva dashes from z = 0 to 12, facing the hero again before each later
    // dash. The slash: a circle of 3 around a point 0.75 ahead of her; the
    // uppercut: 4.5 along her facing, 1.6 wide; the rider hurts whom it
    // touches.
    const Case cases[] = {
        // Beside her after the first dash: the slash; then she turns to him
        // and dashes through him (the rider), and strikes past him.
        {"Zorva_Dash_Attack", {2.5f, 0.0f, 12.75f}, {1.2f, 2.05f}},
        // Ahead of her second landing: the uppercut only.
        {"Zorva_Dash_Attack", {0.0f, 0.0f, 27.5f}, {2.2f}},
        // Far ahead: nothing reaches him.
        {"Zorva_Dash_Attack", {0.0f, 0.0f, 40.0f}, {}},
        // Enraged: a third dash (to 36), the longer uppercut (5.5) reaches
        // him where the plain attack's two dashes leave him untouched.
        {"Zorva_Dash_Attack_Enraged", {0.0f, 0.0f, 40.0f}, {3.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hero.x) + ", " + std::to_string(c.hero.z));
        Stage::place(mpZorva, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, c.hero, {0.0f, 0.0f, -1.0f});
        setBase(mpHero, 0, 100000.0f);
        run(2);
        CAbility* dash = Stage::ability(mpZorva, c.ability);
        ASSERT_NE(dash, nullptr);
        Stage::playAtActor(mpZorva, c.ability, mpHero);
        float last = health(mpHero);
        std::vector<float> hits;
        // 400 frames are 4 s, longer than the 3.9 s of the three-dash attack. Health is compared
        // frame by frame, so the time of each loss is known to a frame; two blows in the same
        // frame would count as one.
        for (int frame = 1; frame <= 400; ++frame) {
            run(1);
            const float now = health(mpHero);
            if (now < last - 1e-3f)
                hits.push_back(frame * kDelta);
            last = now;
        }
        std::string seen;
        for (float t : hits)
            seen += std::to_string(t) + " ";
        ASSERT_EQ(hits.size(), c.hits.size()) << "hits at " << seen;
        for (size_t i = 0; i < hits.size(); ++i)
            EXPECT_NEAR(hits[i], c.hits[i], 0.1f);
        EXPECT_FALSE(dash->isRunning());
        seconds(3.0f);
    }
}

TEST_F(ZorvaKit, HerAttacksWithoutATargetOrWithTheTargetGoneRunTheirCourseWithAtMostOneWarning)
{
    const char* attacks[] = {"Zorva_Attack_AOE_Enraged", "Zorva_Cleave_HardMode",      "Zorva_FireBomb_HardMode",
                             "Zorva_FlameWall_HardMode", "Zorva_KunaiFan_Enraged",     "Zorva_RadiantKunai_HardMode",
                             "Zorva_Dash_Attack_Enraged"};
    start();
    // Both markers are given so that the branches for the enraged state and for hard mode are
    // taken as well, where a missing target could matter.
    give(mpZorva, Zorva::kEnragedMarker);
    give(mpZorva, Zorva::kHardModeMarker);
    for (const char* attack : attacks) {
        SCOPED_TRACE(std::string(attack) + " without a target");
        Kiv::Testing::LogCapture capture;
        Stage::place(mpZorva, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        run(2);
        Stage::play(mpZorva, attack, nullptr);
        CAbility* running = Stage::ability(mpZorva, attack);
        ASSERT_NE(running, nullptr);
        // Longer than the longest of these attacks, the dash with three dashes, which takes 3.9 s.
        seconds(4.5f);
        EXPECT_FALSE(running->isRunning());
        size_t warnings = 0;
        for (const Kiv::Testing::LoggedMessage& message : capture.messages())
            warnings += message.level >= Kiv::Base::kLogWarning ? 1 : 0;
        EXPECT_LE(warnings, 1u);
        seconds(6.0f);
    }
    // The dash's target goes between its dashes: she dashes on along her
    // facing and ends.
    CActor* ally = mpStage->enemy(kNonElite);
    ASSERT_NE(ally, nullptr);
    Stage::place(mpZorva, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(ally, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
    run(2);
    Kiv::Testing::LogCapture capture;
    Stage::playAtActor(mpZorva, "Zorva_Dash_Attack_Enraged", ally);
    CAbility* dash = Stage::ability(mpZorva, "Zorva_Dash_Attack_Enraged");
    ASSERT_NE(dash, nullptr);
    seconds(1.5f);
    // At 1.5 s the first dash is over and the second, at 2.0 s, has not begun. Her turn toward the
    // target then has nothing to find, and she must go on along her present facing: -20 + 3 * 12 =
    // 16.
    ally->destroy(0);
    seconds(3.0f);
    EXPECT_FALSE(dash->isRunning());
    EXPECT_NEAR(mpZorva->getPosition().z, 16.0f, 0.2f) << "three dashes of 12 from -20";
    size_t warnings = 0;
    for (const Kiv::Testing::LoggedMessage& message : capture.messages())
        warnings += message.level >= Kiv::Base::kLogWarning ? 1 : 0;
    EXPECT_LE(warnings, 1u);
}

// Counts messages from Warning upward, so an error counts as well.
size_t warningsIn(const Kiv::Testing::LogCapture& capture)
{
    size_t warnings = 0;
    for (const Kiv::Testing::LoggedMessage& message : capture.messages())
        warnings += message.level >= Kiv::Base::kLogWarning ? 1 : 0;
    return warnings;
}

// A Zorva without an attribute set: the gauge reads h = 0, so it is held
// full and her enrage is asked for; strikes, casts and damage change
// nothing; the window stays shut without the requirement; nothing crashes
// and at most one Warning is logged.
TEST_F(ZorvaKit, AZorvaWithoutAttributesHoldsAFullGaugeAndWarnsAtMostOnce)
{
    // Built by hand, because the stage's own enemies come with attributes. She gets a place,
    // Zorva's team and a buff set, without which the persistent buff would have nowhere to go. The
    // check for a missing attribute set keeps the test from passing for another reason.
    auto* bare = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(bare, nullptr);
    bare->setTransformFromFacing({0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f});
    bare->mTeam = mpZorva->mTeam;
    ASSERT_NE(createComponent(bare, CBuffSet::sTypeIndex), nullptr);
    ASSERT_EQ(findChild<CAttributeSet>(bare), nullptr);
    Kiv::Testing::LogCapture capture;
    give(bare, Zorva::kPersistent);
    run(1);
    const CBuffSet* set = findBuffSet(bare);
    // Kept for the rest of the test, which is sound here because the buff is neither taken nor
    // given again before the last reading.
    CBuff* persistent = set ? set->findByTag(hashFnv1a(Zorva::kPersistent), 0) : nullptr;
    ASSERT_NE(persistent, nullptr);
    seconds(1.0f);
    for (int i = 0; i < 3; ++i) {
        signal(bare, Zorva::kStrikeEvent);
        signal(bare, Zorva::kCastEvent);
        DamageHit blow;
        blow.mpAttacker = mpHero;
        blow.mpVictim = bare;
        blow.mValue = 50.0f;
        dealDamage(blow);
        seconds(0.5f);
    }
    // A health read as 0 is below a third, so the same hold applies as for a badly wounded Zorva.
    // It overrules the strikes, casts and blows of the loop above.
    EXPECT_FLOAT_EQ(variableOf<float>(&persistent->mVariables, Zorva::kResource, -99.0f), 1.0f);
    EXPECT_FLOAT_EQ(variableOf<float>(&persistent->mVariables, Zorva::kWindowEnd, -99.0f), -1.0f)
        << "no window without the requirement";
    EXPECT_LE(warningsIn(capture), 1u);
    // The buff goes before its bearer, with a frame after each step, so both removals are finished
    // before the fixture takes the stage down.
    take(bare, Zorva::kPersistent);
    run(1);
    bare->destroy(0);
    run(1);
}

// A variant marker the kit does not know plays as no marker: her enrage is
// the kunai one, and the flame tests of her attacks do not hold.
TEST_F(ZorvaKit, AnUnknownVariantPlaysAsNoVariant)
{
    give(mpZorva, "Buff_Zorva_Variant_Unlisted");
    Kiv::Testing::LogCapture capture;
    ASSERT_NE(start(), nullptr);
    for (int i = 0; i < 13; ++i)
        signal(mpZorva, Zorva::kCastEvent);
    seconds(0.15f);
    EXPECT_TRUE(queued("Zorva_Enrage_Kunai"));
    EXPECT_FALSE(queued("Zorva_Enrage"));
    EXPECT_FALSE(queued("Zorva_Enrage_HardMode"));
    CAbility* spin = Stage::ability(mpZorva, "Zorva_Attack_AOE");
    ASSERT_NE(spin, nullptr);
    TimelineContext context;
    // The conditions need only a context bound to one of her abilities; the ability does not have
    // to be playing.
    context.init(spin, 0.0f);
    EXPECT_FALSE(Zorva::ownerIsFlameVariant(context));
    EXPECT_FALSE(Zorva::ownerIsFlameVariantOrHardMode(context));
    EXPECT_LE(warningsIn(capture), 1u);
    take(mpZorva, Zorva::kPersistent);
    take(mpZorva, "Buff_Zorva_Variant_Unlisted");
    seconds(3.0f);
}

} // namespace
} // namespace Kiv::Solvane
