// The feral rat's, the training dummy's, the GlintCrown's and the
// GrimVelks' units: the element orders their timelines are built in, the
// appenders' record counts, the links, the rat's reach under the run's
// reach modifier and the end of its pursuit, and the ooze shot's flight.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_GrimVelks.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_FeralRat.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GlintCrown.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_TrainingDummy.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

// Runs the enemies' builders without the real timeline elements and compares what they append with
// fixed lists. For each kind a factory is registered that makes a plain element and notes its
// kind's key under the element's address; the fixture then builds an ability, walks its timeline
// and turns the addresses back into kind names. So the order of the elements is checked, not their
// numbers. The remaining tests call the units directly: the appenders, the reach factor, the test
// that ends the pursuit and the two shot builders, the latter on bare shots with a scratch scope
// open on the shot's own arena.
constexpr const char* kKindNames[] = {
    "AB_LockMovement", "AB_LockAbilities", "AB_SetFacingDirection", "AB_ShaderFlash",   "AB_Sound3D",
    "AB_PlayAnimation", "AB_Time",         "AB_Callback",           "AB_ApplyBuff",     "AB_If",
    "AB_Dash",          "AB_DelayUntil",   "AB_QueueAbility",       "AB_ShootProjectile", "AB_CancelBuff",
    "AB_SelectActorsFromFilter", "AB_DealDamage", "AB_LockAnimations", "AB_ShakeMesh", "AB_PlayPfx",
    "AB_ResetDeathSink", "AB_DestroyActor", "AB_CancelAbilities", "AB_ModifyResource", "AB_SpawnActor",
    "AB_ClearSelection", "AB_HideMesh", "AB_ScaleActor", "AB_CustomBuffEvent",
};
// These two kinds are registered by key alone, so kindName spells their names out itself instead
// of finding them by hashing kKindNames.
constexpr uint32_t kAddTargetKey = 0x54948bc0;
constexpr uint32_t kAddOwnerKey = 0x4a8c68cf;

// The kind's key for each element the recorders made, by address. It is global because the
// factories are plain functions with nowhere else to write. An address means something only while
// its element lives, so the fixture empties the map before and after each test; otherwise a later
// element at a reused address could be read as an old one.
std::map<const G::TimelineElement*, uint32_t> gKinds;
// A factory is handed the parameters but not the key it was registered under, so each key gets its
// own instance and carries the key as its template argument. The parameters are ignored, which is
// why null records will do in the appender test.
template <uint32_t Key>
G::TimelineElement* recordKind(const void*)
{
    // Every kind gets the same sort of element; what tells them apart is the entry in gKinds. A
    // failed creation is passed on as null and leaves no entry.
    G::TimelineElement* element = G::createMarkFinishedElement(nullptr);
    if (element)
        gKinds[element] = Key;
    return element;
}

// The way back from key to word: the names are hashed one after another until one matches, and the
// "AB_" in front is cut off, so the key of "AB_Time" gives "Time". A key found nowhere gives "?",
// which stands in no expected list and so shows up in the failure.
std::string kindName(uint32_t key)
{
    for (const char* name : kKindNames)
        if (hashFnv1a(name) == key)
            return name + 3;
    return key == kAddTargetKey ? "AddTargetToSelection" : key == kAddOwnerKey ? "AddOwnerToSelection" : "?";
}

// The index pack turns the name table into one registration per entry, so a new name in the table
// needs no further change here.
template <size_t... I>
void registerRecorders(std::index_sequence<I...>)
{
    // The hashes must be constant expressions, since each one is also the template argument of its
    // recorder.
    constexpr uint32_t keys[] = {hashFnv1a(kKindNames[I])...};
    (G::registerTimelineElement(keys[I], &recordKind<keys[I]>), ...);
    G::registerTimelineElement(kAddTargetKey, &recordKind<kAddTargetKey>);
    G::registerTimelineElement(kAddOwnerKey, &recordKind<kAddOwnerKey>);
}

// Cuts at each single space. Two spaces in a row would give an empty word, so the string literals
// that are joined over several lines need exactly one space at each seam. Empty text gives an
// empty list.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(' ', at);
        // For "If Time" the first space is at 2, so "If" is taken and the search goes on at 3. No
        // further space is found there, so the rest, "Time", is taken and the position jumps to
        // the size, which ends the loop.
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// Gives each test a fresh world with one caster in it and the recorders in place of the real
// element factories.
class EnemyFamiliesTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests may use mpCaster without
    // checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        registerRecorders(std::make_index_sequence<std::size(kKindNames)>());
        gKinds.clear();
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the registries are emptied while mWorld
    // still stands.
    void TearDown() override
    {
        Testing::clearRegistries();
        gKinds.clear();
    }

    std::vector<std::string> built(const G::AbilityDefinitionRecord& record)
    {
        return built(record.mpName, record.mpBuilder);
    }
    // Puts a new ability under the name's hash on the caster, runs the builder on it and reads the
    // result back. If the ability can't be added the list is empty, which matches no expected row.
    std::vector<std::string> built(const char* name, void (*builder)(G::CAbility*))
    {
        G::CAbility* ability = mWorld.addAbility(mpCaster, hashFnv1a(name));
        std::vector<std::string> kinds;
        if (!ability)
            return kinds;
        builder(ability);
        // Follows the top-level chain only; elements inside a branch of an "If" are not listed. An
        // element that no recorder made appears as "?", and the count before the lookup keeps
        // operator[] from adding an entry for it.
        for (G::TimelineElement* e = ability->mTimeline.mpFirst; e; e = e->mpNext)
            kinds.push_back(gKinds.count(e) ? kindName(gKinds[e]) : "?");
        return kinds;
    }

    Testing::ContentWorld mWorld;
    // Set by SetUp; bears the abilities built here and is the owner in the dash shot test.
    G::CActor* mpCaster = nullptr;
};

// 22 kinds, shared by the three spawns. The test without warning and dust removes entries 12 and
// 18 by position, so an element added or moved before those means new positions there too.
constexpr const char* kGrimVelkSpawn =
    "LockMovement LockAbilities ResetDeathSink HideMesh ScaleActor AddOwnerToSelection ApplyBuff ApplyBuff "
    "ApplyBuff ClearSelection Sound3D SpawnActor ApplyBuff ClearSelection Time ScaleActor PlayAnimation Time "
    "PlayPfx Time LockMovement LockAbilities";

TEST_F(EnemyFamiliesTest, TimelinesBuildInTheirFixedOrders)
{
    // Keyed by the record's name. A name entered twice would keep one row only, and the size check
    // below would then fail.
    const std::map<std::string, std::string> expected = {
        {"FeralRat_Attack_Melee",
         "LockMovement LockAbilities SetFacingDirection ShaderFlash Time PlayAnimation Time Dash Time Callback "
         "Sound3D SelectActorsFromFilter Sound3D DealDamage Time LockAbilities LockMovement"},
        {"FeralRat_Attack_Headbutt_Lunge",
         "LockMovement LockAbilities Callback PlayAnimation ShootProjectile Dash Sound3D Time CancelBuff "
         "LockAbilities LockMovement"},
        {"FeralRat_Attack_Headbutt_Pursue",
         "LockMovement LockAbilities SetFacingDirection ApplyBuff PlayAnimation ShaderFlash Time PlayAnimation "
         "ApplyBuff AddTargetToSelection Dash DelayUntil SetFacingDirection QueueAbility LockAbilities LockMovement"},
        // The knockback prologue, then the reaction.
        {"Dummy_Hit_Reaction", "If LockAbilities PlayAnimation Time LockAnimations ShakeMesh If LockAbilities"},
        {"GC_DualSword_Spawn",
         "LockMovement LockAbilities ResetDeathSink PlayAnimation Sound3D PlayPfx LockMovement LockAbilities"},
        {"GC_DualSword_Death",
         "LockMovement LockAbilities PlayAnimation Sound3D PlayPfx DestroyActor LockMovement LockAbilities"},
        {"GC_DualSword_Reboot",
         "ApplyBuff ApplyBuff CancelAbilities LockMovement LockAbilities PlayAnimation Sound3D Time PlayAnimation "
         "Time PlayAnimation Time ModifyResource Time LockMovement LockAbilities"},
        // The marker buff, then five volleys 0.45 s apart.
        {"GC_Attack_Barrage",
         "ApplyBuff ShootProjectile Sound3D SpawnActor ApplyBuff ClearSelection Time ShootProjectile Sound3D "
         "SpawnActor ApplyBuff ClearSelection Time ShootProjectile Sound3D SpawnActor ApplyBuff ClearSelection Time "
         "ShootProjectile Sound3D SpawnActor ApplyBuff ClearSelection Time ShootProjectile Sound3D SpawnActor "
         "ApplyBuff ClearSelection"},
        {"GC_DualSword_Attack_Swipe",
         "LockAbilities LockMovement ApplyBuff SetFacingDirection PlayAnimation Sound3D Time SetFacingDirection Time "
         "ShaderFlash Time Sound3D PlayPfx SelectActorsFromFilter Sound3D DealDamage ClearSelection Time "
         "LockAnimations Time LockMovement LockAbilities"},
        {"GC_DualSword_Attack_DashAttack",
         "LockAbilities LockMovement ApplyBuff SetFacingDirection PlayAnimation Time SetFacingDirection Time Sound3D "
         "PlayPfx ShaderFlash Time Sound3D ShootProjectile Callback Dash Time CancelBuff Sound3D PlayPfx "
         "SelectActorsFromFilter Sound3D DealDamage ClearSelection Time LockAnimations Time LockMovement "
         "LockAbilities"},
        // The spawns differ only in their numbers.
        {"GrimVelk_Spawn_Standard_Normal", kGrimVelkSpawn},
        {"GrimVelk_Spawn_Standard_Medium", kGrimVelkSpawn},
        {"GrimVelk_Spawn_Standard_Powerful", kGrimVelkSpawn},
        {"GracefulDespawn_Frog",
         "LockMovement LockAbilities SetFacingDirection CustomBuffEvent ApplyBuff ApplyBuff Sound3D PlayAnimation "
         "Time ApplyBuff Time DestroyActor LockMovement LockAbilities"},
    };
    // The records of all four units in one list, so that a single loop and a single count cover
    // them.
    std::vector<G::AbilityDefinitionRecord> records(FeralRat::links().mAbilities.begin(),
                                                    FeralRat::links().mAbilities.end());
    records.insert(records.end(), Dummy::links().mAbilities.begin(), Dummy::links().mAbilities.end());
    records.insert(records.end(), GlintCrown::links().mAbilities.begin(), GlintCrown::links().mAbilities.end());
    records.insert(records.end(), GrimVelk::links().mAbilities.begin(), GrimVelk::links().mAbilities.end());
    // Catches a record added to a unit without a row here, which the loop would otherwise report
    // only by its missing name, and a row whose record has gone, which the loop would never visit.
    ASSERT_EQ(records.size(), expected.size());
    for (const G::AbilityDefinitionRecord& record : records) {
        SCOPED_TRACE(record.mpName);
        const auto row = expected.find(record.mpName);
        // Has to be an ASSERT: the next line reads through the iterator.
        ASSERT_NE(row, expected.end());
        EXPECT_EQ(built(record), split(row->second));
    }
}

// A named function because abilityThunk takes the builder as a template argument, so the spawn's
// own arguments must already be bound.
void spawnWithoutWarningOrDust(G::CAbility* ability)
{
    buildGrimVelkSpawn(ability, 0, "", nullptr, 1.0f, 0.4f, 0.9f, 0.0f);
}

TEST_F(EnemyFamiliesTest, AGrimVelkSpawnWithoutWarningOrDustKeepsItsOtherElementsInOrder)
{
    std::vector<std::string> expected = split(kGrimVelkSpawn);
    // The later position goes first. With entry 12 removed before it, the dust would have moved to
    // 17 and this line would remove the "Time" after it.
    expected.erase(expected.begin() + 18); // the dust
    expected.erase(expected.begin() + 12); // the warning
    EXPECT_EQ(built("GrimVelk_Spawn_Standard_Normal", &abilityThunk<&spawnWithoutWarningOrDust>), expected);
}

TEST_F(EnemyFamiliesTest, AppendersRefuseAWrongRecordCount)
{
    using Appender = uint32_t (*)(G::Timeline&, std::span<const void* const>);
    const struct {
        const char* name;
        // appendElements also takes a shape, so its rows wrap it in lambdas; as they capture
        // nothing, they convert to this plain function pointer.
        Appender append;
        // How many records the appender takes, one for each element. The melee's 17 is the length
        // of its row in the order test; the reaction's 7 is one less than its row of 8, whose
        // first "If" belongs to the knockback prologue.
        size_t count;
    } cases[] = {{"melee", &FeralRat::appendMeleeElements, 17},
                 {"lunge", &FeralRat::appendLungeElements, 11},
                 {"pursuit", &FeralRat::appendPursueElements, 16},
                 {"reaction", &Dummy::appendReactionElements, 7},
                 {"spawn", [](G::Timeline& l, std::span<const void* const> r) {
                      return GlintCrown::appendElements(l, GlintCrown::Shape::kSpawn, r);
                  }, 8},
                 {"death", [](G::Timeline& l, std::span<const void* const> r) {
                      return GlintCrown::appendElements(l, GlintCrown::Shape::kDeath, r);
                  }, 8},
                 {"reboot", [](G::Timeline& l, std::span<const void* const> r) {
                      return GlintCrown::appendElements(l, GlintCrown::Shape::kReboot, r);
                  }, 16},
                 {"volley", [](G::Timeline& l, std::span<const void* const> r) {
                      return GlintCrown::appendElements(l, GlintCrown::Shape::kVolley, r);
                  }, 5},
                 {"swipe", [](G::Timeline& l, std::span<const void* const> r) {
                      return GlintCrown::appendElements(l, GlintCrown::Shape::kSwipe, r);
                  }, 22},
                 {"dash attack", [](G::Timeline& l, std::span<const void* const> r) {
                      return GlintCrown::appendElements(l, GlintCrown::Shape::kDashAttack, r);
                  }, 29},
                 {"spawn tail", &GrimVelk::appendSpawnTail, 5},
                 {"despawn", &GrimVelk::appendDespawnElements, 14}};
    // Wanted for its arena alone; nothing is built into its own timeline.
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    G::ScratchArena scope{};
    // Stays open across all the cases. The loop uses EXPECT throughout, since an ASSERT would
    // leave the test with the scope still open.
    G::ScratchArena::open(&scope, &ability->mArena);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G::Timeline list;
        // Null records are enough, as the recorders never read them. The right number of them is
        // answered with that same number.
        EXPECT_EQ(c.append(list, std::vector<const void*>(c.count, nullptr)), c.count);
        G::Timeline refused;
        // One record too many must be refused as a whole: the answer is 0 and the list stays
        // empty, so the count has to be checked before the first element is appended.
        EXPECT_EQ(c.append(refused, std::vector<const void*>(c.count + 1, nullptr)), 0u);
        EXPECT_EQ(refused.mpFirst, nullptr);
    }
    G::ScratchArena::close(&scope);
}

// Needs no world and no recorders. The buffs are looked up after the fold, and the dummy's buff is
// looked up along with the rat's.
TEST(FeralRatUnit, LinksItsRecordsAndFindsItsBuffsAfterTheFold)
{
    const FeralRat::UnitLinks unit = FeralRat::links();
    ASSERT_EQ(unit.mAbilities.size(), 3u);
    ASSERT_EQ(unit.mBuffs.size(), 1u);
    ASSERT_EQ(unit.mShots.size(), 1u);
    G::foldBuffDefinitions();
    EXPECT_TRUE(G::hasBuffDefinition(hashFnv1a(FeralRat::kPursuer)));
    EXPECT_TRUE(G::hasBuffDefinition(hashFnv1a(Dummy::kHitReactionBuff)));
}

TEST_F(EnemyFamiliesTest, TheBitesReachFollowsTheRunsReachModifier)
{
    ASSERT_NE(mWorld.addLevel(), nullptr);
    G::TimelineContext timeline;
    const uint32_t projection = hashFnv1a("kRogueVar_HasActivated_Shimmering_Projection");
    // The third row matters most: at 2 the reach is back at 1.0, so the factor asks for exactly 1
    // and not for any value but zero.
    const struct {
        int32_t value;
        float reach;
    } cases[] = {{0, 1.0f}, {1, 1.1f}, {2, 1.0f}};
    for (const auto& c : cases) {
        mWorld.setLevelInt(projection, c.value);
        EXPECT_FLOAT_EQ(EnemyScaling::rangeFactor(timeline).asFloat(), c.reach) << c.value;
    }
}

// The pursuit holds while the rat's chase runs under the pursuit's own
// movement lock and its target is more than 2.0 away over the ground.
TEST_F(EnemyFamiliesTest, ThePursuitEndsWhenTheRatStopsOrIsCloseNotWhenItsLockHoldsIt)
{
    // One set-up of rat and target with the answer pursuitDone must give; targetAt is measured
    // from the rat at the origin.
    struct Case {
        const char* name;
        bool controller;
        bool chasing;
        bool target;
        Kiv::Math::Vector3 targetAt;
        bool done;
    };
    // The rows at 2.0 and below pin the limit: 1.5 ends the pursuit and so does exactly 2.0. The
    // raised target is about 5.4 away in a straight line (the root of 25 + 4) but 2.0 over the
    // ground, so a test that counted height would wrongly go on.
    const Case cases[] = {
        {"no movement controller", false, false, true, {0.0f, 0.0f, 8.0f}, true},
        {"standing still", true, false, true, {0.0f, 0.0f, 8.0f}, true},
        {"chasing a target far away", true, true, true, {0.0f, 0.0f, 8.0f}, false},
        {"chasing a target 1.5 away", true, true, true, {0.0f, 0.0f, 1.5f}, true},
        {"chasing a target 2.0 away over the ground, high above", true, true, true, {0.0f, 5.0f, 2.0f}, true},
        {"chasing with no target", true, true, false, {0.0f, 0.0f, 8.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each row, so no controller or move order is carried over from the row
        // before. The target is spawned in the row without one too; there the pursuit is just not
        // told of it.
        G::CActor* rat = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        G::CActor* target = mWorld.addActor(0, c.targetAt, 1);
        ASSERT_NE(rat, nullptr);
        ASSERT_NE(target, nullptr);
        G::CAbility* pursuit = mWorld.addAbility(rat, hashFnv1a(FeralRat::kPursue));
        ASSERT_NE(pursuit, nullptr);
        if (c.target)
            pursuit->setTargetActor(G::WeakHandle(target));
        if (c.controller) {
            auto* mover = static_cast<G::MovementController*>(
                G::createComponent(rat, G::CMovementControllerAuthoritative::sTypeIndex));
            ASSERT_NE(mover, nullptr);
            mover->init(nullptr, nullptr, nullptr);
            // Both standing and chasing rows are suspended, so they differ in the move order
            // alone. If a suspended mover counted as a stopped one, the far chase would end at
            // once.
            mover->suspend(); // the pursuit's movement lock
            if (c.chasing) {
                // The ordered point lies beyond each row's target, so the order itself is not what
                // brings the chase to an end.
                const Kiv::Math::Vector3 ahead{0.0f, 0.0f, 20.0f};
                const Kiv::Math::Vector3 facing{0.0f, 0.0f, 1.0f};
                G::sendToChildren(rat, G::kMsgAutoMoveTo, static_cast<G::CActor*>(nullptr), &ahead, &facing, 5.0,
                                  uint32_t(G::kAutoMoveSteer));
                // Without this check an order that was not taken would go unnoticed in the near
                // rows, which expect the pursuit to be over anyway.
                ASSERT_TRUE(mover->hasMovingOrder());
            }
        }
        G::TimelineContext context;
        context.init(pursuit, 0.0f);
        EXPECT_EQ(FeralRat::pursuitDone(context), c.done);
    }
}

// The ooze's arc, high or low, lasts the height value its launch hands it,
// whatever the height of the point it starts from.
TEST_F(EnemyFamiliesTest, AnOozeFliesForItsLaunchsHeightValue)
{
    // The second row changes the start height and the flight, the third only the divisor; the arc
    // must last the flight value in each.
    const struct {
        float startHeight;
        float flight;
        float divisor;
    } cases[] = {{0.0f, 1.0f, 4.5f}, {1.5f, 2.5f, 4.5f}, {0.0f, 1.0f, 6.5f}};
    for (const auto& c : cases) {
        auto* shot = G::componentAs<G::CShot>(G::spawnComponent(G::CShot::sTypeIndex, nullptr));
        ASSERT_NE(shot, nullptr);
        G::ScratchArena scope{};
        G::ScratchArena::open(&scope, &shot->getArena());
        shot->setPosition({0.0f, c.startHeight, 0.0f});
        // Set before the build, because the motion gets its duration there.
        shot->mFlightTime = c.flight;
        GrimVelk::buildOozeShot(shot, nullptr, c.divisor);
        G::ScratchArena::close(&scope);
        // Null for a missing motion as well as for one of another type, so the ASSERT covers both.
        const auto* arc = dynamic_cast<const G::ArcShotMotion*>(shot->getMotion());
        ASSERT_NE(arc, nullptr);
        EXPECT_FLOAT_EQ(arc->mDuration, c.flight) << c.startHeight;
        // The same in each row, and longer than the longest flight of 2.5.
        EXPECT_FLOAT_EQ(shot->mLifetime, 3.0f);
    }
}

// The robot's dash shot rides on its owner; one whose owner is gone when it
// is built gets no motion, and still has its 0.3 s life, its hit and its
// expiry, so it ends where it was launched.
TEST_F(EnemyFamiliesTest, ADashShotWithoutItsOwnerHasNoMotionButStillExpires)
{
    // The second pass leaves mOwner as the shot was spawned with it, which is how an owner that is
    // gone is set up here.
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "owner gone");
        auto* shot = G::componentAs<G::CShot>(G::spawnComponent(G::CShot::sTypeIndex, nullptr));
        ASSERT_NE(shot, nullptr);
        if (owned)
            shot->mOwner = G::WeakHandle(mpCaster);
        G::ScratchArena scope{};
        G::ScratchArena::open(&scope, &shot->getArena());
        GlintCrown::buildDashShot(shot, nullptr);
        G::ScratchArena::close(&scope);
        // Together with the next check: an owned shot has the attached motion, and one without its
        // owner has none at all, not some other motion instead.
        EXPECT_EQ(dynamic_cast<const G::AttachedShotMotion*>(shot->getMotion()) != nullptr, owned);
        EXPECT_EQ(shot->getMotion() != nullptr, owned);
        EXPECT_FLOAT_EQ(shot->mLifetime, 0.3f);
        uint32_t hits = 0, expiries = 0;
        // Each cast adds 1 when it succeeds, so further triggers of other types would not disturb
        // the counts, while a second hit or expiry would fail them.
        for (const G::ShotTrigger* t = shot->getFirstTrigger(); t; t = t->mpNext) {
            hits += dynamic_cast<const G::ShotTrigger_Hit*>(t) != nullptr;
            expiries += dynamic_cast<const G::ShotTrigger_Expire*>(t) != nullptr;
        }
        EXPECT_EQ(hits, 1u);
        EXPECT_EQ(expiries, 1u);
    }
}

} // namespace
} // namespace Kiv::Solvane
