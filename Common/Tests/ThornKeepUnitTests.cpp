// The ThornKeep spawn and despawn unit and the spear's area attacks: their
// registration, the timelines they build (every element with its record,
// against a golden file; KIV_WRITE_GOLDEN=1 writes it anew; the GrimVelk
// spawns and despawn, written in the same conventions, beside them), the
// full scale read from the tuning row, and the zones the attacks ask for
// under the run modifiers.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_GrimVelks.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/TimelineKindRecorder.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/DesignImage.h"
#include "Testing/SourceTree.h"
#include "Testing/SeededDraws.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;
namespace Kinds = Kiv::Testing::TimelineKinds;

// The same string names the tuning row and, hashed, becomes the caster's mDefinitionId, so
// fullScale finds the row only while both uses spell it alike.
constexpr const char* kFixtureActor = "*ThornKeep_Fixture*";
constexpr const char* kAreas[] = {"*AOE_Flame_Strike_Default*", "*AOE_ShadowFlame_Nova*", "*AOE_Flame_Zone_Default*"};

using Kiv::Testing::seededDraw;

// Shared ground for the timeline tests: SetUp makes a world with one caster, the helpers load
// design rows and build abilities on that caster, and Kinds turns the finished timeline into text
// the tests can compare.
class ThornKeepUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp at once and gtest skips the test body, though TearDown
        // still runs.
        ASSERT_TRUE(mWorld.ready());
        Kinds::registerRecorders();
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
        // Seeding anew for every test keeps the draws the same whatever order or subset of tests
        // runs, which the golden text relies on for any value drawn while building.
        Kiv::Testing::seedDraws(0x7e57);
        Kiv::Base::setRandomSource(&seededDraw);
    }
    void TearDown() override
    {
        // The random source, the registries and the recorders outlive the fixture object, so they
        // are put back here; otherwise the next test would start with this one's rows and draws.
        Kiv::Base::setRandomSource(nullptr);
        Testing::clearRegistries();
        Kinds::forget();
    }

    // The fixture tuning row (full scale at the 22nd float) and the three
    // area records the spear's zones name.
    bool loadFixtures(float scale, const char* actor = kFixtureActor)
    {
        Kiv::Testing::DesignImage image;
        // record() yields the offset of a fresh block in the image; fields are then written at
        // that offset plus their layout position, and symbol() ties the block to a kind and a
        // name.
        const uint32_t row = image.record(512);
        image.f32(row + ActorLayout::kBodyScale, scale);
        image.symbol(row, "Actor", actor);
        for (const char* area : kAreas) {
            const uint32_t at = image.record(96);
            // The three areas get the same buff, damage and follow-up, so any difference between
            // zones in the dump comes from the ability and not from these rows.
            image.text(at + AreaEffectBuffs::AoeLayout::kElementBuff, "Buff_AOE_Fixture_Zone");
            image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultDamage, 5.0f);
            image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultFollowUp, 2.0f);
            image.symbol(at, "AOE", area);
        }
        return image.load();
    }

    G::CAbility* ability(const char* name) { return mWorld.addAbility(mpCaster, hashFnv1a(name)); }

    // A standard spawn built in the ability's own scratch scope, as the
    // definitions build.
    G::CAbility* spawn(uint32_t variant, const char* warning, const char* landing, float c = 0.0f)
    {
        G::CAbility* built = ability("Fixture_Spawn");
        if (!built)
            return nullptr;
        // buildStandardSpawn is called directly here, so the scope it builds in must be opened on
        // the ability's own arena first and closed once the timeline is complete. build() needs no
        // such scope because it goes through the definition's own builder.
        G::ScratchArena scope{};
        G::ScratchArena::open(&scope, &built->mArena);
        buildStandardSpawn(built, variant, warning, landing, 1.0f, 1.4f, 1.5f, c);
        G::ScratchArena::close(&scope);
        return built;
    }

    // Runs a definition's builder on a fresh ability and returns its timeline as one string per
    // element. If the ability can't be added the result is empty, which the callers' count checks
    // report as a failure.
    std::vector<std::string> build(const G::AbilityDefinitionRecord& record)
    {
        G::CAbility* built = ability(record.mpName);
        if (!built)
            return {};
        record.mpBuilder(built);
        return Kinds::lines(built->mTimeline);
    }

    Testing::ContentWorld mWorld;
    // Points at the actor SetUp adds to mWorld; null until then.
    G::CActor* mpCaster = nullptr;
};

// Finds a spear definition by the text of its name, not by pointer; null when no record matches,
// so callers check before they dereference.
const G::AbilityDefinitionRecord* spearRecord(const char* name)
{
    for (const auto& record : Spear::links().mAbilities)
        if (std::string(record.mpName) == name)
            return &record;
    return nullptr;
}

// Plain TEST without the fixture: it reads just the linked tables and the definition list, and
// needs neither world nor caster.
TEST(ThornKeepUnit, LinksItsFiveAbilitiesInOrder)
{
    const auto unit = ThornKeep::links();
    const std::vector<std::string> expected = {"ThornKeep_Spawn_Standard_Normal", "ThornKeep_Spawn_Standard_Medium",
                                               "ThornKeep_Spawn_Standard_Powerful",
                                               "GracefulDespawn_ThornKeep_SmokeBomb", "GracefulDespawn_ThornKeep_Spear"};
    // Fatal on a mismatch, since the loop below runs to unit.size() and indexes expected with the
    // same i.
    ASSERT_EQ(unit.size(), expected.size());
    for (size_t i = 0; i < unit.size(); ++i) {
        EXPECT_EQ(unit[i].mpName, expected[i]);
        bool found = false;
        // Compares addresses, not names: the record in the global list must be the very one
        // links() hands out, so a copy or a second record with the same name does not count.
        for (const G::AbilityDefinitionRecord* r = G::getAbilityDefinitionList(); r && !found; r = r->mpNext)
            found = r == &unit[i];
        EXPECT_TRUE(found) << expected[i];
    }
    // The spear rows the area attacks fill.
    for (const char* name : {"Spear_FireBomb", "Spear_RainOfFire", "Spear_ShadowBomb"})
        EXPECT_NE(spearRecord(name), nullptr) << name;
}

TEST_F(ThornKeepUnitTest, TimelinesMatchTheGoldenDump)
{
    // 1.25 differs from the default of 1, so the golden text shows that the scale came from the
    // row.
    ASSERT_TRUE(loadFixtures(1.25f));
    mpCaster->mDefinitionId = hashFnv1a(kFixtureActor);
    std::ostringstream out;
    // Appends one titled block to the shared text, for example "== GracefulDespawn_Frog (14
    // elements)" with its lines indented beneath. The order of the dump calls is therefore part of
    // the golden file.
    const auto dump = [&out](const std::string& title, const std::vector<std::string>& lines) {
        out << "== " << title << " (" << lines.size() << " elements)\n";
        for (const std::string& line : lines)
            out << "  " << line << "\n";
    };
    // The counts are checked apart from the golden text, so a lost element still fails in a run
    // that rewrites the file. A name absent from the links adds no block and shows up as a
    // difference in the final comparison.
    const struct {
        const char* mpName;
        size_t mCount;
    } units[] = {{"ThornKeep_Spawn_Standard_Normal", 24},
                 {"ThornKeep_Spawn_Standard_Medium", 24},
                 {"ThornKeep_Spawn_Standard_Powerful", 24},
                 {"GracefulDespawn_ThornKeep_SmokeBomb", 16},
                 {"GracefulDespawn_ThornKeep_Spear", 16}};
    for (const auto& unit : units)
        for (const auto& record : ThornKeep::links())
            if (std::string(record.mpName) == unit.mpName) {
                const std::vector<std::string> lines = build(record);
                EXPECT_EQ(lines.size(), unit.mCount) << unit.mpName;
                dump(unit.mpName, lines);
            }
    // The GrimVelk spawns share the head, the warning and the landing (the
    // warning's variant in its fourth parameter), the despawn the call-site
    // key in the intangibility's seventh.
    const struct {
        const char* mpName;
        size_t mCount;
    } grimVelks[] = {{"GrimVelk_Spawn_Standard_Normal", 22},
                     {"GrimVelk_Spawn_Standard_Medium", 22},
                     {"GrimVelk_Spawn_Standard_Powerful", 22},
                     {"GracefulDespawn_Frog", 14}};
    for (const auto& unit : grimVelks)
        for (const auto& record : GrimVelk::links().mAbilities)
            if (std::string(record.mpName) == unit.mpName) {
                const std::vector<std::string> lines = build(record);
                EXPECT_EQ(lines.size(), unit.mCount) << unit.mpName;
                dump(unit.mpName, lines);
            }
    // Without a warning name and a landing path: steps 10 and 15 go.
    G::CAbility* bare = spawn(1, "", "");
    ASSERT_NE(bare, nullptr);
    const std::vector<std::string> bareLines = Kinds::lines(bare->mTimeline);
    // Two elements fewer than the 24 of a full standard spawn, one for each skipped step.
    EXPECT_EQ(bareLines.size(), 22u);
    dump("standard spawn, no warning, no landing", bareLines);

    const struct {
        const char* mpName;
        size_t mCount;
    } attacks[] = {{"Spear_FireBomb", 18}, {"Spear_ShadowBomb", 18}, {"Spear_RainOfFire", 19}};
    for (const auto& attack : attacks) {
        const G::AbilityDefinitionRecord* record = spearRecord(attack.mpName);
        // Must stop here on null, because the next line dereferences the record.
        ASSERT_NE(record, nullptr);
        const std::vector<std::string> lines = build(*record);
        EXPECT_EQ(lines.size(), attack.mCount) << attack.mpName;
        dump(attack.mpName, lines);
    }

    const std::string path = Kiv::Testing::sourcePath("Common/Tests/ThornKeepTimelines.golden");
    // Any set value triggers the write, even 0, since just the variable's presence is tested. The
    // temporary stream closes at the end of the statement, so the text is on disk before it is
    // read back, and the comparison then passes on what was just written.
    if (std::getenv("KIV_WRITE_GOLDEN"))
        std::ofstream(path) << out.str();
    std::ifstream in(path);
    std::stringstream golden;
    // A missing file leaves the golden text empty, so the test ends in a failed comparison and not
    // in a crash.
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

TEST_F(ThornKeepUnitTest, FullScaleComesFromTheTuningRowWithTheDefaultForBadRows)
{
    // No row: the actor's default scale, not 0 (which would leave the
    // soldier invisible for good).
    EXPECT_EQ(ThornKeep::fullScale(nullptr), 1.0f);
    EXPECT_EQ(ThornKeep::fullScale(mpCaster), 1.0f);
    const struct {
        float mRow;
        float mExpected;
        const char* mpActor;
    } cases[] = {{1.25f, 1.25f, "*ThornKeep_Fixture_A*"}, {0.0f, 1.0f, "*ThornKeep_Fixture_B*"},
                 {-2.0f, 1.0f, "*ThornKeep_Fixture_C*"}};
    // Each case has its own actor name because the registries are cleared only in TearDown: under
    // one shared name, a later case could meet the row of an earlier one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mRow);
        ASSERT_TRUE(loadFixtures(c.mRow, c.mpActor));
        mpCaster->mDefinitionId = hashFnv1a(c.mpActor);
        EXPECT_EQ(ThornKeep::fullScale(mpCaster), c.mExpected);
        // Read when the spawn builds: the current scale does not count.
        mpCaster->setScale(3.0f);
        G::CAbility* built = spawn(0, "Buff_Spawn_Thorn_Warning", "x.pfx");
        ASSERT_NE(built, nullptr);
        std::vector<std::string> scales;
        // rfind with position 0 is a prefix test. The comparison below then fixes number and
        // order: first scale 0, then the full scale, which %g prints as 1.25 or 1. A 3 would mean
        // the actor's current scale had been read.
        for (const std::string& line : Kinds::lines(built->mTimeline))
            if (line.rfind("ScaleActor", 0) == 0)
                scales.push_back(line);
        char full[64];
        std::snprintf(full, sizeof full, "ScaleActor scale %g", double(c.mExpected));
        EXPECT_EQ(scales, (std::vector<std::string>{"ScaleActor scale 0", full}));
    }
}

TEST_F(ThornKeepUnitTest, ShakesAndWarningFollowTheVariant)
{
    // Variants 0-2 and one out of range: the shake branches compare the
    // variant with 1 and 2, so only those two can shake; the warning
    // carries the variant and lasts a + b + c.
    for (uint32_t variant : {0u, 1u, 2u, 7u}) {
        SCOPED_TRACE(variant);
        G::CAbility* built = spawn(variant, "Buff_Spawn_Thorn_Warning", "x.pfx", 0.5f);
        ASSERT_NE(built, nullptr);
        char warningHash[16];
        // The timeline text carries the buff as a hash, so the warning's line is found by its
        // eight hex digits and not by its name.
        std::snprintf(warningHash, sizeof warningHash, "%08x", hashFnv1a("Buff_Spawn_Thorn_Warning"));
        std::vector<std::string> branches;
        std::string warning;
        for (const std::string& line : Kinds::lines(built->mTimeline)) {
            // Cuts the bracketed record out of the branch: "If then ShakeCamera [...] when 1 op 2
            // 1" becomes "If then ShakeCamera when 1 op 2 1". If "] when" is missing, npos + 1
            // wraps to 0 and the whole line is appended, so the comparison fails.
            if (line.rfind("If", 0) == 0)
                branches.push_back(line.substr(0, line.find(" [")) + line.substr(line.find("] when") + 1));
            if (line.find(warningHash) != std::string::npos)
                warning = line;
        }
        const std::string v = std::to_string(variant);
        // Both branches are in the timeline for each variant, 0 and 7 included; the choice is left
        // to the recorded comparison and not made while building.
        EXPECT_EQ(branches, (std::vector<std::string>{"If then ShakeCamera when " + v + " op 2 1",
                                                      "If then ShakeCamera when " + v + " op 2 2"}));
        // The duration is 1.0 + 1.4 + 0.5 = 2.9, from spawn()'s fixed values and the 0.5 passed
        // above. The space after the variant keeps 1 from matching 12, and a warning that was not
        // found is empty and fails here.
        EXPECT_NE(warning.find("duration 2.9 target 1 fourth " + v + " "), std::string::npos) << warning;
    }
}

TEST_F(ThornKeepUnitTest, ZonesFollowTheRunModifiersAndTheTier)
{
    ASSERT_TRUE(loadFixtures(1.0f));
    // Builds the named ability and returns the record text of each If element, one per tier. It
    // comes back empty on failure, which the size checks catch before anything is indexed.
    const auto shots = [this](const char* name) {
        std::vector<std::string> out;
        G::CAbility* built = ability(name);
        const G::AbilityDefinitionRecord* record = spearRecord(name);
        if (!built || !record)
            return out;
        record->mpBuilder(built);
        for (const G::TimelineElement* e = built->mTimeline.mpFirst; e; e = e->mpNext)
            if (Kinds::kindOf(e) == "If") {
                // The tier's then-list: its shots' values A and B.
                const std::string text = Kinds::recordOf(e);
                out.push_back(text);
            }
        return out;
    };
    const auto setAll = [](int32_t on) {
        for (const char* name : {"kRogueVar_HasActivated_Shimmering_Projection",
                                 "kRogueVar_HasActivated_Shimmering_Pacing",
                                 "kRogueVar_HasActivated_Shimmering_Thorn"})
            LevelVariables::setInt(hashFnv1a(name), on);
    };
    // The level is added before the first modifier is written, as the modifiers are level
    // variables.
    mWorld.addLevel();
    setAll(0);
    const std::vector<std::string> plain = shots("Spear_FireBomb");
    const std::vector<std::string> shadow = shots("Spear_ShadowBomb");
    // The modifiers take effect while the ability is built, so they must be set before shots()
    // runs. The results are plain strings and stay as they are when the variables return to 0.
    setAll(1);
    const std::vector<std::string> modified = shots("Spear_FireBomb");
    setAll(0);
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(shadow.size(), 3u);
    ASSERT_EQ(modified.size(), 3u);
    // Plain: radius 2.3, flight 1.0 + 0.1; with all three modifiers 2.99,
    // 0.8 + 0.1; the shadow bomb's second elite throws 0.95 x 2.0 over
    // 0.7 + 0.2.
    EXPECT_NE(plain[0].find("a 2.3 b 1.1]"), std::string::npos) << plain[0];
    // 2.99 is 1.3 times the plain 2.3. The closing bracket in the search text pins the last
    // number, so 0.9 can't match 0.95.
    EXPECT_NE(modified[0].find("a 2.99 b 0.9]"), std::string::npos) << modified[0];
    EXPECT_NE(shadow[2].find("a 1.9 b 0.9]"), std::string::npos) << shadow[2];
    // Each tier's zone: locator, warning, shot and clear.
    for (const std::string& tier : plain) {
        std::string kinds;
        size_t depth = 0;
        for (char c : tier) {
            // Depth rises before the test and falls after it, so both brackets vanish with their
            // contents, nested ones too. "A [x] B" becomes "A  B", which is why the expected text
            // has double spaces.
            depth += c == '[';
            if (depth == 0)
                kinds += c;
            depth -= c == ']';
        }
        EXPECT_EQ(kinds, "then BehaviorList  BehaviorList  ShootProjectile  ClearSelection") << tier;
    }
}

} // namespace
} // namespace Kiv::Solvane
