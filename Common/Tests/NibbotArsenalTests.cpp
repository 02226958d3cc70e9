// The Nibbot arsenal: every bite, charge, leap, pulse, beam, shield
// generator and artillery timeline with its records (against a golden file;
// KIV_WRITE_GOLDEN=1 writes it anew), the beam style tables and requests,
// the artillery's landing points, drawn sizes and build-time modifiers, the
// shell's arc, and the hitbox, orb and shell set-ups.
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/NibbotArtillery.h"
#include "Common/Behaviors/MonsterBehaviors/NibbotBeams.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/TimelineKindRecorder.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/DesignImage.h"
#include "Testing/SourceTree.h"
#include "Testing/SeededDraws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
namespace G = Kiv::Gameplay;
namespace Kinds = Kiv::Testing::TimelineKinds;

using Kiv::Testing::seededDraw;

// Builds the Nibbot definitions outside a game: build() runs an ability's builder and gives its
// timeline as text, shot() does the same for a projectile and gives the object. Recorders, random
// source and registries are global, so SetUp installs what it needs and TearDown takes it back
// before the next test.
class NibbotArsenalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kinds::registerRecorders();
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
        // The builders draw random numbers; with a fixed seed and this source every run draws the
        // same ones, which the golden file depends on.
        Kiv::Testing::seedDraws(0x5eed);
        Kiv::Base::setRandomSource(&seededDraw);
        // The artillery's two zone records, as the shipped data has them.
        Kiv::Testing::DesignImage image;
        // Both records get the same buff and damage; only the name differs. Without them the zone
        // lists come out empty, as the bare test at the end shows.
        for (const char* aoe : {"*AOE_Quellsyn_Strike_Default*", "*AOE_Quellsyn_Nibbot_Artillery_Zone*"}) {
            const uint32_t at = image.record(96);
            image.text(at + AreaEffectBuffs::AoeLayout::kElementBuff, "Buff_AOE_Quellsyn_Strike_Default");
            image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultDamage, 8.0f);
            image.symbol(at, "AOE", aoe);
        }
        ASSERT_TRUE(image.load());
    }
    void TearDown() override
    {
        Kiv::Base::setRandomSource(nullptr);
        Testing::clearRegistries();
        Kinds::forget();
    }

    static const G::AbilityDefinitionRecord* find(const char* name)
    {
        for (const G::AbilityDefinitionRecord& record : NibbotAbilities::links().mAbilities)
            if (std::string(record.mpName) == name)
                return &record;
        return nullptr;
    }

    // Each call adds a new ability to the caster, even for a name built before, and remembers it
    // in mpLast. An unknown name gives an empty list and leaves mpLast as it was, so check the
    // size before relying on mpLast.
    std::vector<std::string> build(const char* name)
    {
        const G::AbilityDefinitionRecord* record = find(name);
        G::CAbility* built = record ? mWorld.addAbility(mpCaster, hashFnv1a(name)) : nullptr;
        if (!built)
            return {};
        record->mpBuilder(built);
        mpLast = built;
        return Kinds::lines(built->mTimeline);
    }

    // Makes a projectile as a launch would: owner and launcher first, then what mpPrepare sets,
    // then the record's builder. An unowned one stays without a caster, for the cases where there
    // is nothing to ride on. Null means that the name is unknown or the spawn failed.
    G::CShot* shot(const char* name, bool owned, void* presentation = nullptr)
    {
        const G::ShotDefinitionRecord* record = nullptr;
        for (const G::ShotDefinitionRecord& r : NibbotAbilities::links().mShots)
            if (std::string(r.mpName) == name)
                record = &r;
        if (!record)
            return nullptr;
        auto* made = G::componentAs<G::CShot>(G::spawnComponent(G::CShot::sTypeIndex, nullptr));
        if (!made)
            return nullptr;
        if (owned) {
            made->mOwner = G::WeakHandle(mpCaster);
            made->mLauncher = G::WeakHandle(mpCaster);
        }
        // Must run before the builder, which already reads the target and flight time from the
        // shot; set afterwards they would not reach the motion.
        mpPrepare(made);
        record->mpBuilder(made, presentation);
        return made;
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpCaster = nullptr;
    G::CAbility* mpLast = nullptr;
    // A plain function pointer, so a lambda stored here cannot capture anything. It does nothing
    // by default and stays set for all later shot() calls of the same test.
    void (*mpPrepare)(G::CShot*) = [](G::CShot*) {};
};

template <class Trigger>
uint32_t countTriggers(const G::CShot* shot)
{
    uint32_t n = 0;
    for (const G::ShotTrigger* t = shot->getFirstTrigger(); t; t = t->mpNext)
        n += dynamic_cast<const Trigger*>(t) != nullptr;
    return n;
}

// The elements of an If record's then-list: the words outside brackets
// after "then".
uint32_t topLevelCount(const std::string& record)
{
    // A record that does not begin with "then" counts 0. For "then A[b c] D" the scan starts
    // behind the four letters: A begins a word at depth 0, b and c lie at depth 1 and are passed
    // over, D begins the second word, so the result is 2.
    if (record.rfind("then", 0) != 0)
        return 0;
    uint32_t n = 0;
    int depth = 0;
    bool inWord = false;
    for (size_t i = 4; i < record.size(); ++i) {
        const char c = record[i];
        if (c == '[')
            ++depth;
        else if (c == ']')
            --depth;
        const bool word = depth == 0 && c != ' ' && c != '[' && c != ']';
        if (word && !inWord)
            ++n;
        inWord = word;
    }
    return n;
}

// The constant is a raw 32-bit word: floatOf reads its bits as a float, while intOf below converts
// the word to a signed number, so 0xffffffff comes back as -1.
float floatOf(const G::TypedValue32& value) { return G::ValueWord{value.constant(), 0}.asFloat(); }
int32_t intOf(const G::TypedValue32& value) { return static_cast<int32_t>(value.constant()); }

size_t countOf(const std::vector<std::string>& lines, const std::string& kind)
{
    size_t n = 0;
    // The space behind the kind keeps a longer kind with the same beginning from being counted; a
    // line that is the kind alone counts as well.
    for (const std::string& line : lines)
        n += line.rfind(kind + " ", 0) == 0 || line == kind;
    return n;
}

TEST_F(NibbotArsenalTest, EveryArsenalDefinitionBuildsItsTimelineInOrder)
{
    // The counts are checked apart from the golden file, so an element lost or added still fails
    // when the file is being written anew. The order of the rows matters too: the builds share one
    // run of seeded draws, and moving a row changes the numbers of those after it.
    const struct {
        const char* mpName;
        size_t mCount;
    } cases[] = {
        {"Nibbot_Nibble", 19},
        {"Nibbot_Bite", 19},
        {"Nibbot_Jawbreaker", 19},
        {"Nibbot_Lunge", 20},
        {"Nibbot_Dash_Headbutt", 20},
        {"Nibbot_Leap_Lateral", 17},
        {"Nibbot_LeapHeavy", 17},
        {"Nibbot_Pulse", 15},
        {"Nibbot_PulseHeavy", 15},
        {"Nibbot_Beam", 21},
        {"Nibbot_UberBeam", 21},
        {"Nibbot_UberBeam_Supreme", 25},
        {"Nibbot_SuppressionBeam", 31},
        {"Nibbot_SuppressionBeam_Supremer", 33},
        {"Nibbot_FlowerBeam", 23},
        {"Nibbots_Spawn_ShieldGenerator", 17},
        {"Nibbot_HitReaction_ShieldGenerator", 7},
        {"Nibbot_Death_ShieldGenerator", 14},
        {"Nibbot_ArtilleryPulseLight", 17},
        {"Nibbot_ArtilleryPulse", 17},
        {"Nibbot_ArtilleryPulseHeavy", 17},
        {"Nibbot_ArtilleryPulseHeavy_Miniboss", 26},
    };
    std::ostringstream out;
    out << "# Each Nibbot arsenal definition: its elements in order, each with its\n"
           "# record (seeded draws).\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const std::vector<std::string> lines = build(c.mpName);
        EXPECT_EQ(lines.size(), c.mCount);
        out << "== " << c.mpName << " (" << lines.size() << " elements)\n";
        for (const std::string& line : lines)
            out << "  " << line << "\n";
    }
    const std::string path = Kiv::Testing::sourcePath("Common/Tests/NibbotArsenal.golden");
    // The temporary stream closes at the end of this statement, so the file is complete when it is
    // read back below. In such a run the text is compared with what was just written.
    if (std::getenv("KIV_WRITE_GOLDEN"))
        std::ofstream(path) << out.str();
    std::ifstream in(path);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

// The tiers' step lists: a light Nibbot's single (5) and triple (13), the
// normal one's plain singles (4 each), the heavy one's two triples and its
// salvo (25).
TEST_F(NibbotArsenalTest, TheArtilleryTiersHoldTheirStepLists)
{
    // One number for each If of the pulse, in timeline order; other elements are passed over. All
    // three tiers have 17 elements, so the size alone cannot tell them apart, but the contents of
    // the branches do.
    const struct {
        const char* mpName;
        uint32_t mSteps[3];
    } cases[] = {{"Nibbot_ArtilleryPulseLight", {5, 5, 13}},
                 {"Nibbot_ArtilleryPulse", {4, 4, 4}},
                 {"Nibbot_ArtilleryPulseHeavy", {13, 13, 25}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        ASSERT_EQ(build(c.mpName).size(), 17u);
        uint32_t branch = 0;
        for (const G::TimelineElement* e = mpLast->mTimeline.mpFirst; e; e = e->mpNext) {
            if (Kinds::kindOf(e) != "If")
                continue;
            const std::string record = Kinds::recordOf(e);
            ASSERT_LT(branch, 3u);
            EXPECT_EQ(topLevelCount(record), c.mSteps[branch]) << record;
            EXPECT_EQ(record.find(" else"), std::string::npos);
            ++branch;
        }
        EXPECT_EQ(branch, 3u);
    }
}

TEST_F(NibbotArsenalTest, TheStyleTablesGiveTheirStylesAndADefaultOutside)
{
    // Indexes 0 to 6 have a row; -1, 7 and 100 give the pair 0 and 6. That pair is no row of its
    // own: index 0 gives 0 and 1, index 3 gives 7 and 6, so an index clamped into the table would
    // be noticed.
    const struct {
        int32_t index;
        int32_t fixed;
        int32_t sweep;
    } cases[] = {{-1, 0, 6}, {0, 0, 1}, {1, 2, 3}, {2, 4, 5}, {3, 7, 6},
                 {4, 9, 8},  {5, 11, 10}, {6, 13, 12}, {7, 0, 6}, {100, 0, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(NibbotBeams::fixedStyle(c.index), c.fixed) << c.index;
        EXPECT_EQ(NibbotBeams::sweepStyle(c.index), c.sweep) << c.index;
    }
}

// A request carries damage, length, end angle or turn rate, style and start
// angle in the beam buff's five variables, on the owner, taken off at the
// ability's release.
TEST_F(NibbotArsenalTest, ABeamRequestFillsTheBeamBuffsVariables)
{
    // The second argument, 15, ends up in the third float variable, and the fourth, 4, is the
    // duration. Index 3 is turned into style 6 before the call, so the record holds the style and
    // not the index; 90 goes through as the second integer.
    G::ApplyBuffParams sweep =
        NibbotBeams::beamRecord(10.0f, 15.0f, 10.0f, 4.0f, NibbotBeams::sweepStyle(3), 90, G::makeFloatValue(1.0f));
    EXPECT_EQ(sweep.mBuff.constant(), hashFnv1a("Buff_BeamStandard"));
    EXPECT_FLOAT_EQ(floatOf(sweep.mFloatParam1), 10.0f);
    EXPECT_FLOAT_EQ(floatOf(sweep.mFloatParam2), 10.0f);
    EXPECT_FLOAT_EQ(floatOf(sweep.mFloatParam3), 15.0f);
    EXPECT_EQ(intOf(sweep.mIntParam1), 6);
    EXPECT_EQ(intOf(sweep.mIntParam2), 90);
    EXPECT_FLOAT_EQ(floatOf(sweep.mDuration), 4.0f);
    EXPECT_EQ(sweep.mTarget, G::kTargetsOwner);
    EXPECT_EQ(sweep.mbTrackApplied, 1);

    // Each operation makes one element; without the element kind, none.
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    G::ScratchArena scope{};
    G::ScratchArena::open(&scope, &ability->mArena);
    EXPECT_EQ(NibbotBeams::requestBeam(0, 12.0f, 0.0f, 0.6f, 0, NibbotBeams::attackTimeScale()).mCount, 1u);
    EXPECT_EQ(NibbotBeams::buildSweepBeam(-90, 10.0f, -15.0f, 10.0f, 4.0f, 3, G::makeFloatValue(1.0f)).mCount, 1u);
    // Registering null takes the kind away, and from here a request gives an empty list. It has to
    // come after the two counts of 1; TearDown clears the registries, so the change does not reach
    // another test.
    G::registerTimelineElement(hashFnv1a("AB_ApplyBuff"), nullptr);
    EXPECT_EQ(NibbotBeams::buildFixedBeam(120, 10.0f, 30.0f, 10.0f, 4.0f, 4, G::makeFloatValue(1.0f)).mCount, 0u);
    G::ScratchArena::close(&scope);
}

// The beams of the six abilities: the number of warnings and of damaging
// beams, the damaging ones' styles, and whether the Nibbot slides.
TEST_F(NibbotArsenalTest, EachBeamAbilityMakesItsBeams)
{
    // mStanceAt is an index from 0 into the lines: Nibbot_Beam has its stance at 9, the other five
    // at 2. Nibbot_FlowerBeam is the only one with no slide.
    const struct {
        const char* mpName;
        size_t mBeams;   // beam lists, warnings and damaging together
        size_t mSlides;  // 1: the backward slide
        size_t mStanceAt; // the stance's position
    } cases[] = {{"Nibbot_Beam", 2, 1, 9},          {"Nibbot_UberBeam", 2, 1, 2},
                 {"Nibbot_UberBeam_Supreme", 6, 1, 2}, {"Nibbot_SuppressionBeam", 12, 1, 2},
                 {"Nibbot_SuppressionBeam_Supremer", 14, 1, 2}, {"Nibbot_FlowerBeam", 6, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const std::vector<std::string> lines = build(c.mpName);
        EXPECT_EQ(countOf(lines, "BehaviorList"), c.mBeams);
        EXPECT_EQ(countOf(lines, "Dash"), c.mSlides);
        ASSERT_GT(lines.size(), c.mStanceAt);
        EXPECT_EQ(lines[c.mStanceAt].rfind("ApplyBuff", 0), 0u) << lines[c.mStanceAt];
    }
}

TEST_F(NibbotArsenalTest, RingPointsLieAroundTheTargetFacingTheNibbot)
{
    using NibbotArtillery::backDirection;
    using NibbotArtillery::ringPointFrom;
    const Vector3 target{2.0f, 1.0f, -3.0f};
    // 120 and 240 degrees: the cosine is -0.5 for both, the sine 0.866 and -0.866. With radius 1.8
    // the points lie 0.9 back from the target in x, 2 - 0.9 = 1.1, and 1.5588 to either side in z.
    const float c120 = std::cos(2.0f / 3.0f * 3.14159265f);
    const float s120 = std::sin(2.0f / 3.0f * 3.14159265f);
    const float c240 = std::cos(4.0f / 3.0f * 3.14159265f);
    const float s240 = std::sin(4.0f / 3.0f * 3.14159265f);

    // The owner 5 due +x at the same height: b = (1, 0).
    const Vector2 east = backDirection(target, {7.0f, 1.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
    // The result is a unit vector on the ground: its y holds the world's z, and the distance of 5
    // is divided out.
    EXPECT_FLOAT_EQ(east.x, 1.0f);
    EXPECT_FLOAT_EQ(east.y, 0.0f);
    const struct {
        float c, s;
        Vector3 expected;
    } ring[] = {{1.0f, 0.0f, {3.8f, 1.0f, -3.0f}}, {c120, s120, {1.1f, 1.0f, -3.0f + 1.5588f}},
                {c240, s240, {1.1f, 1.0f, -3.0f - 1.5588f}}};
    for (const auto& p : ring) {
        const Vector3 at = ringPointFrom(target, east, 1.8f, p.c, p.s);
        EXPECT_NEAR(at.x, p.expected.x, 1e-3f);
        EXPECT_FLOAT_EQ(at.y, p.expected.y);
        EXPECT_NEAR(at.z, p.expected.z, 1e-3f);
    }
    // On the target: the facing; a degenerate facing gives (1, 0).
    const Vector2 facing = backDirection(target, target, {0.0f, 0.0f, 2.0f});
    EXPECT_FLOAT_EQ(facing.x, 0.0f);
    EXPECT_FLOAT_EQ(facing.y, 1.0f);
    const Vector2 fallback = backDirection(target, target, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(fallback.x, 1.0f);
    EXPECT_FLOAT_EQ(fallback.y, 0.0f);
    // 3 up and 4 across: the three-dimensional length pulls the ring in.
    const Vector2 raised = backDirection(target, {6.0f, 4.0f, -3.0f}, {1.0f, 0.0f, 0.0f});
    // The offset 4 is divided by the length 5 of (4, 3), so b is 0.8 long and a radius of 2 gives
    // 1.6 instead of 2.
    const Vector3 near = ringPointFrom(target, raised, 2.0f, 1.0f, 0.0f);
    EXPECT_NEAR(near.x - target.x, 0.8f * 2.0f, 1e-5f);

    // The twelve callbacks and nothing beyond them.
    for (uint32_t r = 0; r < NibbotArtillery::kRingCount; ++r)
        for (uint32_t p = 0; p < 3; ++p)
            EXPECT_NE(NibbotArtillery::ringPoint(r, p), nullptr) << r << " " << p;
    // A ring or point outside the table gives null rather than a neighbour's callback, so a caller
    // has to keep to the ranges or check before calling.
    EXPECT_EQ(NibbotArtillery::ringPoint(4, 0), nullptr);
    EXPECT_EQ(NibbotArtillery::ringPoint(0, 3), nullptr);

    // Through the ability: the target position and the owner's place.
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    // The caster takes the place used above, 5 along x from the target, so b is (1, 0) again and
    // ring 0 with radius 1.8 must give the same 3.8.
    mpCaster->setTransformFromFacing({7.0f, 1.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
    ability->setTargetPosition(target);
    G::TimelineContext context;
    context.init(ability, 0.0f);
    const Vector3 first = NibbotArtillery::ringPoint(0, 0)(context);
    EXPECT_NEAR(first.x, 3.8f, 1e-4f);
    EXPECT_NEAR(first.z, -3.0f, 1e-4f);
    const Vector3 outer = NibbotArtillery::ringPoint(3, 1)(context);
    EXPECT_NEAR(outer.x, 2.0f - 2.0f, 1e-4f);
    EXPECT_NEAR(outer.z, -3.0f + 4.0f * s120, 1e-4f);
    const Vector3 centre = NibbotArtillery::targetPoint(context);
    EXPECT_FLOAT_EQ(centre.x, 2.0f);
}

TEST_F(NibbotArsenalTest, SizesAreDrawnWithinFifteenPercentAndGrowUnderProjection)
{
    constexpr int32_t kTop = 0x7fffffff;
    // The limits are the base times 0.85 and 1.15: 1.5 gives 1.275 and 1.725. Draw 0 is the lower
    // end, the greatest 31-bit draw the upper.
    const struct {
        float base;
        float lo, hi;
    } cases[] = {{1.5f, 1.275f, 1.725f}, {1.7f, 1.445f, 1.955f}, {2.8f, 2.38f, 3.22f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(NibbotArtillery::drawnSize(c.base, 0, false), c.lo, 1e-5f) << c.base;
        EXPECT_NEAR(NibbotArtillery::drawnSize(c.base, kTop, false), c.hi, 1e-5f) << c.base;
    }
    // The middle draw gives the base; Projection makes 1.5 into 1.95.
    EXPECT_NEAR(NibbotArtillery::drawnSize(1.5f, 0x40000000, false), 1.5f, 1e-5f);
    EXPECT_NEAR(NibbotArtillery::drawnSize(1.5f, 0x40000000, true), 1.95f, 1e-5f);
    EXPECT_FLOAT_EQ(NibbotArtillery::drawnDelay(0), 0.2f);
    EXPECT_NEAR(NibbotArtillery::drawnDelay(kTop), 0.4f, 1e-6f);

    // A step's launch values: the size (95 % where asked) and W + D.
    const NibbotArtillery::ShellStep step =
        NibbotArtillery::shellStep(&NibbotArtillery::targetPoint, "*AOE_Quellsyn_Nibbot_Artillery_Zone*", 2.0f, 3.0f,
                                   0.8f, 8.0f, 0.2f, "Nibbot_ArtilleryShot", 0.95f);
    // The 0.95 shrinks only the shell's impact, 2 x 0.95 = 1.9, while the zone keeps its full 2.
    // The flight lasts 0.8 + 0.2 = 1, lead time and delay together, so that shell and zone fall
    // due at the same moment.
    EXPECT_FLOAT_EQ(step.mImpactSize, 1.9f);
    EXPECT_FLOAT_EQ(step.mFlightTime, 1.0f);
    EXPECT_FLOAT_EQ(step.mZone.mSize, 2.0f);
    EXPECT_FLOAT_EQ(step.mZone.mLeadTime, 0.8f);
    EXPECT_FLOAT_EQ(step.mZone.mPreSpawnDelay, 0.2f);
    EXPECT_FLOAT_EQ(step.mZone.mRadius, -1.0f);
    EXPECT_EQ(step.mZone.mbTeamFromBearer, 1);
    EXPECT_EQ(step.mZone.mTeam, -1);
}

// Projection and Pacing are read when the pulse is built: an ability built
// before the switch keeps its records, one built after takes the new ones.
TEST_F(NibbotArsenalTest, BuildTimeModifiersStayWithTheBuiltAbility)
{
    ASSERT_NE(mWorld.addLevel(), nullptr);
    // The same seed before each build gives both the same draws, so whatever differs comes from
    // the two switches and not from chance.
    Kiv::Testing::seedDraws(0x5eed);
    const std::vector<std::string> plain = build("Nibbot_ArtilleryPulseLight");
    G::CAbility* before = mpLast;
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Projection, 1);
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Pacing, 1);
    EXPECT_EQ(Kinds::lines(before->mTimeline), plain);
    Kiv::Testing::seedDraws(0x5eed);
    const std::vector<std::string> modified = build("Nibbot_ArtilleryPulseLight");
    ASSERT_EQ(modified.size(), plain.size());
    EXPECT_NE(modified, plain);
    // Only the tier branches (the steps' numbers) differ.
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != modified[i]) {
            EXPECT_EQ(plain[i].rfind("If", 0), 0u) << plain[i];
        }
}

TEST_F(NibbotArsenalTest, TheShellArcsOntoItsTargetInItsFlightTime)
{
    // In the second row the straight line between start and target is at -1 at half time, so -0.25
    // means that the shell is 0.75 above it. In the third the flight time is 0: the shell must
    // arrive in its first update, and there is no half way to measure.
    const struct {
        Vector3 target;
        float flight;
        float halfHeight; // above the launch height at half time
    } cases[] = {{{4.0f, 0.0f, 0.0f}, 1.4f, 1.881f}, {{0.0f, -2.0f, 0.0f}, 1.0f, -0.25f}, {{3.0f, 0.0f, 4.0f}, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flight);
        // Static because the lambda for mpPrepare cannot capture, yet can read these. They are
        // assigned anew in every round.
        static Vector3 sTarget;
        static float sFlight;
        sTarget = c.target;
        sFlight = c.flight;
        mpPrepare = [](G::CShot* s) {
            s->setPosition({0.0f, 0.0f, 0.0f});
            s->setTargetPosition(sTarget);
            s->mFlightTime = sFlight;
            s->mLaunchSpeed = 1.5f;
        };
        G::ShotVisuals visuals;
        G::CShot* shell = shot("Nibbot_ArtilleryShot", true, &visuals);
        ASSERT_NE(shell, nullptr);
        EXPECT_FLOAT_EQ(shell->getRadius(), 0.4f);
        EXPECT_FLOAT_EQ(shell->mLifetime, 2.0f);
        EXPECT_FLOAT_EQ(visuals.mImpactRadius, 1.5f);
        EXPECT_NE(visuals.mpExtraEffects[G::ShotVisuals::kImpact], nullptr);
        EXPECT_EQ(countTriggers<G::ShotTrigger_MotionFinished>(shell), 1u);
        auto* arc = dynamic_cast<G::ArcShotMotion*>(shell->getMotion());
        ASSERT_NE(arc, nullptr);
        if (c.flight > 0.0f) {
            EXPECT_EQ(arc->update(shell, c.flight / 2.0f), G::kShotKeepFlying);
            EXPECT_NEAR(shell->getPosition().y, c.halfHeight, 2e-3f);
        }
        EXPECT_EQ(arc->update(shell, c.flight / 2.0f), G::kShotFlightCompleted);
        EXPECT_NEAR(shell->getPosition().x, c.target.x, 1e-4f);
        EXPECT_NEAR(shell->getPosition().y, c.target.y, 1e-4f);
        EXPECT_NEAR(shell->getPosition().z, c.target.z, 1e-4f);
    }
    G::CShot* light = shot("Nibbot_ArtilleryShotLight", false);
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->getRadius(), 0.25f);
}

// The hitboxes ride on the charging Nibbot (nothing to ride without it),
// each actor hit once, detonating when the ride or the lifetime ends.
TEST_F(NibbotArsenalTest, TheChargeHitboxesRideOnTheNibbot)
{
    const struct {
        const char* mpName;
        float radius;
        float lifetime;
    } cases[] = {{"Nibbot_Lunge_SelfProjectile", 0.3f, 0.7f}, {"Nibbot_Headbutt_SelfProjectile", 0.5f, 0.3f}};
    for (const auto& c : cases)
        for (const bool owned : {true, false}) {
            SCOPED_TRACE(std::string(c.mpName) + (owned ? " owned" : " alone"));
            G::CShot* hitbox = shot(c.mpName, owned);
            ASSERT_NE(hitbox, nullptr);
            // An owned hitbox must have the attached motion and an unowned one must not; comparing
            // with owned checks both in one line.
            EXPECT_EQ(dynamic_cast<const G::AttachedShotMotion*>(hitbox->getMotion()) != nullptr, owned);
            EXPECT_FLOAT_EQ(hitbox->getRadius(), c.radius);
            EXPECT_FLOAT_EQ(hitbox->mLifetime, c.lifetime);
            EXPECT_EQ(countTriggers<G::ShotTrigger_Hit>(hitbox), 1u);
            EXPECT_EQ(countTriggers<G::ShotTrigger_Expire>(hitbox), 1u);
            EXPECT_EQ(countTriggers<G::ShotTrigger_MotionStopped>(hitbox), 1u);
        }
}

// The hitbox's lifetime shrinks with attack speed like the charge (three
// stacks: 0.7 s becomes 0.49 s) and its damage rises with the Power portal
// (4 becomes 4.6 with the first).
TEST_F(NibbotArsenalTest, AHitboxFollowsAttackSpeedAndThePowerPortal)
{
    ASSERT_NE(mWorld.addLevel(), nullptr);
    // Buff and level variable have to be in place before the shot is built: both numbers below are
    // read off the fresh hitbox, without an update in between.
    ASSERT_NE(mWorld.grant(mpCaster, "Buff_Increase_AttackSpeed", 3), nullptr);
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Power1, 1);
    G::CShot* hitbox = shot("Nibbot_Lunge_SelfProjectile", true);
    ASSERT_NE(hitbox, nullptr);
    EXPECT_NEAR(hitbox->mLifetime, 0.49f, 1e-5f);
    // The -1 stays if no damage block is found under a hit trigger, and then the comparison with
    // 4.6 fails instead of passing unnoticed.
    float amount = -1.0f;
    for (const G::ShotTrigger* t = hitbox->getFirstTrigger(); t; t = t->mpNext)
        if (dynamic_cast<const G::ShotTrigger_Hit*>(t))
            for (G::BuildingBlock* b = t->mBlocks.mpFirst; b; b = b->mpNext)
                if (auto* deal = dynamic_cast<SB_DealDamage*>(b)) {
                    amount = floatOf(deal->mParams.mAmount);
                    EXPECT_EQ(deal->mParams.mDamageFlags, 0x2000u);
                }
    EXPECT_NEAR(amount, 4.6f, 1e-4f);
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Power1, 0);
}

TEST_F(NibbotArsenalTest, TheOrbsBurnEveryFifthOfASecondAndEndWithTheirFlight)
{
    const struct {
        const char* mpName;
        float radius;
        float lifetime;
        bool guided;
    } cases[] = {{"Nibbot_Pulse_Shot", 0.8f, 6.0f, true}, {"Nibbot_PulseHeavy_Shot", 1.1f, 8.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        G::ShotVisuals visuals;
        G::CShot* orb = shot(c.mpName, true, &visuals);
        ASSERT_NE(orb, nullptr);
        EXPECT_FLOAT_EQ(orb->getRadius(), c.radius);
        EXPECT_FLOAT_EQ(orb->mLifetime, c.lifetime);
        // The two orbs differ in their motion: the light one is guided, the heavy one flies
        // straight, and neither may have the other's kind.
        EXPECT_EQ(dynamic_cast<const G::GuidedShotMotion*>(orb->getMotion()) != nullptr, c.guided);
        EXPECT_EQ(dynamic_cast<const G::LinearShotMotion*>(orb->getMotion()) != nullptr, !c.guided);
        EXPECT_EQ(visuals.mTint.packed(), 0xffffff19u);
        const G::ShotTrigger_Periodic* tick = nullptr;
        for (const G::ShotTrigger* t = orb->getFirstTrigger(); t; t = t->mpNext)
            if (auto* periodic = dynamic_cast<const G::ShotTrigger_Periodic*>(t))
                tick = periodic;
        ASSERT_NE(tick, nullptr);
        EXPECT_FLOAT_EQ(tick->mPeriod, 0.2f);
        EXPECT_EQ(countTriggers<G::ShotTrigger_MotionFinished>(orb), 1u);
        EXPECT_EQ(countTriggers<G::ShotTrigger_MotionStopped>(orb), 1u);
        EXPECT_EQ(countTriggers<G::ShotTrigger_Expire>(orb), 1u);
        // An orb has no hit trigger, so touching somebody sets nothing off by itself; the periodic
        // trigger does the work for as long as the orb flies.
        EXPECT_EQ(countTriggers<G::ShotTrigger_Hit>(orb), 0u);
    }
    // The heavy orb's flight lasts its lifetime: 19.2 units at 2.4.
    mpPrepare = [](G::CShot* s) { s->setTargetPosition({5.0f, 0.0f, 0.0f}); };
    // The target is only 5 units away, yet the flight must still last 8, so the length of the path
    // comes from speed and lifetime, 2.4 x 8 = 19.2, and not from the target's distance.
    G::CShot* heavy = shot("Nibbot_PulseHeavy_Shot", true);
    const auto* line = dynamic_cast<const G::LinearShotMotion*>(heavy->getMotion());
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->mTotalDistance / line->mSpeed, 8.0f);
}

// With target mode 0 the leap goes to the one selected actor, else nowhere.
TEST_F(NibbotArsenalTest, ALeapWithoutOneSelectedActorStaysInPlace)
{
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    // The caster's place, the target position and the selected actors all have different
    // coordinates, so the result tells which of them was used; the target position (9, 9) must not
    // show up.
    mpCaster->setTransformFromFacing({1.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f});
    ability->setTargetPosition({9.0f, 0.0f, 9.0f});
    ability->mFlags &= ~G::CAbility::kTargetModeMask;
    ASSERT_EQ(ability->getTargetMode(), 0u);
    G::TimelineContext context;
    context.init(ability, 0.0f);
    Vector3 out{-1.0f, -1.0f, -1.0f};
    NibbotAbilities::leapDestination(context, nullptr, out);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.z, 2.0f);
    G::CActor* other = mWorld.addActor(0, {5.0f, 0.0f, -4.0f}, 1);
    ASSERT_NE(other, nullptr);
    ability->addSelectedActor(other);
    NibbotAbilities::leapDestination(context, nullptr, out);
    EXPECT_FLOAT_EQ(out.x, 5.0f);
    EXPECT_FLOAT_EQ(out.z, -4.0f);
    G::CActor* third = mWorld.addActor(0, {7.0f, 0.0f, 7.0f}, 1);
    // With two actors selected there is no single goal any more, and the leap falls back to the
    // caster's own x = 1.
    ability->addSelectedActor(third);
    NibbotAbilities::leapDestination(context, nullptr, out);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    // No ability at all: the actor handed in stays put.
    G::TimelineContext none;
    // The context was not given an ability and the actor is null, which the function must survive;
    // out still holds the 1 of the call before.
    NibbotAbilities::leapDestination(none, nullptr, out);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// Without the zone records (a data set that lacks them) each step keeps its
// locator and its shell; the zone's list is empty and says so once per step.
TEST(NibbotArsenalBareTest, AMissingZoneRecordLeavesTheShellFlying)
{
    // Does without the fixture, whose SetUp would load the very zone records that have to be
    // absent here, so world, recorders and cleanup are handled by hand.
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    Kinds::registerRecorders();
    G::CActor* caster = world.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(caster, nullptr);
    const G::AbilityDefinitionRecord* record = nullptr;
    for (const G::AbilityDefinitionRecord& r : NibbotAbilities::links().mAbilities)
        if (std::string(r.mpName) == "Nibbot_ArtilleryPulseHeavy_Miniboss")
            record = &r;
    ASSERT_NE(record, nullptr);
    G::CAbility* ability = world.addAbility(caster, hashFnv1a(record->mpName));
    ASSERT_NE(ability, nullptr);
    // No seeded source is installed in this test, so it compares only kinds and counts, not the
    // drawn numbers.
    record->mpBuilder(ability);
    const std::vector<std::string> lines = Kinds::lines(ability->mTimeline);
    // As many elements as with the records loaded: a missing zone leaves an empty list in its
    // place, and the positions of the others do not move.
    ASSERT_EQ(lines.size(), 26u);
    size_t shells = 0;
    size_t emptyZones = 0;
    for (const std::string& line : lines) {
        shells += line.rfind("ShootProjectile", 0) == 0;
        // The whole line is compared: an empty list prints nothing after "list", while one with a
        // zone in it would have more text.
        emptyZones += line == "BehaviorList list";
    }
    EXPECT_EQ(shells, 3u);
    EXPECT_EQ(emptyZones, 3u);
    Testing::clearRegistries();
    Kinds::forget();
}

} // namespace
} // namespace Kiv::Solvane
