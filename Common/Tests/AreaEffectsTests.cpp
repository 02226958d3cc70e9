// Area effect builders: the spawn and apply blocks they add to a buff's
// operations, with the seven area variables, the duration rules, the damage
// tests and the jitter scale, recorded through the block factories.
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ApplyBuffParams;
using Kiv::Gameplay::BuffSpawnActorParams;

// SetUp writes this into the test record. spec() asks for 12 instead, so a 30 in mFloatParam2
// shows that the record's value was taken over the caller's.
constexpr float kDefaultDamage = 30.0f;
// The record's radius, stored at the kDefaultFollowUp offset. It differs from the 4 in spec() for
// the same reason as the damage, and is looked for in mFloatParam3.
constexpr float kDefaultRadius = 2.5f;

// The factories are plain function pointers with no user argument, so a recorder has no fixture to
// write to and the records live in a function-local static. They outlast a test, which is why
// SetUp clears them.
std::vector<ApplyBuffParams>& applied()
{
    static std::vector<ApplyBuffParams> records;
    return records;
}
std::vector<BuffSpawnActorParams>& spawned()
{
    static std::vector<BuffSpawnActorParams> records;
    return records;
}
// Block names in order of creation. The spawn and apply records go into separate vectors, so this
// list alone shows which of the two was built first.
std::vector<std::string>& created()
{
    static std::vector<std::string> names;
    return names;
}

// Stands in for the real factory. It copies the parameters, so a test can read them after the
// builder has returned, and hands back a plain block so that the operation still has something to
// link and count.
Kiv::Gameplay::BuildingBlock* recordApply(const void* params)
{
    applied().push_back(*static_cast<const ApplyBuffParams*>(params));
    created().push_back("BB_ApplyBuff");
    return Kiv::Gameplay::makeBuffBlock<Kiv::Gameplay::BuildingBlock>(nullptr);
}
Kiv::Gameplay::BuildingBlock* recordSpawn(const void* params)
{
    spawned().push_back(*static_cast<const BuffSpawnActorParams*>(params));
    created().push_back("BB_SpawnActor");
    return Kiv::Gameplay::makeBuffBlock<Kiv::Gameplay::BuildingBlock>(nullptr);
}

using Testing::DesignWorld;

// The host buff adds no operations of its own, so mOperationCount starts at 0 and counts what the
// builders append.
void buildNothing(Kiv::Gameplay::CBuff*) {}
// Carries the same name as kHost below. SetUp folds the definitions before it applies the buff.
Kiv::Gameplay::BuffDefinitionLink gHostLink("Test_AreaHost", &buildNothing);
const Kiv::Gameplay::BuffDescriptor kHost{"Test_AreaHost", 0, 1, 0, 0, {}, 0};

// constant() is the raw 32-bit word, so its bits are reinterpreted, not converted as a number. The
// result means something for constant values alone; a value of the callback kind has to be checked
// through kind() or evaluated.
float floatOf(const Kiv::Gameplay::TypedValue32& value) { return Kiv::Gameplay::ValueWord{value.constant(), 0}.asFloat(); }
// The cast back to signed lets a negative variable such as -12 compare as itself.
int32_t intOf(const Kiv::Gameplay::TypedValue32& value) { return static_cast<int32_t>(value.constant()); }

class AreaEffectsTest : public ::testing::Test {
protected:
    // The order matters: the recorders and the design record must be in place before a builder
    // runs, and the actor needs its buff set and the folded definitions before the host buff can
    // be applied. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // Emptying the registry first leaves the two names registered below as the known ones,
        // whatever an earlier test had registered.
        Kiv::Gameplay::clearBuildingBlockFactories();
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_ApplyBuff"), &recordApply);
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_SpawnActor"), &recordSpawn);
        applied().clear();
        spawned().clear();
        created().clear();

        Kiv::Testing::DesignImage image;
        const uint32_t at = image.record(96);
        // Offsets are relative to the record's start. This name comes back hashed twice in a
        // normal apply: as the buff to apply and as mIntParam4.
        image.text(at + AreaEffectBuffs::AoeLayout::kElementBuff, "Buff_AOE_Test_Zone");
        image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultDamage, kDefaultDamage);
        image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultFollowUp, kDefaultRadius);
        // Binds the record to the name that spec() puts in mpAoe. "*AOE_Missing*" gets no such
        // symbol, which is how the failure tests make the lookup fail.
        image.symbol(at, "AOE", "*AOE_Test*");
        ASSERT_TRUE(image.load());

        mpActor = mWorld.addPlayer();
        // The buff set has to exist by the time findBuffSet is called below, since its result is
        // dereferenced without a check.
        Kiv::Gameplay::createComponent(mpActor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        Kiv::Gameplay::foldBuffDefinitions();
        Kiv::Gameplay::BuffApplyArgs args;
        // The arguments hold a pointer, not a copy; kHost has static storage, so it outlives the
        // buff.
        args.mpDescriptor = &kHost;
        bool made = false;
        mpBuff = Kiv::Gameplay::findBuffSet(mpActor)->applyBuff(made, args);
        ASSERT_NE(mpBuff, nullptr);
        // Opened on the arena of the buff the builders append to. The shot and level logic tests
        // open a scope on their own owner's arena in the same way.
        Kiv::Gameplay::ScratchArena::open(&mScope, &mpBuff->mArena);
    }
    void TearDown() override
    {
        // mWorld is destroyed after TearDown returns, so the scope is closed while the buff that
        // holds the arena still exists.
        Kiv::Gameplay::ScratchArena::close(&mScope);
        // The registry is shared by the whole process; without this the recorders would stay
        // registered for later tests.
        Kiv::Gameplay::clearBuildingBlockFactories();
    }

    // A base spec whose results are easy to tell apart: the lifetime is 3.0 + 0.5 = 3.5, giving 35
    // in tenths, and the size 2.0 gives 20. Damage and radius differ from the record's defaults.
    // Fields not set here keep their initial values, and tests change the ones they are about.
    static AreaEffectSpec spec()
    {
        AreaEffectSpec s{};
        s.mpAoe = "*AOE_Test*";
        s.mSize = 2.0f;
        s.mActiveTime = 3.0f;
        s.mLeadTime = 0.5f;
        s.mDamage = 12.0f;
        s.mRadius = 4.0f;
        return s;
    }

    // Declared first, so it is destroyed last, after the scope. The two pointers below refer to
    // objects made through it and are not freed by the fixture.
    DesignWorld mWorld;
    Kiv::Gameplay::CActor* mpActor = nullptr;
    Kiv::Gameplay::CBuff* mpBuff = nullptr;
    // TearDown closes this one. A test that opens and closes a scope of its own therefore opens
    // this again before it ends.
    Kiv::Gameplay::ScratchArena mScope{};
};

// Runs four builders on one spec, then follows the operation list, which keeps the order of the
// calls, to check the trigger of each form. The recorded parameters are checked afterwards.
TEST_F(AreaEffectsTest, BuffFormsBuildTriggerSpawnAndApply)
{
    AreaEffectSpec s = spec();
    // The two times differ, so exchanging the initial delay and the period would show in the
    // checks below.
    AreaEffects::appendRepeatingSpawn(mpBuff, &s, 1.5f, 4.0f);
    AreaEffects::appendSpawnOnTimeOut(mpBuff, &s);
    AreaEffects::appendSpawnOnCustomEvent(mpBuff, &s, "Event_Burst");
    AreaEffects::appendDelayedSpawnAtBearer(mpBuff, &s, 0.75f);
    // Stops the test here on a wrong count, because the walk below follows mpNext three times
    // without checking it for null.
    ASSERT_EQ(mpBuff->mOperationCount, 4u);
    // Spawn comes before apply in all four forms. The apply targets the selection, and the spawn
    // is what puts the new actor there; the other way round the buff would miss it.
    EXPECT_EQ(created(), (std::vector<std::string>{"BB_SpawnActor", "BB_ApplyBuff", "BB_SpawnActor", "BB_ApplyBuff",
                                                   "BB_SpawnActor", "BB_ApplyBuff", "BB_SpawnActor", "BB_ApplyBuff"}));

    // Triggers in operation order.
    Kiv::Gameplay::BuffScript* operation = mpBuff->mpFirstOperation;
    // The cast doubles as the type check: a trigger of another class gives null, and the ASSERT
    // stops the test before the pointer is used.
    auto* pair = dynamic_cast<Kiv::Gameplay::DelayedRepeatingTrigger*>(operation->mpFirstTrigger);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->mInitialDelay, 1.5f);
    EXPECT_EQ(pair->mPeriod, 4.0f);
    operation = operation->mpNext;
    EXPECT_NE(dynamic_cast<Kiv::Gameplay::OnTimeOutTrigger*>(operation->mpFirstTrigger), nullptr);
    operation = operation->mpNext;
    auto* custom = dynamic_cast<Kiv::Gameplay::CustomEventTrigger*>(operation->mpFirstTrigger);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->mEventHash, hashFnv1a("Event_Burst"));
    operation = operation->mpNext;
    // The delayed form uses the repeating timer class with mode 0, and the delay of 0.75 becomes
    // its interval.
    auto* delayed = dynamic_cast<Kiv::Gameplay::RepeatingTimerTrigger*>(operation->mpFirstTrigger);
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(floatOf(delayed->mInterval), 0.75f);
    EXPECT_EQ(delayed->mMode, 0u);
    ASSERT_EQ(operation->mBlocks.mCount, 2u);

    // The seven variables, the same in every form here.
    for (const ApplyBuffParams& apply : applied()) {
        EXPECT_EQ(apply.mBuff.constant(), hashFnv1a("Buff_AOE_Test_Zone"));
        // Active time plus lead time, 3.0 + 0.5. The buff covers the wait before the effect as
        // well as the effect itself.
        EXPECT_EQ(floatOf(apply.mDuration), 3.5f);
        // Without jitter the scale is a plain constant 1, so reading it with floatOf is valid
        // here; with jitter it would be a callback.
        EXPECT_EQ(floatOf(apply.mDurationScale), 1.0f);
        EXPECT_EQ(intOf(apply.mStacks), 1);
        EXPECT_EQ(apply.mbAddStacks, 1);
        EXPECT_EQ(apply.mTarget, Kiv::Gameplay::kTargetsSelection);
        // The lead time is also passed by itself, so the area buff can tell the wait apart from
        // the 3.5 in total.
        EXPECT_EQ(floatOf(apply.mFloatParam1), 0.5f);
        EXPECT_EQ(floatOf(apply.mFloatParam2), 12.0f);
        EXPECT_EQ(floatOf(apply.mFloatParam3), 4.0f);
        // Integer variables carry tenths: the size 2.0 becomes 20, and on the next line the
        // lifetime 3.5 becomes 35.
        EXPECT_EQ(intOf(apply.mIntParam1), 20);
        EXPECT_EQ(intOf(apply.mIntParam2), 35);
        EXPECT_EQ(apply.mIntParam3.constant(), hashFnv1a("*AOE_Test*"));
        EXPECT_EQ(apply.mIntParam4.constant(), hashFnv1a("Buff_AOE_Test_Zone"));
    }

    // The effect actor and its team and placement by form.
    ASSERT_EQ(spawned().size(), 4u);
    for (const BuffSpawnActorParams& spawn : spawned()) {
        // The apply that follows finds the actor in the selection.
        EXPECT_TRUE(spawn.hasFlag(Kiv::Gameplay::kSpawnAddToActorSet));
        EXPECT_EQ(spawn.mArchetype, AreaEffects::kGenericEffectActor);
        EXPECT_EQ(spawn.mActor.constant(), hashFnv1a("*GenericEffectsLocator*"));
    }
    // The repeating form picks a random point on the nav mesh and gives up the spawn when none is
    // found.
    EXPECT_TRUE(spawned()[0].hasFlag(Kiv::Gameplay::kSpawnRandomOnNavMesh));
    EXPECT_TRUE(spawned()[0].hasFlag(Kiv::Gameplay::kSpawnAbortWhenNavFails));
    // The time-out form places along the bearer's facing at distance 0, which comes down to the
    // bearer's own position.
    EXPECT_EQ(spawned()[1].mPlacement, BuffSpawnActorParams::kPlaceAlongBearerFacing);
    EXPECT_EQ(spawned()[1].mDistance, 0.0f);
    // The delayed form needs the nav mesh and projects onto it within a radius of 0.8.
    EXPECT_TRUE(spawned()[3].hasFlag(Kiv::Gameplay::kSpawnRequireNavMesh));
    EXPECT_TRUE(spawned()[3].hasFlag(Kiv::Gameplay::kSpawnProjectOnNavMesh));
    EXPECT_FLOAT_EQ(spawned()[3].mNavRadius, 0.8f);
    // Position and facing are callbacks instead of constants, so they are worked out when the
    // block reads them and not fixed when the operation is built.
    EXPECT_EQ(spawned()[3].mPosition.kind(), Kiv::Gameplay::kValueCallbackContext);
    EXPECT_EQ(spawned()[3].mFacing.kind(), Kiv::Gameplay::kValueCallbackContext);
}

// Each row overrides the base spec, runs one builder and compares what comes out. The delayed form
// is included because it treats a damage of 0 differently from the repeating one.
TEST_F(AreaEffectsTest, SpecRulesPerForm)
{
    // NaN fails ordinary comparisons, so a plain "less than 1" test in the builder would let it
    // through. The rows that use it guard against that.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Inputs come first, then the choice of builder, then the expected results. intVar1 is the
    // size in tenths and intVar2 the lifetime in tenths.
    struct Case {
        const char* what;
        float activeTime, leadTime, size, damage, radius;
        bool permanent, delayedForm;
        // raisedActive is compared with the caller's own spec after the call: the builder writes
        // the raised time back into the record it was given.
        float raisedActive, duration, damageOut, radiusOut;
        int32_t intVar1, intVar2;
    };
    // Row one: active 0.5 is raised to 1.0, plus lead 2.0 gives 3.0, or 30 tenths. Size 1.25 gives
    // 12.5 tenths and is cut to 12. Damage 0 falls back to 30 when repeating but stays 0 when
    // delayed, where a negative value is needed for the fallback. Radius falls back at 0 and
    // below. A permanent buff gets duration -1, yet intVar2 keeps the tenths of its lifetime, 20.
    const Case cases[] = {
        {"active 0.5 is raised", 0.5f, 2.0f, 1.0f, 5.0f, 1.0f, false, false, 1.0f, 3.0f, 5.0f, 1.0f, 10, 30},
        {"NaN active is raised", nan, 0.0f, 1.0f, 5.0f, 1.0f, false, false, 1.0f, 1.0f, 5.0f, 1.0f, 10, 10},
        {"size 1.25 truncates", 2.0f, 0.0f, 1.25f, 5.0f, 1.0f, false, false, 2.0f, 2.0f, 5.0f, 1.0f, 12, 20},
        {"damage 0, repeating", 2.0f, 0.0f, 1.0f, 0.0f, 1.0f, false, false, 2.0f, 2.0f, kDefaultDamage, 1.0f, 10, 20},
        {"damage 0, delayed", 2.0f, 0.0f, 1.0f, 0.0f, 1.0f, false, true, 2.0f, 2.0f, 0.0f, 1.0f, 10, 20},
        {"damage -1, delayed", 2.0f, 0.0f, 1.0f, -1.0f, 1.0f, false, true, 2.0f, 2.0f, kDefaultDamage, 1.0f, 10, 20},
        {"radius -1", 2.0f, 0.0f, 1.0f, 5.0f, -1.0f, false, false, 2.0f, 2.0f, 5.0f, kDefaultRadius, 10, 20},
        {"radius 0", 2.0f, 0.0f, 1.0f, 5.0f, 0.0f, false, true, 2.0f, 2.0f, 5.0f, kDefaultRadius, 10, 20},
        {"permanent", 2.0f, 0.0f, 1.0f, 5.0f, 1.0f, true, false, 2.0f, -1.0f, 5.0f, 1.0f, 10, 20},
        // 0.3 + 1.8 is 2.1 in single precision, whose tenths truncate to 21;
        // widened to double the sum would give 20.
        {"single precision lifetime", 1.8f, 0.3f, 1.0f, 5.0f, 1.0f, false, false, 1.8f, 2.1f, 5.0f, 1.0f, 10, 21},
        // Tenths that are not a number or do not fit the variable are 0,
        // not whatever the conversion makes of them.
        {"NaN size", 2.0f, 0.0f, nan, 5.0f, 1.0f, false, false, 2.0f, 2.0f, 5.0f, 1.0f, 0, 20},
        {"size beyond the variable", 2.0f, 0.0f, 1e30f, 5.0f, 1.0f, false, false, 2.0f, 2.0f, 5.0f, 1.0f, 0, 20},
        {"negative size truncates toward 0", 2.0f, 0.0f, -1.25f, 5.0f, 1.0f, false, false, 2.0f, 2.0f, 5.0f, 1.0f,
         -12, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lets the count of 1 and the index 0 below refer to this row. The host buff is not reset,
        // so its operations pile up over the rows, and no check here depends on their number.
        applied().clear();
        // A fresh spec for each row, since the builder may have changed the last one.
        AreaEffectSpec s = spec();
        s.mActiveTime = c.activeTime;
        s.mLeadTime = c.leadTime;
        s.mSize = c.size;
        s.mDamage = c.damage;
        s.mRadius = c.radius;
        s.mbPermanent = c.permanent;
        // The delays and periods passed here play no part in the expected values.
        if (c.delayedForm)
            AreaEffects::appendDelayedSpawnAtBearer(mpBuff, &s, 1.0f);
        else
            AreaEffects::appendRepeatingSpawn(mpBuff, &s, 0.0f, 1.0f);
        // An ASSERT leaves the whole test function, so a failure here also skips the rows that
        // follow.
        ASSERT_EQ(applied().size(), 1u);
        const ApplyBuffParams& apply = applied()[0];
        EXPECT_EQ(s.mActiveTime, c.raisedActive);
        // Compared with a tolerance because the duration is a computed sum: 0.3 + 1.8 need not
        // have exactly the bits of the literal 2.1. Damage and radius are passed through unchanged
        // and can be compared exactly.
        EXPECT_FLOAT_EQ(floatOf(apply.mDuration), c.duration);
        EXPECT_EQ(floatOf(apply.mFloatParam2), c.damageOut);
        EXPECT_EQ(floatOf(apply.mFloatParam3), c.radiusOut);
        EXPECT_EQ(intOf(apply.mIntParam1), c.intVar1);
        EXPECT_EQ(intOf(apply.mIntParam2), c.intVar2);
    }
}

// Four builds from one spec that is altered between calls. Jitter stays on throughout, and the
// team fields change to show how a negative team is handled by each form.
TEST_F(AreaEffectsTest, JitterScaleAndTeams)
{
    AreaEffectSpec s = spec();
    s.mbJitter = 1;
    s.mbTeamFromBearer = 1;
    AreaEffects::appendSpawnOnTimeOut(mpBuff, &s);
    s.mbTeamFromBearer = 0;
    // A negative team with the bearer flag off: the time-out form does not inherit and passes team
    // 0.
    s.mTeam = -4;
    AreaEffects::appendSpawnOnTimeOut(mpBuff, &s);
    // The same spec in the delayed form: here a negative team means that the bearer's team is
    // inherited.
    AreaEffects::appendDelayedSpawnAtBearer(mpBuff, &s, 1.0f);
    // A team of 0 or more is passed on as it is, here 3.
    s.mTeam = 3;
    AreaEffects::appendDelayedSpawnAtBearer(mpBuff, &s, 1.0f);
    ASSERT_EQ(applied().size(), 4u);
    ASSERT_EQ(spawned().size(), 4u);
    EXPECT_TRUE(spawned()[0].hasFlag(Kiv::Gameplay::kSpawnInheritTeam));
    EXPECT_FALSE(spawned()[1].hasFlag(Kiv::Gameplay::kSpawnInheritTeam));
    EXPECT_EQ(intOf(spawned()[1].mTeam), 0);
    EXPECT_TRUE(spawned()[2].hasFlag(Kiv::Gameplay::kSpawnInheritTeam));
    EXPECT_EQ(intOf(spawned()[3].mTeam), 3);

    // The scale is drawn each time it is read, within [1, 1.2).
    const Kiv::Gameplay::TypedValue32& scale = applied()[0].mDurationScale;
    // Has to be a callback before it is evaluated: for a constant, both reads below would return
    // the same number.
    ASSERT_EQ(scale.kind(), Kiv::Gameplay::kValueCallbackContext);
    Kiv::Gameplay::EvalContext context;
    context.init(mpBuff);
    // Seeding makes the draws repeatable. Two reads in a row must differ, which rules out a stored
    // value, and seeding again with 7 must bring back the first, which shows that the number comes
    // from std::rand.
    std::srand(7);
    const float first = Kiv::Gameplay::evaluateFloat(scale, context, nullptr);
    const float second = Kiv::Gameplay::evaluateFloat(scale, context, nullptr);
    std::srand(7);
    EXPECT_EQ(Kiv::Gameplay::evaluateFloat(scale, context, nullptr), first);
    EXPECT_NE(first, second);
    for (float value : {first, second}) {
        EXPECT_GE(value, 1.0f);
        // The upper bound is exclusive, so a draw may come close to 1.2 but not reach it.
        EXPECT_LT(value, 1.2f);
    }
}

// The ability side returns a list of timeline elements instead of appending to a buff, so this
// test uses the real element factory and reads the parameters out of the element.
TEST_F(AreaEffectsTest, PreSpawnElementForAbilities)
{
    Kiv::Gameplay::clearTimelineElementFactories();
    // The element keeps its parameters in mParams. The static_cast further down depends on this
    // registration producing an AB_ApplyBuff.
    Kiv::Gameplay::registerTimelineElement(
        Kiv::Gameplay::AB_ApplyBuff::kHash,
        &Kiv::Gameplay::makeTimelineElement<Kiv::Gameplay::AB_ApplyBuff, ApplyBuffParams>);
    // The expected buff and duration depend on whether there is a pre-spawn delay. scaleIsCallback
    // tells whether jitter reached the duration scale.
    struct Case {
        const char* what;
        float preSpawn;
        bool jitter, permanent;
        const char* buff;
        float duration;
        bool scaleIsCallback;
    };
    // Without a delay the area buff itself is applied for 3.0 + 0.5 = 3.5, even when the spec says
    // permanent. With a delay of 1.25 the pre-spawn buff is applied for exactly that long, and
    // jitter is dropped, since a stretched wait would no longer match the delay.
    const Case cases[] = {
        {"area buff", 0.0f, false, false, "Buff_AOE_Test_Zone", 3.5f, false},
        {"area buff, jitter", 0.0f, true, false, "Buff_AOE_Test_Zone", 3.5f, true},
        {"permanent is not read", 0.0f, false, true, "Buff_AOE_Test_Zone", 3.5f, false},
        {"pre-spawn, no jitter", 1.25f, true, false, "Buff_AreaEffect_PreSpawn", 1.25f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AreaEffectSpec s = spec();
        s.mPreSpawnDelay = c.preSpawn;
        s.mbJitter = c.jitter;
        s.mbPermanent = c.permanent;
        Kiv::Gameplay::TimelineElementList list = AreaEffects::spawnPreSpawn(&s);
        ASSERT_EQ(list.mCount, 1u);
        const ApplyBuffParams& apply = static_cast<Kiv::Gameplay::AB_ApplyBuff*>(list.mpFirst)->mParams;
        EXPECT_EQ(apply.mBuff.constant(), hashFnv1a(c.buff));
        EXPECT_EQ(floatOf(apply.mDuration), c.duration);
        // Compares kinds instead of values, because the word of a callback is not a float.
        EXPECT_EQ(apply.mDurationScale.kind() == Kiv::Gameplay::kValueCallbackContext, c.scaleIsCallback);
        EXPECT_EQ(apply.mTarget, Kiv::Gameplay::kTargetsSelection);
        // The area variables travel with the pre-spawn buff too.
        EXPECT_EQ(intOf(apply.mIntParam2), 35);
        EXPECT_EQ(apply.mIntParam4.constant(), hashFnv1a("Buff_AOE_Test_Zone"));
        // The list is handed to a local timeline and cleared there, so the element does not
        // outlast its row.
        Kiv::Gameplay::Timeline owner;
        owner.append(list.mpFirst);
        owner.clear();
    }
    AreaEffectSpec missing = spec();
    missing.mpAoe = "*AOE_Missing*";
    // Failure is an empty list, not a null pointer, so a caller can test mCount in either case.
    EXPECT_EQ(AreaEffects::spawnPreSpawn(&missing).mCount, 0u);
    EXPECT_EQ(AreaEffects::spawnPreSpawn(nullptr).mCount, 0u);
    // The fixture's TearDown clears the building blocks but not this registry, so the test does it
    // itself.
    Kiv::Gameplay::clearTimelineElementFactories();
}

// Writes to the same two lists as the buff recorder, so the shot test can check order and
// parameters in the same way. The block it returns is a shot block.
Kiv::Gameplay::ShotBlock* recordShotApply(const void* params)
{
    applied().push_back(*static_cast<const ApplyBuffParams*>(params));
    created().push_back("SB_ApplyBuff");
    return Kiv::Gameplay::makeShotBlock<Kiv::Gameplay::ShotBlock>(nullptr);
}
// Shot spawns have their own parameter type and so their own list. SetUp does not clear it; the
// test that uses it does.
std::vector<Kiv::Gameplay::ShotSpawnActorParams>& shotSpawns()
{
    static std::vector<Kiv::Gameplay::ShotSpawnActorParams> records;
    return records;
}
Kiv::Gameplay::ShotBlock* recordShotSpawn(const void* params)
{
    shotSpawns().push_back(*static_cast<const Kiv::Gameplay::ShotSpawnActorParams*>(params));
    created().push_back("SB_SpawnActor");
    return Kiv::Gameplay::makeShotBlock<Kiv::Gameplay::ShotBlock>(nullptr);
}

// Builds the on-end form and the interval form on one shot, then two calls that must fail, and
// checks that the failed ones left nothing behind.
TEST_F(AreaEffectsTest, ShotFormsSpawnWhereTheShotIs)
{
    Kiv::Gameplay::ShotBlockRegistry::clear();
    Kiv::Gameplay::ShotBlockRegistry::registerFactory(hashFnv1a("SB_ApplyBuff"), &recordShotApply);
    Kiv::Gameplay::ShotBlockRegistry::registerFactory(hashFnv1a("SB_SpawnActor"), &recordShotSpawn);
    shotSpawns().clear();
    // Created without an owner; the builders get the shot itself and need no actor around it.
    auto* shot = Kiv::Gameplay::componentAs<Kiv::Gameplay::CShot>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    Kiv::Gameplay::ScratchArena shotScope{};
    // From here until the close near the end, the shot's arena is the one in use, since the blocks
    // now belong to the shot.
    Kiv::Gameplay::ScratchArena::open(&shotScope, &shot->getArena());

    AreaEffectSpec s = spec();
    // Damage 0 separates the two forms: the first takes the record's 30 and the second keeps 0.
    s.mDamage = 0.0f;
    s.mbPermanent = 1;
    // A negative team makes the shot's effect inherit its team; the second build passes 2 instead.
    s.mTeam = -1;
    EXPECT_NE(ShotList::appendSpawnAndBuffOnEnd(shot, &s), nullptr);
    s.mTeam = 2;
    s.mbPermanent = 0;
    EXPECT_NE(ShotList::appendSpawnAndBuff(shot, &s, 0.5f), nullptr);
    // The record is looked up by name, so changing the name is enough to make the call fail. The
    // next call fails on its null shot.
    s.mpAoe = "*AOE_Missing*";
    EXPECT_EQ(ShotList::appendSpawnAndBuff(shot, &s, 0.5f), nullptr);
    EXPECT_EQ(ShotList::appendSpawnAndBuff(nullptr, &s, 0.5f), nullptr);

    EXPECT_EQ(created(), (std::vector<std::string>{"SB_SpawnActor", "SB_ApplyBuff", "SB_SpawnActor", "SB_ApplyBuff"}));
    // Triggers are linked in call order: the stop trigger of the on-end form, then the periodic
    // one.
    Kiv::Gameplay::ShotTrigger* first = shot->getFirstTrigger();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<Kiv::Gameplay::ShotTrigger_Stop*>(first), nullptr);
    auto* periodic = dynamic_cast<Kiv::Gameplay::ShotTrigger_Periodic*>(first->mpNext);
    ASSERT_NE(periodic, nullptr);
    EXPECT_EQ(periodic->mPeriod, 0.5f);
    // A third trigger would mean that one of the failed calls had added its trigger before
    // noticing the failure.
    EXPECT_EQ(periodic->mpNext, nullptr);

    ASSERT_EQ(applied().size(), 2u);
    // Damage 0: the record's default on end, 0 on the interval.
    EXPECT_EQ(floatOf(applied()[0].mFloatParam2), kDefaultDamage);
    EXPECT_EQ(floatOf(applied()[1].mFloatParam2), 0.0f);
    // Permanent gives -1 in the first build; the second has the flag cleared and lasts 3.0 + 0.5.
    EXPECT_EQ(floatOf(applied()[0].mDuration), -1.0f);
    EXPECT_EQ(floatOf(applied()[1].mDuration), 3.5f);
    // Shot blocks have their own target constant, distinct from the kTargetsSelection used by
    // buffs.
    EXPECT_EQ(applied()[0].mTarget, Kiv::Gameplay::kShotTargetSelection);
    ASSERT_EQ(shotSpawns().size(), 2u);
    EXPECT_TRUE(shotSpawns()[0].hasFlag(Kiv::Gameplay::kSpawnInheritTeam));
    EXPECT_TRUE(shotSpawns()[0].hasFlag(Kiv::Gameplay::kSpawnAddToActorSet));
    EXPECT_TRUE(shotSpawns()[1].hasFlag(Kiv::Gameplay::kSpawnAddToActorSet));
    EXPECT_TRUE(shotSpawns()[0].hasFlag(Kiv::Gameplay::kSpawnSnapToNavMesh));
    EXPECT_TRUE(shotSpawns()[0].hasFlag(Kiv::Gameplay::kSpawnRequireNavMesh));
    EXPECT_EQ(shotSpawns()[0].mbAtGroundHeight, 1);
    EXPECT_EQ(intOf(shotSpawns()[1].mTeam), 2);
    EXPECT_TRUE(shotSpawns()[1].hasFlag(Kiv::Gameplay::kSpawnProjectOnNavMesh));
    EXPECT_FLOAT_EQ(shotSpawns()[1].mNavRadius, 0.8f);

    // The facing callback: the shot's direction normalised, else the default.
    Kiv::Gameplay::ShotContext context;
    context.init(shot, 0.0f);
    const Kiv::Math::Vector3 facing = AreaEffects::shotDirection(context);
    // The squared length is 1 exactly when the vector has unit length, so no square root is
    // needed.
    EXPECT_FLOAT_EQ(facing.x * facing.x + facing.y * facing.y + facing.z * facing.z, 1.0f);
    // This context is never initialised with a shot, which leads to the default direction, whose x
    // is 1.
    Kiv::Gameplay::ShotContext noShot;
    EXPECT_EQ(AreaEffects::shotDirection(noShot).x, 1.0f);

    // The shot's scope ends and the fixture's is opened again, so that the close in TearDown has
    // an open scope to match.
    Kiv::Gameplay::ScratchArena::close(&shotScope);
    Kiv::Gameplay::ScratchArena::open(&mScope, &mpBuff->mArena);
    Kiv::Gameplay::ShotBlockRegistry::clear();
}

// A failed build must leave no operation at all, not an empty one, and a lookup that fails has to
// be logged.
TEST_F(AreaEffectsTest, MissingRecordOrInputsBuildNothing)
{
    // Must exist before the builder runs in order to catch its message.
    Kiv::Testing::LogCapture log;
    AreaEffectSpec s = spec();
    s.mpAoe = "*AOE_Missing*";
    AreaEffects::appendSpawnOnTimeOut(mpBuff, &s);
    EXPECT_EQ(mpBuff->mOperationCount, 0u);
    EXPECT_TRUE(created().empty());
    EXPECT_NE(log.contains("*AOE_Missing*"), false);

    // Null area name, null buff and null spec, spread over three different builders.
    s.mpAoe = nullptr;
    AreaEffects::appendRepeatingSpawn(mpBuff, &s, 1.0f, 1.0f);
    AreaEffects::appendSpawnOnCustomEvent(nullptr, &s, "Event");
    AreaEffects::appendDelayedSpawnAtBearer(mpBuff, nullptr, 1.0f);
    EXPECT_EQ(mpBuff->mOperationCount, 0u);

    // An unknown block name leaves that block out and keeps the other.
    Kiv::Gameplay::clearBuildingBlockFactories();
    Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_ApplyBuff"), &recordApply);
    // Restores the area name that was set to null above; otherwise the build would fail for that
    // reason and not because of the block.
    s = spec();
    AreaEffects::appendSpawnOnTimeOut(mpBuff, &s);
    EXPECT_EQ(created(), (std::vector<std::string>{"BB_ApplyBuff"}));
    // The operation is kept with its trigger and the one block that could be made.
    EXPECT_EQ(mpBuff->mpLastOperation->mBlocks.mCount, 1u);
}

// lobIntoArea draws its random additions, writes them into the caller's spec, and returns three
// elements: the area's own list, the shot and the clearing of the selection.
TEST_F(AreaEffectsTest, LobDrawsItsAdditionsAndShootsAtTheSelection)
{
    namespace G = Kiv::Gameplay;
    G::clearTimelineElementFactories();
    // All four element types have to be registered, including AB_BehaviorList, which wraps the
    // area's elements in an inner list.
    G::registerTimelineElement(G::AB_ApplyBuff::kHash, &G::makeTimelineElement<G::AB_ApplyBuff, ApplyBuffParams>);
    G::registerTimelineElement(G::AB_BehaviorList::kHash,
                               &G::makeTimelineElement<G::AB_BehaviorList, G::TimelineElementList>);
    G::registerTimelineElement(G::AB_ShootProjectile::kHash,
                               &G::makeTimelineElement<G::AB_ShootProjectile, G::ShootProjectileParams>);
    G::registerTimelineElement(G::AB_ClearSelection::kHash, &G::makeTimelineElement<G::AB_ClearSelection>);
    std::srand(11);
    // Rehearses the two draws with the seed used later. Dividing by 2^31 scales them to between 0
    // and 1. The order counts: the first draw goes to the lead time, the second to the active
    // time.
    const float r1 = static_cast<float>(std::rand()) / 2147483648.0f;
    const float r2 = static_cast<float>(std::rand()) / 2147483648.0f;
    struct Case {
        const char* what;
        float preSpawn, preSpawnAdd, expectedPreSpawn;
        const char* buff;
    };
    const Case cases[] = {
        {"no pre-spawn", 0.0f, 0.0f, 0.0f, "Buff_AOE_Test_Zone"},
        {"a negative delay counts as 0", -3.0f, 0.5f, 0.5f, "Buff_AreaEffect_PreSpawn"},
        {"added to a delay", 1.0f, 0.5f, 1.5f, "Buff_AreaEffect_PreSpawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AreaEffectSpec s = spec();
        s.mPreSpawnDelay = c.preSpawn;
        // Seeded again right before the call, so that each row draws the same r1 and r2.
        std::srand(11);
        // The numbers after the spec are the ranges of the active and lead times, the fixed part
        // of the lead time, the pre-spawn addition and the size addition.
        G::TimelineElementList list = AreaEffects::lobIntoArea(0x5407, 0x7e3a, &s, 2.0f, 1.0f, 0.25f,
                                                               c.preSpawnAdd, 0.5f);
        // The caller's record holds the additions.
        EXPECT_EQ(s.mLeadTime, 0.5f + (0.25f + 1.0f * r1));
        EXPECT_EQ(s.mActiveTime, 3.0f + 2.0f * r2);
        EXPECT_EQ(s.mSize, 2.5f);
        // A negative delay is raised to 0 before the addition: -3 with 0.5 gives 0.5, not -2.5,
        // and 1 with 0.5 gives 1.5.
        EXPECT_EQ(s.mPreSpawnDelay, c.expectedPreSpawn);
        ASSERT_EQ(list.mCount, 3u);
        auto* area = dynamic_cast<G::AB_BehaviorList*>(list.mpFirst);
        ASSERT_NE(area, nullptr);
        auto* shoot = dynamic_cast<G::AB_ShootProjectile*>(list.mpFirst->mpNext);
        ASSERT_NE(shoot, nullptr);
        EXPECT_NE(dynamic_cast<G::AB_ClearSelection*>(list.mpLast), nullptr);
        const G::ShootProjectileParams& p = shoot->mParams;
        EXPECT_EQ(p.mShot.constant(), 0x5407u);
        EXPECT_EQ(p.mLaunchLocator.constant(), 0x7e3au);
        EXPECT_EQ(p.mAimMode, G::ShootProjectileParams::kAimAtSelectedPositions);
        // The size after its addition, 2.0 + 0.5, so the shots spread over the enlarged area.
        EXPECT_EQ(floatOf(p.mRadius), 2.5f);
        // Despite its name this field receives a time, the pre-spawn delay plus the lead time,
        // both taken after the additions.
        EXPECT_EQ(floatOf(p.mHeight), s.mPreSpawnDelay + s.mLeadTime);
        // The area's apply sits inside the behavior list, one level below the elements checked
        // above.
        const auto* inner = dynamic_cast<G::AB_ApplyBuff*>(area->mList.mpFirst);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->mParams.mBuff.constant(), hashFnv1a(c.buff));
        G::Timeline owner;
        owner.append(list.mpFirst);
        owner.clear();
    }
    AreaEffectSpec missing = spec();
    missing.mpAoe = "*AOE_Missing*";
    EXPECT_EQ(AreaEffects::lobIntoArea(1, 2, &missing, 0, 0, 0, 0, 0).mCount, 0u);
    EXPECT_EQ(AreaEffects::lobIntoArea(1, 2, nullptr, 0, 0, 0, 0, 0).mCount, 0u);
    G::clearTimelineElementFactories();
}

// The choice runs in a fixed order: a name of the spec's own wins over everything, then a
// pre-spawn delay selects OnTimeout even with jitter on, then jitter, and otherwise OnApply. The
// friendly flag picks between the two families.
TEST_F(AreaEffectsTest, SpawnBeneathBuffIsChosenByTheFlags)
{
    struct Case {
        const char* buffName;
        float preSpawn;
        bool friendly, jitter;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, 0.0f, true, false, "Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnApply"},
        {"", 0.0f, true, true, "Buff_AreaEffect_SpawnBeneathBearer_Friendly_Jitter"},
        {nullptr, 1.0f, true, true, "Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnTimeout"},
        {nullptr, 0.0f, false, false, "Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnApply"},
        {nullptr, 0.0f, false, true, "Buff_AreaEffect_SpawnBeneathBearer_Neutral_Jitter"},
        {nullptr, 2.0f, false, false, "Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnTimeout"},
        {"Buff_Own", 2.0f, false, true, "Buff_Own"},
    };
    for (const Case& c : cases) {
        AreaEffectSpec s = spec();
        s.mpBuffName = c.buffName;
        s.mPreSpawnDelay = c.preSpawn;
        // Compares the text; an equal pointer is not required.
        EXPECT_STREQ(AreaEffects::spawnBeneathBuffName(s, c.friendly, c.jitter), c.expected);
    }
}

// Uses the real level logic blocks and follows the callback list: a custom node that selects the
// tracked actors and then buffs them, and for the scheduled form a timer that raises the event.
TEST_F(AreaEffectsTest, SpawnBeneathTrackedBuildsItsNodes)
{
    namespace G = Kiv::Gameplay;
    G::LevelLogicBlockRegistry::clear();
    G::LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_SelectTrackedActors"),
                                                &G::makeLevelLogicBlock<G::LB_SelectTrackedActors, G::ActorNameFilter>);
    G::LevelLogicBlockRegistry::registerFactory(hashFnv1a("LB_ApplyBuff"),
                                                &G::makeLevelLogicBlock<G::LB_ApplyBuff, ApplyBuffParams>);
    G::LevelLogicBlockRegistry::registerFactory(
        hashFnv1a("LB_TriggerCustomEvent"), &G::makeLevelLogicBlock<G::LB_TriggerCustomEvent, G::CustomLevelEventParams>);
    auto* level = G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr));
    // Created under the level, which is the one component freed at the end.
    auto* logic = G::componentAs<G::CLevelLogic>(G::spawnComponent(G::CLevelLogic::sTypeIndex, level));
    ASSERT_TRUE(level && logic);
    G::ScratchArena logicScope{};
    G::ScratchArena::open(&logicScope, logic->getArena());

    AreaEffectSpec s = spec();
    // The spec's jitter is separate from the last argument of the call. Here the spec has it and
    // the argument is false, so the OnApply buff is chosen while the duration scale is still
    // drawn.
    s.mbJitter = 1;
    s.mDamage = 0.0f;
    auto* apply = dynamic_cast<G::LB_ApplyBuff*>(
        AreaEffects::appendSpawnBeneathTracked(logic, &s, "Tracked_Adds", true, false));
    ASSERT_NE(apply, nullptr);
    auto* node = dynamic_cast<G::LevelLogicCallback_Custom*>(logic->firstCallback());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mEventHash, AreaEffects::kSpawnBeneathEvent);
    ASSERT_EQ(node->mBlocks.mCount, 2u);
    auto* select = dynamic_cast<G::LB_SelectTrackedActors*>(node->mBlocks.mpFirst);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->mParams.mNameHash, hashFnv1a("Tracked_Adds"));
    // The builder returns the node's last block, the apply, which has to follow the selection it
    // targets.
    EXPECT_EQ(node->mBlocks.mpLast, apply);
    const ApplyBuffParams& p = apply->mParams;
    EXPECT_EQ(p.mBuff.constant(), hashFnv1a("Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnApply"));
    EXPECT_EQ(p.mTarget, G::kLevelTargetSelection);
    // The duration of the carrier buff, not of the area, which stays at 35 tenths in mIntParam2.
    // With no pre-spawn delay it is 2; with one, as in the scheduled case below, it is the delay
    // itself.
    EXPECT_EQ(floatOf(p.mDuration), 2.0f);
    EXPECT_EQ(p.mDurationScale.kind(), G::kValueCallbackContext);
    EXPECT_EQ(floatOf(p.mFloatParam2), kDefaultDamage);
    EXPECT_EQ(intOf(p.mIntParam2), 35);
    EXPECT_EQ(p.mIntParam4.constant(), hashFnv1a("Buff_AOE_Test_Zone"));
    // The jitter scale read in the run lies in [1, 1.2).
    auto run = std::make_unique<G::LevelLogicRunContext>();
    const float scale = G::evaluateFloat(p.mDurationScale, *run);
    EXPECT_GE(scale, 1.0f);
    EXPECT_LT(scale, 1.2f);

    // Scheduled: a second custom node for a copy, and a timer raising the
    // event after the delay; the caller's record keeps its own values.
    AreaEffectSpec later = spec();
    later.mPreSpawnDelay = 1.5f;
    // Below the minimum of 1, so the builder has to raise it. Because it works on a copy, this
    // record still reads 0.5 afterwards.
    later.mActiveTime = 0.5f;
    auto* raise = dynamic_cast<G::LB_TriggerCustomEvent*>(
        AreaEffects::scheduleSpawnBeneathTracked(logic, &later, "Tracked_Adds", false, true, 4.0f));
    ASSERT_NE(raise, nullptr);
    EXPECT_EQ(later.mActiveTime, 0.5f);
    // The timer's block raises the event that the custom nodes are built for, and does not
    // broadcast it.
    EXPECT_EQ(raise->mParams.mEvent.constant(), AreaEffects::kSpawnBeneathEvent);
    EXPECT_EQ(raise->mParams.mbBroadcast, 0);
    // One custom node from the first call, then a custom node and a timer from the second.
    ASSERT_EQ(logic->callbackCount(), 3u);
    auto* second = dynamic_cast<G::LevelLogicCallback_Custom*>(node->mpNext);
    ASSERT_NE(second, nullptr);
    auto* laterApply = dynamic_cast<G::LB_ApplyBuff*>(second->mBlocks.mpLast);
    ASSERT_NE(laterApply, nullptr);
    EXPECT_EQ(laterApply->mParams.mBuff.constant(), hashFnv1a("Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnTimeout"));
    EXPECT_EQ(floatOf(laterApply->mParams.mDuration), 1.5f);
    auto* timer = dynamic_cast<G::LevelLogicCallback_Timer*>(second->mpNext);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(floatOf(timer->mInterval), 4.0f);
    // No start event is set and none is required, so the timer does not wait for one.
    EXPECT_EQ(timer->mStartHash, 0u);
    EXPECT_EQ(timer->mbStartOnEventOnly, 0);
    EXPECT_EQ(timer->mBlocks.mpFirst, raise);

    // A missing record or logic builds nothing.
    AreaEffectSpec missing = spec();
    missing.mpAoe = "*AOE_Missing*";
    EXPECT_EQ(AreaEffects::appendSpawnBeneathTracked(logic, &missing, "Tracked_Adds", true, false), nullptr);
    EXPECT_EQ(AreaEffects::appendSpawnBeneathTracked(nullptr, &s, "Tracked_Adds", true, false), nullptr);
    EXPECT_EQ(AreaEffects::scheduleSpawnBeneathTracked(logic, nullptr, "Tracked_Adds", true, false, 1.0f), nullptr);
    // The count is still 3, so none of the failed calls left a node behind.
    EXPECT_EQ(logic->callbackCount(), 3u);

    // Closed before the level is freed, while the logic whose arena it uses still exists. The
    // fixture's scope is then reopened for TearDown.
    G::ScratchArena::close(&logicScope);
    G::ScratchArena::open(&mScope, &mpBuff->mArena);
    G::freeComponentNow(level);
    G::LevelLogicBlockRegistry::clear();
}

} // namespace
} // namespace Kiv::Solvane
