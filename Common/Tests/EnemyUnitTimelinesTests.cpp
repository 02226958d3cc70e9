// The Nibbot, rat, GrimVelk axe and crossbow and super soldier units: the
// timelines their builders make (every element with its record, against a
// golden file; KIV_WRITE_GOLDEN=1 writes it anew), the variants that must
// build alike or differ in one value, the draws made while building, the
// shielded spawn's team test, the self-destruct variants under the Mice
// portal, and the shots' set-ups.
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Crossbow.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Mace.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Polearm.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_SuperSoldier.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/TimelineKindRecorder.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/DesignImage.h"
#include "Testing/SourceTree.h"
#include "Testing/SeededDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;
namespace Kinds = Kiv::Testing::TimelineKinds;

using Kiv::Testing::seededDraw;

// Gives the tests a fresh content world with one caster, a seeded random source and the two zone
// records the builders look up. The tests go through two helpers: build runs an ability's builder
// and returns its timeline as text lines, and shot runs a shot's builder on a bare shot component.
// The random source, the registries and the recorders are shared by the process, so SetUp installs
// them and TearDown takes them away again.
class EnemyUnitTimelinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp and gtest then skips the test body, so the bodies can
        // use mpCaster without testing it. TearDown still runs.
        ASSERT_TRUE(mWorld.ready());
        Kinds::registerRecorders();
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
        // Seeding anew for each test fixes the sequence of draws, so a test that builds the same
        // definitions in the same order gets the same drawn values. The golden file relies on
        // this: a row moved or inserted in its table can shift the draws of the rows after it.
        Kiv::Testing::seedDraws(0x5eed);
        Kiv::Base::setRandomSource(&seededDraw);
        // The rats' toxin zone, as the shipped data has it.
        Kiv::Testing::DesignImage image;
        // A record is filled field by field at its offset and then published under its symbol. The
        // image is loaded once, after both records are complete.
        const uint32_t at = image.record(96);
        image.text(at + AreaEffectBuffs::AoeLayout::kElementBuff, "Buff_AOE_Rat_Toxin_Zone_Default");
        image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultDamage, 5.0f);
        image.symbol(at, "AOE", "*AOE_Rat_Toxin_Zone_Default*");
        // The second zone has the same layout as the first and differs in its buff and its damage,
        // 6 instead of 5.
        const uint32_t ooze = image.record(96);
        image.text(ooze + AreaEffectBuffs::AoeLayout::kElementBuff, "Buff_AOE_Ooze_Zone_Expanding");
        image.f32(ooze + AreaEffectBuffs::AoeLayout::kDefaultDamage, 6.0f);
        image.symbol(ooze, "AOE", "*AOE_Ooze_Zone_Expanding*");
        ASSERT_TRUE(image.load());
    }
    void TearDown() override
    {
        // The source is a process-wide function pointer. Resetting it keeps later tests that do
        // not use this fixture from drawing out of this sequence.
        Kiv::Base::setRandomSource(nullptr);
        Testing::clearRegistries();
        Kinds::forget();
    }

    // Compares by content, not by pointer, and returns the first match, or null when the table has
    // no such name. The names must not be null, since a std::string is made from each one passed.
    // The result points into the table, so it lives as long as the table does.
    static const G::AbilityDefinitionRecord* find(std::span<const G::AbilityDefinitionRecord> table, const char* name)
    {
        for (const G::AbilityDefinitionRecord& record : table)
            if (std::string(record.mpName) == name)
                return &record;
        return nullptr;
    }

    // Gives an empty list when the name is not in the table or the world adds no ability, so a
    // missing definition shows as a wrong count and not as a crash. Two missing definitions would
    // compare equal, so a test that compares builds needs a count from somewhere as well. Every
    // successful call adds a further ability to the same caster.
    std::vector<std::string> build(std::span<const G::AbilityDefinitionRecord> table, const char* name)
    {
        const G::AbilityDefinitionRecord* record = find(table, name);
        G::CAbility* built = record ? mWorld.addAbility(mpCaster, hashFnv1a(name)) : nullptr;
        if (!built)
            return {};
        // The builder fills the timeline of the ability it is given. The lines are read from there
        // afterwards, records included, which makes drawn values visible in the text.
        record->mpBuilder(built);
        return Kinds::lines(built->mTimeline);
    }

    // A shot of the caster (or of nobody), built in its own scratch scope.
    G::CShot* shot(void (*builder)(G::CShot*, void*), bool owned)
    {
        // The component is made without a parent. What the builder can learn about the caster
        // reaches it through mOwner alone.
        auto* made = G::componentAs<G::CShot>(G::spawnComponent(G::CShot::sTypeIndex, nullptr));
        if (!made)
            return nullptr;
        // The owner has to be set before the builder runs, because builders such as the Nibbot
        // hitbox's read the owner's stats while building. Set later, the shot would be built as if
        // it had no owner.
        if (owned)
            made->mOwner = G::WeakHandle(mpCaster);
        G::ScratchArena scope{};
        // The scope directs the builder's allocations to the shot's own arena. It is closed by
        // hand, so a return placed between open and close would leave it open.
        G::ScratchArena::open(&scope, &made->getArena());
        builder(made, nullptr);
        G::ScratchArena::close(&scope);
        return made;
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpCaster = nullptr;
};

// Walks the shot's trigger list and adds 1 for each trigger the cast accepts, so types derived
// from Trigger count too. A shot without triggers gives 0; the shot itself must not be null.
template <class Trigger>
uint32_t countTriggers(const G::CShot* shot)
{
    uint32_t n = 0;
    for (const G::ShotTrigger* t = shot->getFirstTrigger(); t; t = t->mpNext)
        n += dynamic_cast<const Trigger*>(t) != nullptr;
    return n;
}

// Reads the number after the word "seconds " in a recorded line; the 8 skips that word and its
// space. "seconds 2.45" gives 2.45. A line without the word gives -1, which lies outside the
// ranges the callers test, so reading the wrong element fails there.
float waitSeconds(const std::string& line)
{
    const size_t at = line.find("seconds ");
    return at == std::string::npos ? -1.0f : std::strtof(line.c_str() + at + 8, nullptr);
}

// Checks the timelines twice over. The counts are written in the table and stay as they are when
// the golden file is written anew, so an element lost by accident still fails in that run. The
// golden file then compares order and record values, drawn ones included.
TEST_F(EnemyUnitTimelinesTest, EveryScriptedDefinitionBuildsItsTimelineInOrder)
{
    // The row order is the build order and also the order of the golden file's sections. Since the
    // builds share one sequence of draws, a new row is best added with the golden file written
    // anew.
    const struct {
        std::span<const G::AbilityDefinitionRecord> mTable;
        const char* mpName;
        size_t mCount;
    } cases[] = {
        {NibbotAbilities::links().mAbilities, "Nibbots_Spawn", 12},
        {NibbotAbilities::links().mAbilities, "Nibbots_Spawn_Shielded", 13},
        {NibbotAbilities::links().mAbilities, "Nibbots_Spawn_Artillery", 15},
        {NibbotAbilities::links().mAbilities, "Nibbots_Spawn_MiniMine", 10},
        {NibbotAbilities::links().mAbilities, "Nibbots_Spawn_MegaMine", 10},
        {NibbotAbilities::links().mAbilities, "GracefulDespawn_Nibbot", 17},
        {NibbotAbilities::links().mAbilities, "Nibbots_Attack_Default", 17},
        {NibbotAbilities::links().mAbilities, "Nibbots_Death", 23},
        // Without the Mice portal: the fizzle, but for the two mines.
        {NibbotAbilities::links().mAbilities, "Nibbot_SelfDestruct_NotReally", 14},
        {NibbotAbilities::links().mAbilities, "Nibbot_SelfDestruct_MiniMine", 22},
        {NibbotAbilities::links().mAbilities, "Nibbot_SelfDestruct_MegaMine", 26},
        {NibbotAbilities::links().mAbilities, "Nibbot_SelfDestruct_Large", 14},
        {NibbotAbilities::links().mAbilities, "Nibbot_SelfDestruct_Ultimate", 14},
        {RatAbilities::links().mAbilities, "Rat_Spawn", 9},
        {RatAbilities::links().mAbilities, "GracefulDespawn_Rat", 16},
        {RatAbilities::links().mAbilities, "Rat_Death", 15},
        {RatAbilities::links().mAbilities, "Rat_Attack_Melee_Feral", 16},
        {RatAbilities::links().mAbilities, "Rat_Attack_Melee_Rabid", 16},
        {RatAbilities::links().mAbilities, "Rat_Attack_Melee_Carrier", 16},
        {RatAbilities::links().mAbilities, "Rat_Attack_Lunge_Feral", 24},
        {RatAbilities::links().mAbilities, "Rat_Lunge_Lunge_Rabid", 24},
        {RatAbilities::links().mAbilities, "Rat_Lunge_Lunge_Carrier", 24},
        {RatAbilities::links().mAbilities, "Rat_Summon", 31},
        {RatAbilities::links().mAbilities, "Rat_VolleyPoison_Rabid", 15},
        {RatAbilities::links().mAbilities, "Rat_VolleyPoison_Rabid_Special", 15},
        {RatAbilities::links().mAbilities, "Rat_VolleyPoison_Carrier", 15},
        {RatAbilities::links().mAbilities, "Rat_VolleyPoison_Carrier_Special", 15},
        {GrimVelkAxe::links().mAbilities, "Axe_Boomeraxe", 18},
        {GrimVelkAxe::links().mAbilities, "Axe_Jump", 20},
        {GrimVelkAxe::links().mAbilities, "Axe_GasGrenade", 18},
        {GrimVelkAxe::links().mAbilities, "Axe_SludgeSpiral", 169},
        {GrimVelkAxe::links().mAbilities, "Axe_OozeRush", 27},
        {GrimVelkCrossbow::links().mAbilities, "Crossbow_AimedShot", 28},
        {GrimVelkCrossbow::links().mAbilities, "Crossbow_SplitShot", 20},
        {GrimVelkCrossbow::links().mAbilities, "Crossbow_RapidFire", 18},
        {GrimVelkCrossbow::links().mAbilities, "Crossbow_Jump", 27},
        {GrimVelkPolearm::links(), "Polearm_LeapingStrike", 27},
        {GrimVelkPolearm::links(), "Polearm_MeleeLight", 20},
        {GrimVelkPolearm::links(), "Polearm_MeleeHeavy", 20},
        {GrimVelkMace::links().mAbilities, "Mace_Slam", 19},
        {GrimVelkMace::links().mAbilities, "Mace_BatterDown", 21},
        {GrimVelkMace::links().mAbilities, "Quimbert_Whip", 11},
        {SuperSoldier::links().mAbilities, "Quellsyn_Spawn_SuperSoldier", 25},
        {SuperSoldier::links().mAbilities, "GracefulDespawn_SuperSoldier", 14},
        {SuperSoldier::links().mAbilities, "SuperSoldier_Slam", 26},
        {SuperSoldier::links().mAbilities, "SuperSoldier_Stomp", 21},
        {SuperSoldier::links().mAbilities, "SuperSoldier_Beam", 22},
        {SuperSoldier::links().mAbilities, "SuperSoldier_TriBeam", 26},
        {SuperSoldier::links().mAbilities, "SuperSoldier_Barrage", 25},
        {SuperSoldier::links().mAbilities, "SuperSoldier_RocketPunch", 25},
        {SuperSoldier::links().mAbilities, "SuperSoldier_RocketArray", 19},
        {SuperSoldier::links().mAbilities, "SuperSoldier_Jump", 16},
        {SuperSoldier::links().mAbilities, "SuperSoldier_Leap", 23},
        {SuperSoldier::links().mAbilities, "SuperSoldier_LeapDischarge", 34},
        {SuperSoldier::links().mAbilities, "SuperSoldier_RocketSalvo", 42},
    };
    std::ostringstream out;
    // These three lines belong to the compared text, so a change of wording here needs a new
    // golden file too.
    out << "# Each scripted enemy definition of the Nibbot, rat, GrimVelk axe, crossbow,\n"
           "# polearm and mace and super soldier units: its elements in order, each with\n"
           "# its record.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const std::vector<std::string> lines = build(c.mTable, c.mpName);
        // An EXPECT and not an ASSERT: a wrong count is reported with the definition's name and
        // the loop goes on, so the golden comparison below still sees the complete text.
        EXPECT_EQ(lines.size(), c.mCount);
        out << "== " << c.mpName << " (" << lines.size() << " elements)\n";
        for (const std::string& line : lines)
            out << "  " << line << "\n";
    }
    const std::string path = Kiv::Testing::sourcePath("Common/Tests/EnemyUnitTimelines.golden");
    // The variable's presence counts, not its value, so setting it to 0 writes the file too. The
    // temporary stream is destroyed at the end of the statement, which flushes and closes the file
    // before it is opened for reading below. In such a run the comparison is with the text just
    // written.
    if (std::getenv("KIV_WRITE_GOLDEN"))
        std::ofstream(path) << out.str();
    std::ifstream in(path);
    // A golden file that cannot be opened leaves this stream empty, and the comparison fails
    // because the built text at least holds its heading.
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

// In a process without the client the presentation elements are not made:
// the rest keep their order.
TEST_F(EnemyUnitTimelinesTest, WithoutThePresentationElementsTheRestKeepTheirOrder)
{
    // These are the recorder's kind names. The registry knows the same elements with "AB_" in
    // front, so "PlayPfx" here is registered as "AB_PlayPfx" below.
    constexpr const char* kPresentation[] = {"PlayAnimation", "PlayPfx",   "Sound3D",     "ShaderFlash",
                                             "HideMesh",      "ShakeCamera", "DeathSink", "ResetDeathSink"};
    const auto isPresentation = [&](const std::string& kind) {
        return std::find(std::begin(kPresentation), std::end(kPresentation), kind) != std::end(kPresentation);
    };
    const struct {
        std::span<const G::AbilityDefinitionRecord> mTable;
        const char* mpName;
    } cases[] = {
        {NibbotAbilities::links().mAbilities, "Nibbots_Spawn"},
        {NibbotAbilities::links().mAbilities, "GracefulDespawn_Nibbot"},
        {NibbotAbilities::links().mAbilities, "Nibbots_Attack_Default"},
        {NibbotAbilities::links().mAbilities, "Nibbots_Death"},
        {RatAbilities::links().mAbilities, "Rat_Death"},
        {RatAbilities::links().mAbilities, "Rat_Attack_Melee_Rabid"},
        {RatAbilities::links().mAbilities, "Rat_Lunge_Lunge_Carrier"},
        {RatAbilities::links().mAbilities, "Rat_Summon"},
        {RatAbilities::links().mAbilities, "Rat_VolleyPoison_Carrier_Special"},
        {GrimVelkAxe::links().mAbilities, "Axe_Boomeraxe"},
        {GrimVelkPolearm::links(), "Polearm_LeapingStrike"},
        {GrimVelkPolearm::links(), "Polearm_MeleeHeavy"},
        {GrimVelkMace::links().mAbilities, "Mace_BatterDown"},
        {SuperSoldier::links().mAbilities, "Quellsyn_Spawn_SuperSoldier"},
    };
    // The expected lists are all made first, while the presentation elements are still registered.
    // Once their makers are replaced by null further down, this test has no way to build a
    // complete timeline again.
    std::vector<std::vector<std::string>> expected;
    for (const auto& c : cases) {
        const G::AbilityDefinitionRecord* record = find(c.mTable, c.mpName);
        ASSERT_NE(record, nullptr) << c.mpName;
        G::CAbility* built = mWorld.addAbility(mpCaster, hashFnv1a(c.mpName));
        ASSERT_NE(built, nullptr);
        record->mpBuilder(built);
        // Kinds are compared and not complete lines, because the second build draws new random
        // values. Rat_Death, for example, would get another wait time although its elements are
        // the same.
        std::vector<std::string> kinds = Kinds::kinds(built->mTimeline);
        std::erase_if(kinds, isPresentation);
        expected.push_back(kinds);
    }
    // A null maker takes the element out of the registry's use, as in a process without the
    // client. The next test gets the recorders back from its own SetUp.
    for (const char* kind : kPresentation)
        G::registerTimelineElement(hashFnv1a((std::string("AB_") + kind).c_str()), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].mpName);
        const G::AbilityDefinitionRecord* record = find(cases[i].mTable, cases[i].mpName);
        G::CAbility* built = mWorld.addAbility(mpCaster, hashFnv1a(cases[i].mpName));
        ASSERT_NE(built, nullptr);
        record->mpBuilder(built);
        EXPECT_EQ(Kinds::kinds(built->mTimeline), expected[i]);
        // Without this check, two empty lists would pass as equal and the comparison would prove
        // nothing.
        EXPECT_FALSE(expected[i].empty());
    }
}

// Compares variants at three strengths: the artillery pair must match line for line, the two mines
// may differ in one element, and the three bites must have the same kinds while their records are
// free to differ.
TEST_F(EnemyUnitTimelinesTest, VariantsBuildAlikeOrDifferOnlyInTheirArgument)
{
    const auto nibbots = NibbotAbilities::links().mAbilities;
    // The first test fixes the artillery spawn at 15 elements, so this equality cannot come from
    // two empty lists. It also means that neither build may show a freshly drawn value.
    EXPECT_EQ(build(nibbots, "Nibbots_Spawn_Artillery"), build(nibbots, "Nibbots_Spawn_ArtilleryLight"));

    const std::vector<std::string> mini = build(nibbots, "Nibbots_Spawn_MiniMine");
    const std::vector<std::string> mega = build(nibbots, "Nibbots_Spawn_MegaMine");
    ASSERT_EQ(mini.size(), mega.size());
    // Collecting the indices instead of comparing one by one lets the test ask for exactly one
    // difference. A drawn value in either timeline would turn up as a second one.
    std::vector<size_t> differing;
    for (size_t i = 0; i < mini.size(); ++i)
        if (mini[i] != mega[i])
            differing.push_back(i);
    // Must be an ASSERT, since differing[0] is read next and an empty vector has no such element.
    ASSERT_EQ(differing.size(), 1u);
    // The space after the digit is part of the search, so "fourth 10" or "fourth 1.5" is not taken
    // for 1.
    EXPECT_NE(mini[differing[0]].find("fourth 1 "), std::string::npos) << mini[differing[0]];
    EXPECT_NE(mega[differing[0]].find("fourth 0 "), std::string::npos) << mega[differing[0]];

    // The bites differ in their numbers only: the same kinds in order.
    const auto rats = RatAbilities::links().mAbilities;
    // Filled in the order Feral, Rabid, Carrier. An ASSERT in the loop ends the test if one cannot
    // be built, so the three indices used below exist.
    std::vector<std::vector<std::string>> kinds;
    for (const char* name : {"Rat_Attack_Melee_Feral", "Rat_Attack_Melee_Rabid", "Rat_Attack_Melee_Carrier"}) {
        const G::AbilityDefinitionRecord* record = find(rats, name);
        ASSERT_NE(record, nullptr);
        G::CAbility* built = mWorld.addAbility(mpCaster, hashFnv1a(name));
        ASSERT_NE(built, nullptr);
        record->mpBuilder(built);
        kinds.push_back(Kinds::kinds(built->mTimeline));
    }
    // Two comparisons are enough for three lists: if Feral equals Rabid and Rabid equals Carrier,
    // Feral equals Carrier.
    EXPECT_EQ(kinds[0], kinds[1]);
    EXPECT_EQ(kinds[1], kinds[2]);
}

// Shows that random values are drawn while the builder runs and are then fixed in the records: the
// same definition built twice carries two different waits, and one draw can serve two elements of
// the same timeline.
TEST_F(EnemyUnitTimelinesTest, DrawsAreMadeWhenTheDefinitionBuilds)
{
    const auto rats = RatAbilities::links().mAbilities;
    // A zero-based index, so the eighth element. An element added before it moves the wait, and
    // then this number has to move as well.
    constexpr size_t kDeathWait = 7;
    const std::vector<std::string> first = build(rats, "Rat_Death");
    const std::vector<std::string> second = build(rats, "Rat_Death");
    // The counts are asserted before the lists are indexed, because a failed build returns an
    // empty list.
    ASSERT_EQ(first.size(), 15u);
    ASSERT_EQ(second.size(), 15u);
    for (const std::vector<std::string>* lines : {&first, &second}) {
        const float wait = waitSeconds((*lines)[kDeathWait]);
        // The range is half open: 2.3 can be drawn, 2.7 cannot. A line without a wait reads as -1
        // and fails the lower bound.
        EXPECT_GE(wait, 2.3f);
        EXPECT_LT(wait, 2.7f);
    }
    // Two builds draw anew.
    EXPECT_NE(first[kDeathWait], second[kDeathWait]);

    // The Nibbot death: the warning lasts the flashing, 1.1 + A, and its
    // last wait is 0.5 + A.
    const std::vector<std::string> death = build(NibbotAbilities::links().mAbilities, "Nibbots_Death");
    // Guards the fixed indices 6 and 12 used below.
    ASSERT_EQ(death.size(), 23u);
    const size_t at = death[6].find("duration ");
    ASSERT_NE(at, std::string::npos);
    // The 9 skips "duration " with its space, so the number directly after it is read.
    const float warning = std::strtof(death[6].c_str() + at + 9, nullptr);
    // Subtracting removes the draw: with A = 0.25 the warning is 1.35, the last wait 0.75 and the
    // difference 0.6. Had the two elements drawn separately, the difference would vary from build
    // to build.
    EXPECT_NEAR(warning - waitSeconds(death[12]), 0.6f, 1e-5f);
    // With A from 0 up to but not including 0.6, 1.1 + A covers 1.1 to just below 1.7.
    EXPECT_GE(warning, 1.1f);
    EXPECT_LT(warning, 1.7f);
}

TEST_F(EnemyUnitTimelinesTest, SelfDestructsExplodeUnderTheMicePortalOrAsMines)
{
    // Variants 2 and 3, the mines, keep their number with or without the portal. Variants 1, 4 and
    // 5 need the portal and fall to 0 without it. Numbers outside 1 to 5 give 0 even with the
    // portal open, as the rows for 0 and 6 show.
    const struct {
        uint32_t variant;
        bool mice;
        uint32_t effective;
    } cases[] = {{1, false, 0}, {2, false, 2}, {3, false, 3}, {4, false, 0}, {5, false, 0},
                 {1, true, 1},  {2, true, 2},  {3, true, 3},  {4, true, 4},  {5, true, 5},
                 {0, true, 0},  {6, true, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NibbotAbilities::effectiveVariant(c.variant, c.mice), c.effective) << c.variant << " " << c.mice;

    // The stand-in variable opens the portal as the portal's own does.
    ASSERT_NE(mWorld.addLevel(), nullptr);
    const auto nibbots = NibbotAbilities::links().mAbilities;
    // A level exists now but its variable has not been set, so the Large variant still builds the
    // 14 elements it has without the portal.
    EXPECT_EQ(build(nibbots, "Nibbot_SelfDestruct_Large").size(), 14u);
    // The builder reads the variable when it runs, so the same definition built again grows from
    // 14 to 22 elements.
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Mice_Fake, 1);
    EXPECT_EQ(build(nibbots, "Nibbot_SelfDestruct_Large").size(), 22u);
    // Being non-zero is not enough: with 2 the Ultimate variant has 14 elements, the count it has
    // without the portal in the first test's table.
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Mice_Fake, 2);
    EXPECT_EQ(build(nibbots, "Nibbot_SelfDestruct_Ultimate").size(), 14u);
}

TEST_F(EnemyUnitTimelinesTest, OnlyTheUnshieldedTeamSpawnsWithoutTheForwardShield)
{
    // Team 1 is the one that goes unshielded. Team 0 and 255, the two ends of the 8-bit range, are
    // tried along with 2 to show that the test is for one team and not for a range.
    const struct {
        uint8_t team;
        bool unshielded;
    } cases[] = {{1, true}, {2, false}, {0, false}, {255, false}};
    // The ability is added but its builder is not run. The predicate needs a context whose ability
    // has an owner, not a timeline.
    G::CAbility* spawn = mWorld.addAbility(mpCaster, hashFnv1a(NibbotAbilities::kSpawnShielded));
    ASSERT_NE(spawn, nullptr);
    for (const auto& c : cases) {
        // The team is changed on the actor before each context is set up, while the ability stays
        // the same, so the answer has to come from the owner's present team.
        mpCaster->mTeam = c.team;
        G::TimelineContext context;
        context.init(spawn, 0.0f);
        // The cast prints the team as a number; a uint8_t would go to the stream as a character.
        EXPECT_EQ(NibbotAbilities::ownerOnUnshieldedTeam(context), c.unshielded) << int(c.team);
    }
    // A context that was never initialised has no ability and so no owner. The predicate must
    // answer false here, which means the shield is kept.
    G::TimelineContext nobody;
    EXPECT_FALSE(NibbotAbilities::ownerOnUnshieldedTeam(nobody));
}

// Fixes the contract of the shared spawn helper: it takes exactly as many records as it appends
// elements, returns that number, and appends nothing when the number of records is wrong.
TEST_F(EnemyUnitTimelinesTest, TheStandardSpawnTakesTwelveRecords)
{
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    // The helper appends to a bare list, so the test opens the ability's arena itself, as shot
    // does for shots. The statements up to close are EXPECTs, which do not return when they fail,
    // so close is reached either way.
    G::ScratchArena scope{};
    G::ScratchArena::open(&scope, &ability->mArena);
    G::Timeline list;
    // Null records are accepted: the helper checks how many there are, not what they point to.
    EXPECT_EQ(SpawnNodes::appendStandardSpawn(list, std::vector<const void*>(12, nullptr)), 12u);
    // The two locks appear twice, at the start and again after the Time element.
    EXPECT_EQ(Kinds::kinds(list), (std::vector<std::string>{"LockMovement", "LockAbilities", "ResetDeathSink",
                                                             "ApplyBuff", "ApplyBuff", "ApplyBuff", "PlayAnimation",
                                                             "PlayPfx", "Sound3D", "Time", "LockMovement",
                                                             "LockAbilities"}));
    // Eleven records are one too few. The result is 0 and the list stays empty, so a caller never
    // has half a spawn to clean up.
    G::Timeline refused;
    EXPECT_EQ(SpawnNodes::appendStandardSpawn(refused, std::vector<const void*>(11, nullptr)), 0u);
    EXPECT_EQ(refused.mpFirst, nullptr);
    G::ScratchArena::close(&scope);
}

// The Nibbot's hitbox rides on its body with the owner's stats of the
// moment it is built; without an owner it has no motion, reads 0 and still
// expires.
TEST_F(EnemyUnitTimelinesTest, TheNibbotHitboxTakesItsOwnersStatsWhenBuilt)
{
    // The four values all differ, so a builder reading the wrong attribute shows at once: 28 must
    // arrive as the radius 1.25 and 24 as the stat 5, while 9 or 3 would mean that 26 or 29 was
    // read.
    ASSERT_NE(Kiv::Testing::giveAttributes(mpCaster, {{24, 5.0f}, {26, 9.0f}, {28, 1.25f}, {29, 3.0f}}), nullptr);
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "no owner");
        G::CShot* hitbox = shot(&NibbotAbilities::buildSelfProjectile, owned);
        ASSERT_NE(hitbox, nullptr);
        // The cast of a null motion gives null, so the same line covers both cases: an attached
        // motion with an owner, none without.
        EXPECT_EQ(dynamic_cast<const G::AttachedShotMotion*>(hitbox->getMotion()) != nullptr, owned);
        EXPECT_FLOAT_EQ(hitbox->getRadius(), owned ? 1.25f : 0.0f);
        // The lifetime does not depend on the owner, so a hitbox without one also ends after half
        // a second.
        EXPECT_FLOAT_EQ(hitbox->mLifetime, 0.5f);
        // The value function finds what it needs through the shot, so the context gets nothing
        // else.
        G::ShotContext context;
        context.mpShot = hitbox;
        EXPECT_FLOAT_EQ(Values::shotOwnerStat(context).asFloat(), owned ? 5.0f : 0.0f);
        EXPECT_EQ(countTriggers<G::ShotTrigger_Hit>(hitbox), 1u);
        EXPECT_EQ(countTriggers<G::ShotTrigger_Expire>(hitbox), 1u);
    }
    // Later changes of the owner's attack leave a built hitbox's damage.
    G::CShot* built = shot(&NibbotAbilities::buildSelfProjectile, true);
    ASSERT_NE(built, nullptr);
    // The attribute goes from 5 to 50 after the build. The hitbox must still give 5, so the stat
    // was stored when it was built and is not looked up on the owner when it is read.
    ASSERT_NE(Kiv::Testing::giveAttributes(mpCaster, {{24, 50.0f}}), nullptr);
    G::ShotContext context;
    context.mpShot = built;
    EXPECT_FLOAT_EQ(Values::shotOwnerStat(context).asFloat(), 5.0f);
}

// A rocket's six draws come from its seed alone, within their ranges; a
// Champion rocket starts at 7.5 + c + l below its maximum 8.5 + c + l, a
// normal one at its maximum 7.5 + c + l / 2; both slow at 3 to 5 units per
// second squared down to h in [4, 7].
TEST(SalvoRockets, DrawTheirFlightFromTheSeedWithinTheirRanges)
{
    // Steps of 7 from 0 to 3997 try 572 seeds. The functions under test take plain numbers, so no
    // fixture or world is needed.
    for (uint32_t seed = 0; seed < 4000; seed += 7) {
        SCOPED_TRACE(seed);
        // The same seed is drawn twice and the results must be exactly equal. That would fail if a
        // draw came from the shared random source or from state kept between calls.
        const SuperSoldierSalvo::RocketDraws a = SuperSoldierSalvo::drawRocket(seed);
        const SuperSoldierSalvo::RocketDraws b = SuperSoldierSalvo::drawRocket(seed);
        EXPECT_EQ(a.mD, b.mD);
        EXPECT_EQ(a.mE, b.mE);
        EXPECT_EQ(a.mF, b.mF);
        EXPECT_EQ(a.mG, b.mG);
        EXPECT_EQ(a.mH, b.mH);
        EXPECT_EQ(a.mL, b.mL);
        // Both ends are allowed, unlike the half-open waits of the rat's death.
        const struct {
            float mValue;
            float mLow;
            float mHigh;
        } ranges[] = {{a.mD, 0.0f, 0.6f}, {a.mE, -45.0f, 45.0f}, {a.mF, 0.0f, 45.0f},
                      {a.mG, 0.0f, 2.0f}, {a.mH, 4.0f, 7.0f},    {a.mL, 0.0f, 3.0f}};
        for (const auto& r : ranges) {
            EXPECT_GE(r.mValue, r.mLow);
            EXPECT_LE(r.mValue, r.mHigh);
        }
        // The four speed steps of the salvo's waves, the same ones the definitions are tested with
        // below. There is no step of 1.
        for (const float step : {0.0f, 2.0f, 3.0f, 4.0f}) {
            const SuperSoldierSalvo::RocketFlight champion = SuperSoldierSalvo::rocketFlight(a, true, step);
            // With step 3 and mL = 2 a Champion rocket starts at 7.5 + 3 + 2 = 12.5 with a maximum
            // of 13.5. A normal one takes half of mL and both starts and peaks at 7.5 + 3 + 1 =
            // 11.5.
            EXPECT_FLOAT_EQ(champion.mStartSpeed, 7.5f + step + a.mL);
            EXPECT_FLOAT_EQ(champion.mMaximumSpeed, 8.5f + step + a.mL);
            // For mF from 0 to 45 this runs from 60 to 105. The normal rocket's 35 + 0.4 * mF runs
            // from 35 to 53, so even the best normal rocket turns less sharply than the worst
            // Champion.
            EXPECT_FLOAT_EQ(champion.mTurnRate, 60.0f + a.mF);
            EXPECT_FLOAT_EQ(champion.mDamage, 4.0f);
            const SuperSoldierSalvo::RocketFlight normal = SuperSoldierSalvo::rocketFlight(a, false, step);
            EXPECT_FLOAT_EQ(normal.mStartSpeed, normal.mMaximumSpeed);
            EXPECT_FLOAT_EQ(normal.mStartSpeed, 7.5f + step + 0.5f * a.mL);
            EXPECT_FLOAT_EQ(normal.mTurnRate, 35.0f + 0.4f * a.mF);
            EXPECT_FLOAT_EQ(normal.mDamage, 3.0f);
            // These rules hold for both kinds. The acceleration is negative, and since a start is
            // at least 7.5 and mH at most 7, a rocket always begins above the speed it slows to.
            // The lifetime lies between 5 and 5.6.
            for (const auto& flight : {champion, normal}) {
                EXPECT_LE(flight.mAcceleration, -3.0f);
                EXPECT_GE(flight.mAcceleration, -5.0f);
                EXPECT_FLOAT_EQ(flight.mMinimumSpeed, a.mH);
                EXPECT_FLOAT_EQ(flight.mLifetime, 5.0f + a.mD);
                EXPECT_FLOAT_EQ(flight.mHeadingOffset, a.mE);
            }
        }
    }
    // Different seeds give different rockets.
    EXPECT_NE(SuperSoldierSalvo::drawRocket(1).mE, SuperSoldierSalvo::drawRocket(2).mE);
}

// The eight rocket definitions: the guided motion from the shot's seed with
// its wave's speed step, flying on past its aim, one hit trigger and a
// detonation when the motion finishes or stops.
TEST_F(EnemyUnitTimelinesTest, EachSalvoRocketFliesItsWavesStepFromItsSeed)
{
    // Each of the four waves has a normal and a Champion definition, and both use the same step.
    const struct {
        const char* mpName;
        bool mbChampion;
        float mStep;
    } cases[] = {
        {"SuperSoldier_RocketSalvo_Shot1", false, 0.0f},         {"SuperSoldier_RocketSalvo_Shot2", false, 2.0f},
        {"SuperSoldier_RocketSalvo_Shot3", false, 3.0f},         {"SuperSoldier_RocketSalvo_Shot4", false, 4.0f},
        {"SuperSoldier_RocketSalvo_Shot1_Champion", true, 0.0f}, {"SuperSoldier_RocketSalvo_Shot2_Champion", true, 2.0f},
        {"SuperSoldier_RocketSalvo_Shot3_Champion", true, 3.0f}, {"SuperSoldier_RocketSalvo_Shot4_Champion", true, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        // Stays null if the table lacks the name, which the ASSERT below reports before the
        // builder is called.
        void (*builder)(G::CShot*, void*) = nullptr;
        for (const G::ShotDefinitionRecord& record : SuperSoldier::links().mShots)
            if (std::string(record.mpName) == c.mpName)
                builder = record.mpBuilder;
        ASSERT_NE(builder, nullptr);
        G::CShot* rocket = shot(builder, true);
        ASSERT_NE(rocket, nullptr);
        // The expected flight is worked out from the seed the built rocket reports, so the test
        // need not choose a seed. It holds as long as the builder draws from that same seed.
        const SuperSoldierSalvo::RocketFlight flight =
            SuperSoldierSalvo::rocketFlight(SuperSoldierSalvo::drawRocket(rocket->getSeed()), c.mbChampion, c.mStep);
        const auto* motion = dynamic_cast<const G::GuidedShotMotion*>(rocket->getMotion());
        ASSERT_NE(motion, nullptr);
        EXPECT_FLOAT_EQ(rocket->getRadius(), 0.22f);
        EXPECT_FLOAT_EQ(rocket->mLifetime, flight.mLifetime);
        EXPECT_FLOAT_EQ(motion->mSpeed, flight.mStartSpeed);
        EXPECT_FLOAT_EQ(motion->mMaximumSpeed, flight.mMaximumSpeed);
        EXPECT_FLOAT_EQ(motion->mMinimumSpeed, flight.mMinimumSpeed);
        EXPECT_FLOAT_EQ(motion->mAcceleration, flight.mAcceleration);
        EXPECT_EQ(motion->mbNoArrivalCheck, 1);
        // Here the turn rate is checked for its sign alone; its numbers are covered by the test of
        // the draws above.
        EXPECT_GT(motion->mTurnRate, 0.0f);
        EXPECT_EQ(countTriggers<G::ShotTrigger_Hit>(rocket), 1u);
        EXPECT_EQ(countTriggers<G::ShotTrigger_MotionFinished>(rocket), 1u);
        EXPECT_EQ(countTriggers<G::ShotTrigger_MotionStopped>(rocket), 1u);
    }
}

TEST_F(EnemyUnitTimelinesTest, BoltsFlyTheirTablesSpeedAndRadius)
{
    // Being static, the reference can be used in the lambdas below without a capture. A lambda
    // with a capture would not convert to the plain function pointer that shot takes.
    static constexpr auto& kBolts = GrimVelkCrossbow::kBolts;
    // The builders pass on the table's values, while the expected numbers are written out. An edit
    // of the table therefore shows up here instead of being followed silently.
    const struct {
        void (*builder)(G::CShot*, void*);
        float radius;
        float speed;
    } cases[] = {
        {[](G::CShot* s, void* p) { GrimVelkCrossbow::buildBolt(s, p, kBolts[0].mDamage, kBolts[0].mRadius, kBolts[0].mSpeed); }, 0.3f, 45.0f},
        {[](G::CShot* s, void* p) { GrimVelkCrossbow::buildBolt(s, p, kBolts[2].mDamage, kBolts[2].mRadius, kBolts[2].mSpeed); }, 0.4f, 45.0f},
        {[](G::CShot* s, void* p) { GrimVelkCrossbow::buildBolt(s, p, kBolts[4].mDamage, kBolts[4].mRadius, kBolts[4].mSpeed); }, 0.35f, 35.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        G::CShot* bolt = shot(c.builder, true);
        ASSERT_NE(bolt, nullptr);
        const auto* motion = dynamic_cast<const G::LinearShotMotion*>(bolt->getMotion());
        ASSERT_NE(motion, nullptr);
        EXPECT_FLOAT_EQ(bolt->getRadius(), c.radius);
        EXPECT_FLOAT_EQ(bolt->mLifetime, 2.0f);
        EXPECT_EQ(countTriggers<G::ShotTrigger_Hit>(bolt), 1u);
        EXPECT_EQ(countTriggers<G::ShotTrigger_WorldContact>(bolt), 1u);
        EXPECT_EQ(countTriggers<G::ShotTrigger_Expire>(bolt), 1u);
    }
    // Covers the complete table, including the entries that are not built above.
    for (const auto& bolt : kBolts)
        EXPECT_FLOAT_EQ(bolt.mDamage, 6.0f) << bolt.mpName;
}

TEST_F(EnemyUnitTimelinesTest, AnAxeFliesThroughActorsAndTurnsOnlyAtAWallOrItsRange)
{
    G::CShot* axe = shot(&GrimVelkAxe::buildBoomeraxeShot, true);
    ASSERT_NE(axe, nullptr);
    const auto* motion = dynamic_cast<const G::ReturningShotMotion*>(axe->getMotion());
    ASSERT_NE(motion, nullptr);
    // The bits are tested one at a time, so other options can be added without touching this test.
    // The first must be off, or the axe would turn at the first actor it meets.
    EXPECT_EQ(motion->mOptions & G::ReturningShotMotion::kTurnOnFirstHit, 0);
    EXPECT_NE(motion->mOptions & G::ReturningShotMotion::kClearHitsOnReturn, 0);
    EXPECT_FLOAT_EQ(motion->mReturnSpeed, 22.0f);
    // 0.25 s at 20 and 0.5 s easing to 0: 10 units out in 0.75 s.
    EXPECT_NEAR(motion->mTimeLeft, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(axe->getRadius(), 0.35f);
    // With the thrower standing still, 0.75 s out and 10 units back at 22 take about 1.2 s, well
    // within these 4 s.
    EXPECT_FLOAT_EQ(axe->mLifetime, 4.0f);
    EXPECT_EQ(countTriggers<G::ShotTrigger_Hit>(axe), 1u);
    EXPECT_EQ(countTriggers<G::ShotTrigger_WorldContact>(axe), 1u);
    EXPECT_EQ(countTriggers<G::ShotTrigger_MotionFinished>(axe), 1u);
}

} // namespace
} // namespace Kiv::Solvane
