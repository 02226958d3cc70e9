// Enemy scaling: the grade, currency, portal and palette rules, the ability
// gating list, the link tables, and the blocks the builders give a buff
// (recorded through the block factories) from a fixture profile.
#include "Common/Behaviors/ActorScaling/ActorScaling.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using namespace ActorScaling;

// What the builders created, one line a block, in creation order.
std::vector<std::string>& log()
{
    // Built on first use and shared by every recorder. It outlives a test, so SetUp and build()
    // both clear it; otherwise lines from an earlier builder would sit in front of the next
    // result.
    static std::vector<std::string> lines;
    return lines;
}

// Turns a hash back into a name by hashing each listed name until one matches. A buff missing from
// the list comes out as "?", so a name newly used by a builder must be added here before a test
// can expect it.
std::string nameOf(uint32_t hash)
{
    for (const char* name :
         {"Buff_ActorScaling_Radar", "Buff_ActorScaling_HealthCalculator", "Buff_ActorScaling_PortalsOfPower",
          "Buff_HandleActorStatsOnDeath", "Buff_ActorScaling_Grading", "Buff_ActorScaling_Eliteness",
          "Buff_ActorScaling_IdBuffUnset", "Buff_Currency_GrantOnDeath", "Buff_EnemyActor",
          "Buff_ActorScaling_NonElite", "Buff_ActorScaling_Elite1", "Buff_ActorScaling_Elite2",
          "Buff_PlaqueController_StandardEnemy", "Buff_Marker_ActorScalingApplied", "Buff_NPC_Disable_Ultimate",
          "Buff_NPC_Disable_DashTargeted", "Buff_NPC_Disable_DashLocation", "Buff_NPC_Disable_AttackMelee",
          "Buff_NPC_Disable_AttackRanged", "Buff_NPC_Disable_SpecialMelee", "Buff_NPC_Disable_SpecialRanged",
          "Buff_NPC_Disable_Defense", "Buff_NPC_Disable_AllyTargeted", "Buff_NPC_Disable_AllyGroup",
          "Buff_Director_AbilityControl_Ultimate_Required", "Buff_Director_AbilityControl_Dash_Required",
          "Buff_Director_AbilityControl_Special_Melee_Required",
          "Buff_Director_AbilityControl_Special_Ranged_Required", "Buff_Director_AbilityControl_Ally_Required"})
        if (hashFnv1a(name) == hash)
            return name;
    return "?";
}

// Reinterprets the constant word as float bits. Nothing is evaluated, so the result only makes
// sense for values a builder gave as float constants.
float floatOf(const Kiv::Gameplay::TypedValue32& value) { return Kiv::Gameplay::ValueWord{value.constant(), 0}.asFloat(); }

// Declared ahead of its definition to carry the format attribute: argument 1 is the format and
// checking starts at argument 2, so a wrong specifier in a recorder shows up at compile time.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...)
{
    // Holds 255 characters and the terminator; vsnprintf cuts anything longer. The longest line
    // expected below, the reward effect, is a little over 100 characters.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// The block most recorders hand back: it takes no parameters, so the builder receives a real block
// to store while the details are kept only in the log.
Kiv::Gameplay::BuildingBlock* plain() { return Kiv::Gameplay::makeBuffBlock<Kiv::Gameplay::BuildingBlock>(nullptr); }

Kiv::Gameplay::BuildingBlock* recordApply(const void* params)
{
    const auto& apply = *static_cast<const Kiv::Gameplay::ApplyBuffParams*>(params);
    // The buff to apply is either a fixed hash or a value worked out when the block runs. The
    // second kind has no hash to look up at build time, so it gets a fixed text, which the
    // eliteness test expects.
    if (apply.mBuff.kind() == Kiv::Gameplay::kValueConstant)
        log().push_back("apply " + nameOf(apply.mBuff.constant()));
    else
        log().push_back("apply <by eliteness>");
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordCancel(const void* params)
{
    const auto& cancel = *static_cast<const Kiv::Gameplay::CancelBuffParams*>(params);
    log().push_back(fmt("cancel %s mode %d", nameOf(cancel.mBuff).c_str(), cancel.mMode));
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordAttribute(const void* params)
{
    const auto& modify = *static_cast<const Kiv::Gameplay::ModifyAttributeParams*>(params);
    // The sign is always printed, so a raise reads "+63.00" and a reduction would read "-63.00".
    // The stacking suffix appears only when the flag is set, which means a line without it also
    // checks that the flag is off.
    log().push_back(fmt("attribute %d channel %u %+.2f%s", modify.mAttributeIndex, modify.mSlot,
                        double(floatOf(modify.mValue)), modify.mbMultiplyByStacks ? " per stack" : ""));
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordResource(const void* params)
{
    const auto& fill = *static_cast<const Kiv::Gameplay::BuffModifyResourceParams*>(params);
    log().push_back(fmt("resource %d %+.0f", fill.mAttributeIndex, double(floatOf(fill.mAmount))));
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordDamage(const void* params)
{
    const auto& modify = *static_cast<const ModifyValueParams*>(params);
    log().push_back(fmt("damage op %d %+.2f", modify.mOperation, double(floatOf(modify.mValue))));
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordStat(const void* params)
{
    const auto& stat = *static_cast<const BuffStatParams*>(params);
    log().push_back(fmt("stat %u table %d", stat.mEntry.mStatId, stat.mEntry.mStatSet));
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordShader(const void* params)
{
    const auto& shader = *static_cast<const Kiv::Gameplay::ShaderParamParams*>(params);
    // The parameter is stored as raw words, so the bits are copied into a float rather than cast
    // through a pointer. Only the first component reaches the log.
    float value = 0.0f;
    std::memcpy(&value, &shader.mValues[0], sizeof value);
    log().push_back(fmt("shader %s %.0f all %d", shader.mpName, double(value), shader.mbApplyToAll));
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordPlaque(const void* params)
{
    log().push_back(std::string("plaque ") + static_cast<const Kiv::Gameplay::PlaqueIconParams*>(params)->mpIconName);
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordPfx(const void* params)
{
    const auto& pfx = *static_cast<const Kiv::Gameplay::PfxParams*>(params);
    // Entries of the name array may be null, and building a std::string from null is undefined, so
    // each one is tested before it is compared.
    bool namedRadius = false;
    for (const char* name : pfx.mpFloatParameterNames)
        namedRadius = namedRadius || (name && std::string(name) == "Radius");
    // The follow flag is reduced to 0 or 1, whatever its bit. " named Radius" is added only when
    // that name was found, so an expected line without the suffix also checks that no parameter
    // has that name.
    log().push_back(fmt("pfx %s radius %.2f duration %.2f colour %d %d %d follow %d%s", pfx.mpPath,
                        double(floatOf(pfx.mRadius)), double(floatOf(pfx.mDuration)), pfx.mColor[0], pfx.mColor[1],
                        pfx.mColor[2], (pfx.mFlags & Kiv::Gameplay::kPfxFollow) ? 1 : 0,
                        namedRadius ? " named Radius" : ""));
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordIf(const void* params)
{
    // The blocks inside a branch are created before the branch itself, so their lines come first
    // in the log. "apply X" followed by "if then 0 else 1" means X is in the else list. Keep this
    // in mind when reading the expected lists.
    const auto& branch = *static_cast<const Kiv::Gameplay::IfParams*>(params);
    log().push_back(fmt("if then %u else %u", branch.mThen.mCount, branch.mElse.mCount));
    // Unlike the other recorders, this one builds the real block from the same parameters, so the
    // two branch lists are passed on and not dropped.
    return Kiv::Gameplay::makeBuffBlock<Kiv::Gameplay::BB_If, Kiv::Gameplay::IfParams>(params);
}
// For blocks whose parameters the tests do not look at; only their place in the order is logged.
Kiv::Gameplay::BuildingBlock* recordNamed(const char* name)
{
    log().push_back(name);
    return plain();
}

// Records sizes: a fixture profile (health kind 5, family 6 with number 6,
// two eliteness entries), its family record and an empty-family profile.
void buildNothing(Kiv::Gameplay::CBuff*) {}
// A definition whose builder creates nothing, under the same name as the descriptor in build().
// Applying it gives a buff to work on without adding blocks of its own.
Kiv::Gameplay::BuffDefinitionLink gHostLink("Test_ScalingHost", &buildNothing);

// The symbol names of two fixture records. Tests pass them through key() as the third int
// parameter, so these texts must stay the same as the symbols written in SetUp.
constexpr const char* kProfile = "*Profile_Test*";
constexpr const char* kProfileNoFamily = "*Profile_NoFamily*";

// Swaps the block factories for recorders, loads a small design image and provides one actor with
// a buff set. Tests call build() to run a builder and compare the log, and use mpBuff afterwards
// to call the runtime callbacks on the same buff.
class ActorScalingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // Empties the registry first, so that only the recorders below are in it while a builder
        // runs.
        Kiv::Gameplay::clearBuildingBlockFactories();
        // Plain function pointers, not std::function. The lambdas capture nothing and so convert
        // to the same type. A block type a builder newly uses needs an entry here to appear in the
        // log.
        const std::pair<const char*, Kiv::Gameplay::BuildingBlock* (*)(const void*)> recorders[] = {
            {"BB_ApplyBuff", &recordApply},       {"BB_CancelBuff", &recordCancel},
            {"BB_ModifyAttribute", &recordAttribute}, {"BB_ModifyResource", &recordResource},
            {"BB_ModifyDamageInstance", &recordDamage}, {"BB_IncPlayerStat", &recordStat},
            {"BB_SetShaderParam", &recordShader}, {"BB_SetPlaqueIcon", &recordPlaque},
            {"BB_If", &recordIf},                 {"BB_PlayPfx", &recordPfx},
            {"BB_SelectActorsFromFilter", [](const void*) { return recordNamed("select heroes"); }},
            {"BB_ClearSelection", [](const void*) { return recordNamed("clear"); }},
            {"BB_Callback", [](const void*) { return recordNamed("callback"); }},
            {"BB_CustomBuffEvent", [](const void*) { return recordNamed("event"); }},
        };
        for (const auto& [name, factory] : recorders)
            Kiv::Gameplay::registerBuildingBlock(hashFnv1a(name), factory);
        log().clear();

        Kiv::Testing::DesignImage image;
        const uint32_t profile = image.record(ProfileLayout::kSize);
        // Refers by name to the family record written below; the two texts must match for the
        // family number to be found.
        image.text(profile + ProfileLayout::kFamilyName, "*Family_Test*");
        image.i32(profile + ProfileLayout::kHealthKind, 5);
        // The order in the list decides the grade: the first entry (1.5) serves grade 1 and the
        // second (3.0) serves grade 2, as the currency factor test expects.
        const uint32_t first = image.record(ElitenessLayout::kSize);
        image.f32(first + ElitenessLayout::kCurrencyFactor, 1.5f);
        const uint32_t second = image.record(ElitenessLayout::kSize);
        image.f32(second + ElitenessLayout::kCurrencyFactor, 3.0f);
        image.list(profile + ProfileLayout::kEliteness, {first, second});
        image.symbol(profile, "ActorScalingProfile", kProfile);
        const uint32_t family = image.record(ProfileLayout::kSize);
        // Family 6 selects palettes 13 to 15, which is why the veteran test expects palette 14,
        // the middle column.
        image.i32(family + kFamilyNumber, 6);
        image.symbol(family, "ActorScalingProfile", "*Family_Test*");
        // Has neither a family name nor eliteness entries, so it exercises the fallbacks: palette
        // 7 at the common level and a currency factor of 1.0.
        const uint32_t bare = image.record(ProfileLayout::kSize);
        image.symbol(bare, "ActorScalingProfile", kProfileNoFamily);
        // Loads the finished image, so every record and symbol must be written above this line.
        ASSERT_TRUE(image.load());

        mpActor = mWorld.addPlayer();
        // Any team but 1 keeps the health test on its common case, with 64 health and no barrier.
        mpActor->mTeam = 2;
        // build() applies its host buff through this component, so it has to exist before the
        // first call.
        Kiv::Gameplay::createComponent(mpActor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        // Takes in the linked definitions, the host buff's among them, before build() applies it.
        Kiv::Gameplay::foldBuffDefinitions();
    }
    // Removes the recorders so that later tests in the same process do not run against them.
    void TearDown() override { Kiv::Gameplay::clearBuildingBlockFactories(); }

    // A bare buff on the actor with the arguments, then the builder run in
    // a scratch scope on its arena; the log of the blocks it created.
    std::vector<std::string> build(void (*builder)(Kiv::Gameplay::CBuff*), int32_t int1, int32_t int2,
                                   int32_t int3, float float2 = 0.0f)
    {
        // Static, so the pointer stored in the arguments stays valid after this function returns,
        // while the buff is still on the actor.
        static const Kiv::Gameplay::BuffDescriptor host{"Test_ScalingHost", 0, 1, 0, 0, {}, 0};
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = &host;
        bool made = false;
        Kiv::Gameplay::CBuff* buff = Kiv::Gameplay::findBuffSet(mpActor)->applyBuff(made, args);
        // Returned as a log line so that a failed apply shows up as a readable mismatch. mpBuff is
        // left as it was.
        if (!buff)
            return {"no buff"};
        // The builders take their input from these parameters, so they are set after the buff
        // exists and before the builder runs.
        buff->setIntParam1(int1);
        buff->setIntParam2(int2);
        buff->setIntParam3(int3);
        buff->setFloatParam2(float2);
        mpBuff = buff;
        // Cleared after the apply, so the result holds only what the builder under test creates.
        log().clear();
        Kiv::Gameplay::ScratchArena scope{};
        Kiv::Gameplay::ScratchArena::open(&scope, &buff->mArena);
        builder(buff);
        Kiv::Gameplay::ScratchArena::close(&scope);
        // Returned by value: a second build() clears the shared log but leaves a result already
        // held by the test intact.
        return log();
    }

    // Int parameters are signed and the hash is not. The cast keeps all 32 bits, so the record
    // lookup still sees the same hash.
    static int32_t key(const char* symbol) { return static_cast<int32_t>(hashFnv1a(symbol)); }

    Testing::ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpActor = nullptr;
    Kiv::Gameplay::CBuff* mpBuff = nullptr;
};

TEST(ActorScalingRules, CurrencyGradeAndPortals)
{
    // Three distinct values, none equal to the default of 10, so each expected result shows where
    // it came from. Rooms 1 to 3 take their own entry, 5 and 6 share the third, and 0, 4 and 7 get
    // the default.
    const float divisors[3] = {2.0f, 4.0f, 8.0f};
    struct RoomCase {
        int32_t room;
        float divisor;
    } rooms[] = {{0, 10.0f}, {1, 2.0f}, {2, 4.0f}, {3, 8.0f}, {4, 10.0f}, {5, 8.0f}, {6, 8.0f}, {7, 10.0f}};
    for (const RoomCase& c : rooms)
        EXPECT_EQ(roomDivisor(divisors, c.room), c.divisor) << c.room;

    // The amount is factor * elite * budget / (divisor * enemies), where enemies is base + draw %
    // (range + 1). For "plain", 7 % 3 is 1, so there are 4 enemies and 300 / 40 gives 7.5. For the
    // wrapping draw, 5 % 4 is 1, so 60 / 3 gives 20. A zero or NaN divisor and zero enemies must
    // give 0, never infinity or NaN.
    struct Case {
        const char* what;
        float factor, elite, budget, divisor;
        int32_t base, range, draw;
        float expected;
        bool warns;
    } cases[] = {
        {"plain", 2.0f, 1.5f, 100.0f, 10.0f, 3, 2, 7, 2.0f * 1.5f * 100.0f / (10.0f * 4.0f), false},
        {"draw wraps in range + 1", 1.0f, 1.0f, 60.0f, 1.0f, 2, 3, 5, 60.0f / 3.0f, false},
        {"range below 0 counts as 0", 1.0f, 1.0f, 60.0f, 1.0f, 3, -1, 12345, 20.0f, false},
        {"no enemies", 1.0f, 1.0f, 60.0f, 1.0f, 0, 0, 9, 0.0f, true},
        {"divisor 0", 1.0f, 1.0f, 60.0f, 0.0f, 3, 0, 0, 0.0f, true},
        {"divisor NaN", 1.0f, 1.0f, 60.0f, std::numeric_limits<float>::quiet_NaN(), 3, 0, 0, 0.0f, true},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a warning from one row cannot satisfy the next.
        Kiv::Testing::LogCapture capture;
        EXPECT_FLOAT_EQ(currencyAmount(c.factor, c.elite, c.budget, c.divisor, c.base, c.range, c.draw, 3),
                        c.expected)
            << c.what;
        // Compared in both directions: bad input must warn and good input must stay silent. The 3
        // is the last argument of the call above.
        EXPECT_EQ(capture.contains("mode kind 3"), c.warns) << c.what;
    }

    // The grade goes up by one when the draw does not exceed the chance: 0.999 against 1.0 raises
    // 2 to 3, while 0.75 against 0.5 leaves 0 alone.
    EXPECT_EQ(gradeFor(2, 1.0f, 0.999f), 3);
    EXPECT_EQ(gradeFor(2, 0.0f, 0.0f), 3); // raised only when the draw is 0
    // There is no tolerance around zero: even a draw of 1e-9 is above a chance of 0.
    EXPECT_EQ(gradeFor(2, 0.0f, 1e-9f), 2);
    EXPECT_EQ(gradeFor(0, 0.5f, 0.75f), 0);

    const bool none[4] = {false, false, false, false};
    const bool all[4] = {true, true, true, true};
    const bool two[4] = {true, false, false, true};
    EXPECT_EQ(portalBonus(none), 0.0f);
    // Compared exactly, so the grouping matters. Adding in pairs only doubles the value, which is
    // exact in binary, while a running sum passes through 0.45 and may round differently.
    EXPECT_EQ(portalBonus(all), (0.15f + 0.15f) + (0.15f + 0.15f));
    EXPECT_EQ(portalBonus(two), 0.15f + 0.15f);
}

TEST(ActorScalingRules, PaletteLevelsAndPromotion)
{
    // Family 6 covers all three columns, 13 to 15. The unknown family 99 acts like family 0, whose
    // palettes start at 7, so column 1 gives 8.
    struct Case {
        int32_t family, column, palette;
    } cases[] = {{1, 2, 9}, {3, 0, 9}, {4, 1, 11}, {5, 2, 12}, {6, 0, 13}, {6, 1, 14}, {6, 2, 15},
                 {7, 1, 15}, {0, 0, 7}, {2, 2, 9}, {99, 1, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(paletteValue(c.family, c.column), c.palette) << c.family << "/" << c.column;

    // Levels outside 0 to 2 are held at the nearest end: -1 gives the common buff and 7 the
    // highest one.
    EXPECT_EQ(eliteBuffHash(-1), hashFnv1a("Buff_ActorScaling_NonElite"));
    EXPECT_EQ(eliteBuffHash(0), hashFnv1a("Buff_ActorScaling_NonElite"));
    EXPECT_EQ(eliteBuffHash(1), hashFnv1a("Buff_ActorScaling_Elite1"));
    EXPECT_EQ(eliteBuffHash(7), hashFnv1a("Buff_ActorScaling_Elite2"));
    EXPECT_EQ(eliteStatistic(0), 193);
    EXPECT_EQ(eliteStatistic(1), 194);
    EXPECT_EQ(eliteStatistic(2), 195);

    // Levels run from 0 to 2. A step past either end must return false and leave both the level
    // and the changed flag untouched.
    struct Step {
        bool up;
        int32_t from;
        bool changes;
        int32_t to;
    } steps[] = {{true, 0, true, 1}, {true, 1, true, 2}, {true, 2, false, 2},
                 {false, 2, true, 1}, {false, 1, true, 0}, {false, 0, false, 0}};
    for (const Step& s : steps) {
        int32_t eliteness = s.from;
        // Starts at 0 for each step, so a 1 afterwards can only come from this call.
        int32_t changed = 0;
        EXPECT_EQ(s.up ? promote(eliteness, changed) : demote(eliteness, changed), s.changes);
        EXPECT_EQ(eliteness, s.to);
        EXPECT_EQ(changed, s.changes ? 1 : 0);
    }
}

// Runs the gating rules and turns the plan into the log's wording, without the mode that
// recordCancel adds.
std::vector<std::string> planOf(int32_t eliteness, const GateInput& input)
{
    // Room for the full plan: ten disable buffs and five required buffs. The returned count says
    // how many entries were filled in; the rest must not be read.
    GateBlock plan[15];
    const uint32_t count = gatingPlan(eliteness, input, plan);
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < count; ++i)
        lines.push_back((plan[i].mbApply ? "apply " : "cancel ") + nameOf(plan[i].mBuff));
    return lines;
}

TEST(ActorScalingRules, GatingList)
{
    GateInput zero;
    zero.mRequired[1] = true; // dash
    zero.mRequired[4] = true; // ally
    zero.mbUltimate = false;
    zero.mbSpecialMelee = true;
    zero.mbSpecialRanged = false;
    // Of 15 possible rows, the missing ultimate drops two and the missing ranged special drops
    // two, which leaves 11. Special melee is present but not required, so its required buff is
    // cancelled, not left out.
    const std::vector<std::string> expected = {
        "cancel Buff_NPC_Disable_DashTargeted",
        "cancel Buff_NPC_Disable_DashLocation",
        "apply Buff_Director_AbilityControl_Dash_Required",
        "cancel Buff_NPC_Disable_AttackMelee",
        "cancel Buff_NPC_Disable_AttackRanged",
        "cancel Buff_NPC_Disable_SpecialMelee",
        "cancel Buff_Director_AbilityControl_Special_Melee_Required",
        "cancel Buff_NPC_Disable_Defense",
        "cancel Buff_NPC_Disable_AllyTargeted",
        "cancel Buff_NPC_Disable_AllyGroup",
        "apply Buff_Director_AbilityControl_Ally_Required",
    };
    EXPECT_EQ(planOf(0, zero), expected);

    // Thresholds above the eliteness disable; a required buff follows its
    // own threshold (or either of the two for dash and ally).
    GateInput high;
    for (int32_t& threshold : high.mThresholds)
        threshold = 2;
    // At level 1 a threshold of 2 disables and a threshold of 1 does not. Dash therefore has one
    // form disabled and one allowed, and one allowed form is enough to apply its required buff.
    high.mThresholds[2] = 1; // dash location
    high.mThresholds[9] = 1; // ally targeted
    high.mRequired[0] = high.mRequired[1] = high.mRequired[4] = true;
    high.mbUltimate = true;
    const std::vector<std::string> veteran = planOf(1, high);
    // Without the two special abilities their rows add nothing.
    ASSERT_EQ(veteran.size(), 11u);
    EXPECT_EQ(veteran[0], "apply Buff_NPC_Disable_Ultimate");
    // The ultimate is marked as required, yet its threshold of 2 is above level 1, so the required
    // buff is cancelled while the ability itself is disabled.
    EXPECT_EQ(veteran[1], "cancel Buff_Director_AbilityControl_Ultimate_Required");
    EXPECT_EQ(veteran[2], "apply Buff_NPC_Disable_DashTargeted");
    EXPECT_EQ(veteran[3], "cancel Buff_NPC_Disable_DashLocation");
    EXPECT_EQ(veteran[4], "apply Buff_Director_AbilityControl_Dash_Required");
    EXPECT_EQ(veteran[8], "cancel Buff_NPC_Disable_AllyTargeted");
    EXPECT_EQ(veteran[9], "apply Buff_NPC_Disable_AllyGroup");
    EXPECT_EQ(veteran[10], "apply Buff_Director_AbilityControl_Ally_Required");
    // Level 2 meets the threshold of 2, since only a threshold above the level disables. Both
    // ultimate rows therefore flip compared with level 1.
    const std::vector<std::string> champion = planOf(2, high);
    EXPECT_EQ(champion[0], "cancel Buff_NPC_Disable_Ultimate");
    EXPECT_EQ(champion[1], "apply Buff_Director_AbilityControl_Ultimate_Required");
}

TEST(ActorScalingLinks, TablesInOrderAndMarkersRegistered)
{
    // Compared position by position, so inserting or moving a link means changing this list at the
    // same place.
    const char* order[] = {"Buff_ActorScaling_Base", "Buff_ActorScaling_HealthCalculator", "Buff_ActorScaling_Radar",
                           "Buff_ActorScaling_BossRadar", "Buff_ActorScaling_PortalsOfPower",
                           "Buff_HandleActorStatsOnDeath", "Buff_ActorScaling_Grading",
                           "Buff_ActorScaling_Eliteness", "Buff_Marker_ActorScalingApplied",
                           "Buff_ActorScaling_NonElite", "Buff_ActorScaling_Elite1", "Buff_ActorScaling_Elite2",
                           "Buff_ActorScaling_IdBuffUnset", "Buff_ActorScaling_HiddenArmor"};
    // Must stop the test on a mismatch, because the loop below indexes the table by this list's
    // length.
    ASSERT_EQ(links().size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_STREQ(links()[i].mpName, order[i]);

    // This test has no fixture, so it folds the definitions itself before asking for them.
    Kiv::Gameplay::foldBuffDefinitions();
    for (const char* name : {"Buff_Marker_DoNotTarget", "Buff_PlaqueController_StandardEnemy",
                             "Buff_NPC_Disable_Ultimate", "Buff_NPC_Disable_AllyGroup",
                             "Buff_Director_AbilityControl_Ultimate_Required",
                             "Buff_Director_AbilityControl_Ally_Required", "Buff_ActorScaling_Base"})
        EXPECT_TRUE(Kiv::Gameplay::hasBuffDefinition(hashFnv1a(name))) << name;
}

TEST_F(ActorScalingTest, BaseBuffHoldsItsBuffsInOrder)
{
    // The health calculator's apply is logged after the "if" line, so it is not the block inside
    // the else list; that one is the radar apply.
    const std::vector<std::string> expected = {
        "apply Buff_ActorScaling_Radar",
        "if then 0 else 1",
        "apply Buff_ActorScaling_HealthCalculator",
        "apply Buff_ActorScaling_PortalsOfPower",
        "apply Buff_HandleActorStatsOnDeath",
        "apply Buff_ActorScaling_Grading",
        "apply Buff_ActorScaling_Eliteness",
        "apply Buff_ActorScaling_IdBuffUnset",
        "apply Buff_Currency_GrantOnDeath",
        "apply Buff_EnemyActor",
        "damage op 2 +5.00",
    };
    EXPECT_EQ(build(&buildBase, 1, 0, key(kProfile), 0.25f), expected);
    ASSERT_NE(mpBuff, nullptr);
    // Counts what the buff itself holds, which is fewer than the eleven blocks created, so a
    // change in grouping can fail here even when the log is the same.
    EXPECT_EQ(mpBuff->mOperationCount, 3u);
}

TEST_F(ActorScalingTest, HealthCalculatorByKind)
{
    // Kind 5, common, not of team 1: health 64 and no barrier.
    const std::vector<std::string> common = build(&buildHealthCalculator, 5, 0, 0);
    ASSERT_GE(common.size(), 3u);
    // The modifier is one less than the health: 64 gives +63.00.
    EXPECT_EQ(common[0], "attribute 1 channel 0 +63.00");
    EXPECT_EQ(common[1], "resource 0 +9999999");
    // A prefix test: rfind from position 0 returns 0 only when the line starts with this text. The
    // value after it is left open.
    EXPECT_EQ(common[2].rfind("damage op 2", 0), 0u);
    EXPECT_EQ(common.size(), 3u);

    // Out of range: health 0 still raises the maximum by 1, no barrier.
    for (int32_t kind : {-1, 79}) {
        Kiv::Testing::LogCapture capture;
        const std::vector<std::string> none = build(&buildHealthCalculator, kind, 0, 0);
        ASSERT_FALSE(none.empty());
        // Subtracting one, as for kind 5, would give -1.00 here; the expected +1.00 checks that
        // the maximum is never lowered.
        EXPECT_EQ(none[0], "attribute 1 channel 0 +1.00");
        EXPECT_EQ(none.size(), 3u);
        EXPECT_TRUE(capture.contains("out of range"));
    }
}

TEST_F(ActorScalingTest, HiddenArmorAndStatistics)
{
    EXPECT_EQ(build(&buildHiddenArmor, 0, 0, 0), std::vector<std::string>{"attribute 14 channel 0 +1.00 per stack"});

    // Without a tuning row no statistic of its own is counted.
    const std::vector<std::string> expected = {
        "select heroes", "stat 192 table 1", "stat 192 table 0", "stat 0 table 1", "if then 1 else 0",
        "stat 0 table 1", "if then 1 else 0", "stat 0 table 1", "if then 1 else 0", "stat 0 table 1",
        "if then 1 else 0", "stat 0 table 1", "if then 1 else 0", "clear"};
    // Each of the five "stat 0" lines is the single block inside the "if" line that follows it.
    // The two "stat 192" lines stand outside any condition and go to both tables.
    EXPECT_EQ(build(&buildStatsOnDeath, 0, 0, 0), expected);
}

TEST_F(ActorScalingTest, VeteranLevelBuff)
{
    // Added before the build, because the ultimate's two gating rows exist only for an actor that
    // has the ability.
    mWorld.addAbility(mpActor, 0xe4fcfaa6); // "Ultimate"
    const std::vector<std::string> lines = build(&buildElite1, 1, 0, key(kProfile));
    // Eleven gating lines and the marker come first. Checking the size here keeps the indexing and
    // the begin() + 12 below in range.
    ASSERT_GE(lines.size(), 12u);
    // Thresholds 0: every disable buff cancelled, the required buffs off.
    EXPECT_EQ(lines[0], "cancel Buff_NPC_Disable_Ultimate mode 1");
    EXPECT_EQ(lines[1], "cancel Buff_Director_AbilityControl_Ultimate_Required mode 1");
    // The two special rows add nothing without their abilities.
    EXPECT_EQ(lines[11], "apply Buff_Marker_ActorScalingApplied");
    const std::vector<std::string> rest(lines.begin() + 12, lines.end());
    // Palette 14 is family 6 at column 1, and statistic 194 is the one eliteStatistic() gives for
    // level 1. Only the other two level buffs are cancelled, not the one being built.
    const std::vector<std::string> expected = {"plaque plaque_elite1",
                                               "shader u_colorpalette 14 all 1",
                                               "cancel Buff_ActorScaling_NonElite mode 1",
                                               "cancel Buff_ActorScaling_Elite2 mode 1",
                                               "select heroes",
                                               "stat 194 table 1",
                                               "clear",
                                               // On promotion: the reward effect, 2 units wide for 4 s.
                                               "pfx build://Effects/UI/RewardClaimed/RewardClaimed.pfx radius 2.00 "
                                               "duration 4.00 colour 255 127 51 follow 0"};
    EXPECT_EQ(rest, expected);
}

TEST_F(ActorScalingTest, CommonLevelBuffWithoutFamilyOrUltimate)
{
    Kiv::Testing::LogCapture capture;
    const std::vector<std::string> lines = build(&buildNonElite, 0, 0, key(kProfileNoFamily));
    // No "Ultimate": its row adds nothing; 9 gating blocks and the marker.
    ASSERT_GE(lines.size(), 10u);
    // With the ultimate's rows gone, the dash row moves up to index 0 and the marker from index 11
    // to 9.
    EXPECT_EQ(lines[0], "cancel Buff_NPC_Disable_DashTargeted mode 1");
    EXPECT_EQ(lines[9], "apply Buff_Marker_ActorScalingApplied");
    const std::vector<std::string> rest(lines.begin() + 10, lines.end());
    // Without a family the palette is 7, and level 0 counts statistic 193. The plaque controller's
    // apply is the else block of the "if" after it, and no promotion effect is expected at this
    // level.
    const std::vector<std::string> expected = {"apply Buff_PlaqueController_StandardEnemy",
                                               "if then 0 else 1",
                                               "shader u_colorpalette 7 all 1",
                                               "cancel Buff_ActorScaling_Elite1 mode 1",
                                               "cancel Buff_ActorScaling_Elite2 mode 1",
                                               "cancel Buff_PlaqueController_StandardEnemy mode 1",
                                               "select heroes",
                                               "stat 193 table 1",
                                               "clear"};
    EXPECT_EQ(rest, expected);
}

TEST_F(ActorScalingTest, MissingProfileWarnsAndFallsBack)
{
    Kiv::Testing::LogCapture capture;
    // Matches no record in the image. The warning prints the key as eight hex digits, and the
    // builder must still create its blocks.
    const std::vector<std::string> lines = build(&buildBase, 0, 0, 0x1234);
    EXPECT_TRUE(capture.contains("No scaling profile 00001234"));
    EXPECT_FALSE(lines.empty());
    const std::vector<std::string> level = build(&buildElite2, 2, 0, 0);
    // Without this check, size() - 2 on a shorter list would wrap round to a huge index.
    ASSERT_GE(level.size(), 2u);
    // Built through: the defeat statistic, then the promotion effect.
    EXPECT_EQ(level[level.size() - 2], "clear");
    EXPECT_EQ(level.back().rfind("pfx build://Effects/UI/RewardClaimed/RewardClaimed.pfx", 0), 0u);
}

TEST_F(ActorScalingTest, ElitenessCallbacksSwapOnChangeOnly)
{
    const std::vector<std::string> lines = build(&buildEliteness, 0, 0, key(kProfile));
    // One initial apply, then two groups of seven lines. In each group the callback stands outside
    // the condition, and the three cancels, the apply and the event are the five blocks counted in
    // "if then 5".
    const std::vector<std::string> expected = {"apply <by eliteness>",
                                               "callback",
                                               "cancel Buff_ActorScaling_NonElite mode 1",
                                               "cancel Buff_ActorScaling_Elite1 mode 1",
                                               "cancel Buff_ActorScaling_Elite2 mode 1",
                                               "apply <by eliteness>",
                                               "event",
                                               "if then 5 else 0",
                                               "callback",
                                               "cancel Buff_ActorScaling_NonElite mode 1",
                                               "cancel Buff_ActorScaling_Elite1 mode 1",
                                               "cancel Buff_ActorScaling_Elite2 mode 1",
                                               "apply <by eliteness>",
                                               "event",
                                               "if then 5 else 0"};
    EXPECT_EQ(lines, expected);
    ASSERT_NE(mpBuff, nullptr);

    // The callbacks find their state through the context, so pointing it at the built buff lets
    // them read and change that buff's parameters directly.
    Kiv::Gameplay::EvalContext context;
    context.init(mpBuff);
    EXPECT_EQ(eliteBuffName(context), hashFnv1a("Buff_ActorScaling_NonElite"));
    // Already at level 0, so nothing moves and no change is flagged; the swap blocks would
    // therefore not run.
    demoteEliteness(context);
    EXPECT_FALSE(elitenessChanged(context));
    promoteEliteness(context);
    EXPECT_EQ(mpBuff->getIntParam1(), 1);
    EXPECT_EQ(eliteBuffName(context), hashFnv1a("Buff_ActorScaling_Elite1"));
    // Reading the flag also clears it: the first call reports the change and the second finds
    // nothing, so one promotion leads to one swap.
    EXPECT_TRUE(elitenessChanged(context));
    EXPECT_FALSE(elitenessChanged(context));
    // The first call goes from 1 to 2 and the second is refused at the top. The refusal must not
    // wipe the flag set by the first, which the last check confirms.
    promoteEliteness(context);
    promoteEliteness(context);
    EXPECT_EQ(mpBuff->getIntParam1(), 2);
    EXPECT_TRUE(elitenessChanged(context));
}

TEST_F(ActorScalingTest, CurrencyFactorOfTheGrade)
{
    // Grade n reads list entry n - 1, so grade 1 gives 1.5 and grade 2 gives 3.0. Grades of 0 or
    // less give 1.0, and grades past the end, such as 9, take the last entry.
    struct Case {
        int32_t grade;
        float factor;
    } cases[] = {{0, 1.0f}, {-3, 1.0f}, {1, 1.5f}, {2, 3.0f}, {9, 3.0f}};
    for (const Case& c : cases) {
        // The empty builder creates no blocks; the call is only there to get a buff carrying the
        // grade and the profile key.
        build([](Kiv::Gameplay::CBuff*) {}, c.grade, 0, key(kProfile));
        ASSERT_NE(mpBuff, nullptr);
        Kiv::Gameplay::EvalContext context;
        context.init(mpBuff);
        EXPECT_EQ(elitenessCurrencyFactor(context), c.factor) << c.grade;
    }
    // Grade 1 would read the first entry, but this profile has no list, so the factor must fall
    // back to 1.0.
    build([](Kiv::Gameplay::CBuff*) {}, 1, 0, key(kProfileNoFamily));
    Kiv::Gameplay::EvalContext context;
    context.init(mpBuff);
    EXPECT_EQ(elitenessCurrencyFactor(context), 1.0f);
    // Without a game mode or balancer there is no currency.
    Kiv::Testing::LogCapture capture;
    // The factor was just shown to be 1.0, so the zero comes from the absent mode and balancer and
    // not from the profile.
    EXPECT_EQ(currencyOnDeath(context), 0.0f);
    EXPECT_TRUE(capture.contains("for enemy currency"));
}

} // namespace
} // namespace Kiv::Solvane
