// The dagger fighter's and the sword-breaker's units: their registration,
// the element orders of their timelines (against a golden file), the kunai
// fans, the volleys' launches and warning lanes (launch lists against a
// golden file), the blink point, the shadow bombs' landing rule, the
// variant colours, and the leap's and the spin's point callbacks.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Daggers.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerBombs.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_SwordBreaker.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerKunai.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerMelee.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerStabs.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Sword.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace G = Kiv::Gameplay;
using Daggers::Variant;

// Each name must begin with "AB_", since kindName cuts off three characters. The table also drives
// the registration: its hashes become the recorders' keys, so a name added here gets a recorder as
// well.
constexpr const char* kKindNames[] = {
    "AB_LockMovement",  "AB_LockAbilities", "AB_SetFacingDirection", "AB_ShaderFlash",     "AB_Sound3D",
    "AB_PlayAnimation", "AB_PlayPfx",       "AB_Time",               "AB_Callback",        "AB_ApplyBuff",
    "AB_If",            "AB_BehaviorList",  "AB_SpawnActor",         "AB_ShootProjectile", "AB_ClearSelection",
    "AB_SelectActorsFromFilter", "AB_QueueAbility", "AB_Teleport", "AB_Dash",
};

// Elements made by a recording factory: each remembers its kind.
std::map<const G::TimelineElement*, uint32_t> gKinds;
// A factory receives nothing but the parameter record, which doesn't tell the kind. The key is
// therefore a template argument, giving each kind a function of its own that knows it.
template <uint32_t Key>
G::TimelineElement* recordKind(const void*)
{
    // The element is the same simple one for each kind, so building a timeline exercises order and
    // count but none of the real elements' behaviour. The kind is kept beside it in gKinds, by
    // address.
    G::TimelineElement* element = G::createMarkFinishedElement(nullptr);
    if (element)
        gKinds[element] = Key;
    return element;
}

// The branches' sizes of each recorded AB_If.
std::map<const G::TimelineElement*, std::pair<uint32_t, uint32_t>> gBranches;
// Does the work of recordKind for AB_If and also reads the sizes of both branches from the record
// while it is at hand. A null record counts as two empty branches.
G::TimelineElement* recordIf(const void* record)
{
    G::TimelineElement* element = G::createMarkFinishedElement(nullptr);
    if (element) {
        gKinds[element] = hashFnv1a("AB_If");
        const auto* branch = static_cast<const G::AbilityIfParams*>(record);
        gBranches[element] = branch ? std::make_pair(branch->mThen.count(), branch->mElse.count())
                                    : std::make_pair(0u, 0u);
    }
    return element;
}

// A hash can't be turned back into its name, so each known name is hashed and compared.
// "AB_PlayPfx" comes back as "PlayPfx", the form the golden files use; an unknown key gives "?".
std::string kindName(uint32_t key)
{
    for (const char* name : kKindNames)
        if (hashFnv1a(name) == key)
            return name + 3;
    // Kinds outside kKindNames, which registerRecorders adds one by one. A kind added there needs
    // a row here too, or it prints as "?".
    const struct {
        const char* name;
        uint32_t key;
    } more[] = {{"AddTargetToSelection", 0x54948bc0},        {"ModifyInt", hashFnv1a("AB_ModifyInt")},
                {"ShakeCamera", hashFnv1a("AB_ShakeCamera")}, {"CancelBuff", hashFnv1a("AB_CancelBuff")},
                {"DealDamage", hashFnv1a("AB_DealDamage")}};
    for (const auto& m : more)
        if (m.key == key)
            return m.name;
    return "?";
}

// The pack only carries the indexes 0 to N - 1. The array is constexpr because keys[I] is used as
// a template argument of recordKind, and the fold then registers the keys in table order.
template <size_t... I>
void registerRecorders(std::index_sequence<I...>)
{
    constexpr uint32_t keys[] = {hashFnv1a(kKindNames[I])...};
    (G::registerTimelineElement(keys[I], &recordKind<keys[I]>), ...);
    // AB_If is in the table too, so the fold has already registered it with recordKind. The branch
    // sizes are noted only when recordIf is the factory in force, hence its registration after the
    // fold.
    G::registerTimelineElement(hashFnv1a("AB_If"), &recordIf);
    G::registerTimelineElement(0x54948bc0, &recordKind<0x54948bc0>);
    G::registerTimelineElement(hashFnv1a("AB_ModifyInt"), &recordKind<hashFnv1a("AB_ModifyInt")>);
    G::registerTimelineElement(hashFnv1a("AB_ShakeCamera"), &recordKind<hashFnv1a("AB_ShakeCamera")>);
    G::registerTimelineElement(hashFnv1a("AB_CancelBuff"), &recordKind<hashFnv1a("AB_CancelBuff")>);
    G::registerTimelineElement(hashFnv1a("AB_DealDamage"), &recordKind<hashFnv1a("AB_DealDamage")>);
}

class DaggerFighterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The recorders must be in place before a builder runs, as the kinds are noted at the
        // moment the elements are created.
        registerRecorders(std::make_index_sequence<std::size(kKindNames)>());
        // The maps are keyed by raw addresses. An entry kept from an earlier test could match a
        // new element placed at the same address and give it the wrong kind.
        gKinds.clear();
        gBranches.clear();
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
    }
    void TearDown() override
    {
        // The registries are global, so the recording factories would otherwise be met by tests
        // that run later.
        Testing::clearRegistries();
        gKinds.clear();
    }

    // The top-level kinds of the definition's timeline built on the caster
    // (each AB_If with the sizes of its branches when `branches`).
    std::vector<std::string> built(const G::AbilityDefinitionRecord& record, bool branches = false)
    {
        G::CAbility* ability = mWorld.addAbility(mpCaster, hashFnv1a(record.mpName));
        std::vector<std::string> kinds;
        // An ability that couldn't be added gives an empty list, which then fails the caller's
        // count.
        if (!ability)
            return kinds;
        // The builder fills the ability's timeline through the registered factories, and the
        // linked list is read afterwards. What sits inside an AB_If is not walked; it shows only
        // through the branch sizes.
        record.mpBuilder(ability);
        for (G::TimelineElement* e = ability->mTimeline.mpFirst; e; e = e->mpNext) {
            // Counting first keeps operator[] from inserting an entry for an element no recorder
            // made; such an element reads "?".
            std::string kind = gKinds.count(e) ? kindName(gKinds[e]) : "?";
            // With branches on, an AB_If holding two elements in its first branch and none in the
            // second reads "If(2/0)".
            if (branches && gBranches.count(e))
                kind += "(" + std::to_string(gBranches[e].first) + "/" + std::to_string(gBranches[e].second) + ")";
            kinds.push_back(kind);
        }
        return kinds;
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpCaster = nullptr;
};

// "key: words" lines of a golden file, the words joined by blanks.
std::map<std::string, std::string> readGolden(const char* path)
{
    // A file that can't be opened yields no lines and so an empty map; callers see this as missing
    // rows.
    std::ifstream in(Kiv::Testing::sourcePath(path));
    std::map<std::string, std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // The first colon splits the line, so a key can't contain one. Lines without a colon are
        // dropped.
        const size_t colon = line.find(':');
        // The text starts two past the colon to skip the blank: "A: B C" gives "B C". For a bare
        // "A:" that would be position 3 in a string of 2, where substr throws, so the start is
        // held to the line's end and the text is empty.
        if (colon != std::string::npos)
            out[line.substr(0, colon)] = line.substr(colon + 2 <= line.size() ? colon + 2 : line.size());
    }
    return out;
}

std::string joined(const std::vector<std::string>& words)
{
    // No blank stands at either end, because the result is compared with the golden text character
    // by character.
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

TEST(DaggerFighterUnit, LinksItsTablesWithTheLastOfEachKindAtTheHead)
{
    const Daggers::UnitLinks unit = Daggers::links();
    // The sizes are asserted, not just expected, since back() on an empty list below would be
    // undefined.
    ASSERT_EQ(unit.mShots.size(), 11u);
    ASSERT_EQ(unit.mAbilities.size(), 36u);
    EXPECT_STREQ(unit.mShots.back().mpName, "Daggers_KunaiForward_Shadow_Center_Shot");
    EXPECT_STREQ(unit.mAbilities.back().mpName, "Daggers_StabCombo_Shadow");
    for (const auto& record : unit.mAbilities) {
        bool found = false;
        // The match is by address, so another record that merely has the same name in the global
        // list doesn't count.
        for (const G::AbilityDefinitionRecord* r = G::getAbilityDefinitionList(); r && !found; r = r->mpNext)
            found = r == &record;
        EXPECT_TRUE(found) << record.mpName;
    }
    for (const auto& record : unit.mShots) {
        bool found = false;
        for (const G::ShotDefinitionRecord* r = G::getShotDefinitionList(); r && !found; r = r->mpNext)
            found = r == &record;
        EXPECT_TRUE(found) << record.mpName;
    }
    // The follow-ups the blink-tos queue, by the hashes they carry.
    const struct {
        const char* name;
        uint32_t hash;
    } followUps[] = {{"Daggers_StabbyPursuit_Ninja", 0xe243ece1},  {"Daggers_StabbyPursuit_Shadow", 0xf7087f2b},
                     {"Daggers_StabFast_Ninja", 0xd4695c68},       {"Daggers_StabFast_Shadow", 0x6cf75c28},
                     {"Daggers_StabCombo_Ninja", 0x8099db42},      {"Daggers_StabCombo_Shadow", 0x3fedcf56},
                     {"Daggers_DualStab_Ninja", 0x5507dc70},       {"Daggers_DualStab_Shadow", 0x9e798300}};
    // The queueing side carries bare numbers, so renaming a follow-up would leave them pointing at
    // nothing. This comparison catches that.
    for (const auto& f : followUps)
        EXPECT_EQ(hashFnv1a(f.name), f.hash) << f.name;
    // The launch locators, by the hashes the launches carry.
    EXPECT_EQ(hashFnv1a("FireBomb"), DaggerBombs::kBombLocator);
    // The same tie holds for the locators: the constants are hashes of these names, and the two
    // must change together.
    EXPECT_EQ(hashFnv1a("KunaiSpread"), DaggerKunai::kSpreadLocator);
    EXPECT_EQ(hashFnv1a("KunaiForward_Center"), DaggerKunai::kCenterLocator);
    EXPECT_EQ(hashFnv1a("KunaiForward_L1"), DaggerKunai::kLeft1Locator);
    EXPECT_EQ(hashFnv1a("KunaiForward_R1"), DaggerKunai::kRight1Locator);
    EXPECT_EQ(hashFnv1a("KunaiForward_L2"), DaggerKunai::kLeft2Locator);
    EXPECT_EQ(hashFnv1a("KunaiForward_R2"), DaggerKunai::kRight2Locator);
}

TEST_F(DaggerFighterTest, RangedTimelinesBuildTheGoldenElementOrders)
{
    const auto golden = readGolden("Common/Tests/DaggerTimelines.golden");
    ASSERT_FALSE(golden.empty()) << "golden file missing";
    // The shape of each ranged row: its name without the variant.
    const auto shapeOf = [](std::string name) {
        // The suffix is cut only at the very end of the name, and the length test keeps the
        // subtraction from wrapping. "Daggers_KunaiSpread_Ninja" becomes "Daggers_KunaiSpread";
        // "Daggers_FireBomb" stays whole.
        for (const char* variant : {"_Ninja", "_Flame", "_Shadow"})
            if (name.size() > std::strlen(variant) && name.rfind(variant) == name.size() - std::strlen(variant))
                return name.substr(0, name.size() - std::strlen(variant));
        return name;
    };
    uint32_t checked = 0;
    for (const auto& record : Daggers::links().mAbilities) {
        const std::string name = record.mpName;
        std::string shape = shapeOf(name);
        // The blink-tos differ in the follow-up they queue, not in their order of elements, so
        // they share one golden row.
        if (shape.rfind("Daggers_BlinkTo", 0) == 0)
            shape = "Daggers_BlinkTo";
        const auto row = golden.find(shape);
        // Abilities without a row in this file, the melee ones among them, are passed over. The
        // total checked after the loop keeps a lost row from going unnoticed.
        if (row == golden.end())
            continue;
        SCOPED_TRACE(name);
        ++checked;
        const std::vector<std::string> kinds = built(record);
        EXPECT_EQ(joined(kinds), row->second);
        // The size is held apart from the golden text: 23 for a blink-to, 18 for a bomb and 21 for
        // the spreads and volleys. Changing the golden file alone can't hide an added element.
        const size_t expected = shape == "Daggers_BlinkTo" ? 23 : shape.find("Bomb") != std::string::npos ? 18 : 21;
        EXPECT_EQ(kinds.size(), expected);
    }
    // Two bombs, three spreads, six volleys, twelve blink-tos.
    EXPECT_EQ(checked, 23u);
}

TEST(DaggerKunai, FansStartAtTheirAngleAndStepTwiceItOverTheCount)
{
    const struct {
        Variant variant;
        uint32_t tier;
        uint32_t count;
        float start;
        float last;
    } cases[] = {
        {Daggers::kNinja, 0, 7, -60.0f, 42.857143f},     {Daggers::kNinja, 1, 9, -70.0f, 54.444444f},
        {Daggers::kNinja, 2, 13, -180.0f, 152.30769f},   {Daggers::kFlame, 0, 9, -105.0f, 81.666667f},
        {Daggers::kFlame, 1, 15, -135.0f, 117.0f},       {Daggers::kFlame, 2, 21, -180.0f, 162.85714f},
        {Daggers::kShadow, 0, 9, -60.0f, 46.666667f},    {Daggers::kShadow, 1, 13, -75.0f, 63.461538f},
        {Daggers::kShadow, 2, 21, -105.0f, 95.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + " tier " + std::to_string(c.tier));
        const DaggerKunai::Fan& fan = Daggers::spreadFan(c.variant, c.tier);
        EXPECT_EQ(fan.mCount, c.count);
        EXPECT_EQ(fan.mStart, c.start);
        // The width is divided by the count, not by the count less one, so the fan ends one step
        // short of its mirrored start. Ninja tier 0 steps 120 / 7 = 17.14 and its seventh kunai
        // flies at -60 + 6 x 17.14 = 42.86.
        EXPECT_NEAR(fan.mStep, 2.0f * std::fabs(c.start) / float(c.count), 1e-5f);
        EXPECT_NEAR(fan.mStart + float(fan.mCount - 1) * fan.mStep, c.last, 1e-3f);
    }
    // The fans from -180 close the circle: one more step reaches +180.
    const DaggerKunai::Fan& circle = Daggers::spreadFan(Daggers::kNinja, 2);
    // Thirteen steps of 27.69 make 360, and +180 is the same direction as -180. The step that
    // would reach it is never thrown, so no two kunai of the circle share a direction.
    EXPECT_NEAR(circle.mStart + float(circle.mCount) * circle.mStep, 180.0f, 1e-3f);
}

// The tier's launches as "locator angle A" words, in launch order.
std::string launchText(const DaggerKunai::ForwardSpec& spec, uint32_t tier)
{
    // The text opens with the count the function returned, and the loop is held to 64 besides, so
    // a larger count can't read beyond the array.
    DaggerKunai::Launch launches[64];
    const uint32_t count = DaggerKunai::volleyLaunches(spec, tier, launches, 64);
    std::ostringstream out;
    out << count << " kunai";
    // Turns the locator's hash into the short lane name of the golden file. An unexpected locator
    // becomes "?" and so fails the comparison.
    const auto lane = [](uint32_t locator) {
        return locator == DaggerKunai::kCenterLocator   ? "C"
               : locator == DaggerKunai::kLeft1Locator  ? "L1"
               : locator == DaggerKunai::kRight1Locator ? "R1"
               : locator == DaggerKunai::kLeft2Locator  ? "L2"
               : locator == DaggerKunai::kRight2Locator ? "R2"
                                                        : "?";
    };
    for (uint32_t i = 0; i < count && i < 64; ++i) {
        char word[64];
        // The %g form drops trailing zeros, so an angle of 4.0f reads 4 in the golden text. The
        // last number is added to kKunaiSpeed, not a speed by itself.
        std::snprintf(word, sizeof word, " | %s %g %g", lane(launches[i].mLocator), double(launches[i].mAngle),
                      double(launches[i].mValueA));
        out << word;
    }
    return out.str();
}

TEST(DaggerKunai, VolleysLaunchTheGoldenKunaiPerTier)
{
    const auto golden = readGolden("Common/Tests/DaggerVolleys.golden");
    // The order has to follow the values of Variant, since the same index picks the name and is
    // cast to the enum.
    const char* variants[] = {"Ninja", "Flame", "Shadow"};
    for (uint32_t v = 0; v < 3; ++v)
        for (bool fast : {false, true})
            for (uint32_t tier = 0; tier < 3; ++tier) {
                // Three variants, two speeds and three tiers make 18 rows, with keys such as
                // "FastWave_Flame tier 2".
                const std::string key = std::string(fast ? "FastWave_" : "KunaiForward_") + variants[v] + " tier " +
                                        std::to_string(tier);
                SCOPED_TRACE(key);
                const auto row = golden.find(key);
                // The text is made before the row is looked at, so the failure for a missing row
                // can print it. The loop goes on after a failure, and one run reports each row
                // that differs.
                const std::string text = launchText(Daggers::forwardSpec(Variant(v), fast), tier);
                if (row == golden.end())
                    ADD_FAILURE() << "not in the golden file: " << key << ": " << text;
                else
                    EXPECT_EQ(text, row->second);
            }
}

TEST(DaggerKunai, VolleysOfTheStatedExamples)
{
    DaggerKunai::Launch l[64];
    // Ninja plain: the centre at 0 flying 18.5, the pair at +-4 flying 20.5.
    const DaggerKunai::ForwardSpec ninja = Daggers::forwardSpec(Daggers::kNinja, false);
    ASSERT_EQ(DaggerKunai::volleyLaunches(ninja, 0, l, 64), 3u);
    EXPECT_TRUE(l[0].mbCenter);
    // mValueA is an offset on the common speed, so the flying speed is the sum of both.
    EXPECT_EQ(DaggerKunai::kKunaiSpeed + l[0].mValueA, 18.5f);
    EXPECT_EQ(l[1].mAngle, 4.0f);
    EXPECT_EQ(l[2].mAngle, -4.0f);
    EXPECT_EQ(DaggerKunai::kKunaiSpeed + l[1].mValueA, 20.5f);
    // The centre kunai flies 18.5 x 1.9512196 = 36.1 units.
    EXPECT_NEAR((DaggerKunai::kKunaiSpeed + l[0].mValueA) * DaggerKunai::kKunaiLifetime, 36.1f, 0.01f);
    // Ninja elites: the outer pair at +-6 flying 22.5, the inner at +-3.
    for (uint32_t tier : {1u, 2u}) {
        // The order is the centre at 0, the outer pair at 1 and 2, then the inner pair at 3 and 4.
        // Both elite tiers of the Ninja share it.
        ASSERT_EQ(DaggerKunai::volleyLaunches(ninja, tier, l, 64), 5u);
        EXPECT_EQ(l[1].mAngle, 6.0f);
        EXPECT_EQ(DaggerKunai::kKunaiSpeed + l[1].mValueA, 22.5f);
        EXPECT_EQ(l[3].mAngle, 3.0f);
        EXPECT_EQ(DaggerKunai::kKunaiSpeed + l[3].mValueA, 20.5f);
    }
    // Plain Flame: seven kunai, the inner pair twice at +-2.
    const DaggerKunai::ForwardSpec flame = Daggers::forwardSpec(Daggers::kFlame, false);
    ASSERT_EQ(DaggerKunai::volleyLaunches(flame, 0, l, 64), 7u);
    // The pairs begin at 1, 3 and 5: the inner at 2, the outer at 4, then the inner again.
    EXPECT_EQ(l[1].mAngle, 2.0f);
    EXPECT_EQ(l[5].mAngle, 2.0f);
    EXPECT_EQ(l[3].mAngle, 4.0f);
    // Shadow elites: the centre kunai in the first wave, the outer pairs from
    // the second on; the other variants throw the centre in the last wave.
    const DaggerKunai::ForwardSpec shadow = Daggers::forwardSpec(Daggers::kShadow, false);
    const uint32_t n = DaggerKunai::volleyLaunches(shadow, 2, l, 64);
    ASSERT_GT(n, 3u);
    EXPECT_TRUE(l[0].mbCenter);
    EXPECT_EQ(l[1].mLocator, DaggerKunai::kLeft1Locator); // wave 0: no outer pair
    // This call overwrites the launches of the Shadow volley, so the checks on those have to stand
    // before it.
    const uint32_t flameCount = DaggerKunai::volleyLaunches(flame, 2, l, 64);
    // The centre is counted from the end because it belongs to the last wave, where two pairs,
    // four launches, follow it.
    EXPECT_TRUE(l[flameCount - 5].mbCenter);
}

TEST(DaggerKunai, VolleyLanesPerTier)
{
    DaggerKunai::Lane lanes[16];
    // Plain Ninja: the centre and one pair; elites add the outer pair first.
    const DaggerKunai::ForwardSpec ninja = Daggers::forwardSpec(Daggers::kNinja, false);
    ASSERT_EQ(DaggerKunai::volleyLanes(ninja, 0, lanes, 16), 3u);
    EXPECT_EQ(lanes[1].mYaw, 4.0f);
    ASSERT_EQ(DaggerKunai::volleyLanes(ninja, 1, lanes, 16), 5u);
    // For elites the first lane is the outer pair's, so the centre no longer stands at index 0 as
    // a reader of the plain tier might assume.
    EXPECT_EQ(lanes[0].mYaw, 6.0f);
    EXPECT_STREQ(lanes[0].mpLocator, "KunaiForward_L2_Warnings");
    // Second-elite Shadow (three waves): eleven lines per set.
    const DaggerKunai::ForwardSpec shadow = Daggers::forwardSpec(Daggers::kShadow, false);
    ASSERT_EQ(DaggerKunai::volleyLanes(shadow, 2, lanes, 16), 11u);
    // The expected yaw is 0.1675 x 20 = 3.35, a fraction of a wider angle and not one of the round
    // values above.
    EXPECT_NEAR(lanes[3].mYaw, 0.16749999f * 20.0f, 1e-5f);
    // A capacity too small writes what fits and still counts them all.
    EXPECT_EQ(DaggerKunai::volleyLanes(shadow, 2, lanes, 2), 11u);
    // Tier 3 doesn't exist and gives no lanes, unlike the stabs' records, which fall back to the
    // plain tier.
    EXPECT_EQ(DaggerKunai::volleyLanes(shadow, 3, lanes, 16), 0u);
}

int gDraw = 0;
// Returns the same number for each draw, so the test picks where in its range an angle falls.
int fixedDraw() { return gDraw; }

TEST(DaggerKunai, BlinkPointsLieBeyondTheTargetWithinTheirAngles)
{
    Kiv::Base::setRandomSource(&fixedDraw);
    const struct {
        bool near;
        int draw;
        float degrees;
    } angles[] = {{true, 0, -3.0f}, {true, 0x7fffffff, 30.0f}, {false, 0, -90.0f}, {false, 0x7fffffff, 90.0f}};
    // The smallest draw gives the lower end of the range and the largest the upper. The near range
    // is lopsided, -3 to 30, while the far one is even, -90 to 90.
    for (const auto& a : angles) {
        gDraw = a.draw;
        // The drawn angle is in radians and the table in degrees, hence the conversion.
        EXPECT_NEAR(DaggerKunai::drawBlinkAngle(a.near) * 180.0f / 3.14159265f, a.degrees, 1e-3f) << a.draw;
    }
    Kiv::Base::setRandomSource(nullptr);
    const Vector3 caster{0.0f, 0.0f, 0.0f};
    const Vector3 target{0.0f, 0.0f, 5.0f};
    // Straight on: r beyond the target.
    const Vector3 far = DaggerKunai::blinkPoint(caster, target, 0.0f, 8.0f);
    EXPECT_NEAR(far.z, 13.0f, 1e-5f);
    EXPECT_NEAR(far.x, 0.0f, 1e-5f);
    // Turned: still r from the target.
    const Vector3 turned = DaggerKunai::blinkPoint(caster, target, 0.5f, 2.2f);
    // The turn is made around the target, so the angle moves the point sideways without changing
    // its distance of 2.2.
    EXPECT_NEAR(std::hypot(turned.x - target.x, turned.z - target.z), 2.2f, 1e-5f);
    // A target standing on the caster: the world's forward.
    const Vector3 on = DaggerKunai::blinkPoint(target, target, 0.0f, 2.2f);
    EXPECT_NEAR(on.x, 2.2f, 1e-5f);
    EXPECT_NEAR(on.z, 5.0f, 1e-5f);
}

TEST(DaggerBombs, ShadowBombsLandAroundTheTarget)
{
    const Vector3 caster{0.0f, 0.0f, 0.0f};
    const Vector3 target{0.0f, 0.0f, 4.0f};
    // The facing points along +x, across the way to the target, so using it where the direction to
    // the target belongs would show up at once.
    const Vector3 facing{1.0f, 0.0f, 0.0f};
    // 75 degrees in radians.
    constexpr float kTurn = 1.308997f;
    // Without jitter (u = -1): along d, and turned by +-75 degrees.
    const Vector3 straight = DaggerBombs::shadowLandingPoint(caster, facing, target, 1.8f, 0.0f, 0.0f, 0.0f, 1.0f);
    // The target's 4 plus the reach of 1.8.
    EXPECT_NEAR(straight.z, 5.8f, 1e-5f);
    // The direction divides by the full length: a target 3 above and 4 away
    // gives d = (0, 0.8); the point keeps the target's height.
    const Vector3 raised =
        DaggerBombs::shadowLandingPoint(caster, facing, {0.0f, 3.0f, 4.0f}, 1.8f, 0.0f, 0.0f, 0.0f, 1.0f);
    // The full length is 5, so the point lies at 4 + 1.8 x 4 / 5 = 5.44. Dividing by the flat
    // length of 4 would have given 5.8.
    EXPECT_NEAR(raised.z, 4.0f + 1.8f * 0.8f, 1e-5f);
    EXPECT_EQ(raised.y, 3.0f);
    const Vector3 left = DaggerBombs::shadowLandingPoint(caster, facing, target, 2.0f, kTurn, 0.0f, 0.0f, 1.0f);
    // A positive turn goes towards -x when the target lies along +z: x = -2 x 0.966 = -1.93 and z
    // = 4 + 2 x 0.259 = 4.52.
    EXPECT_NEAR(left.x, -2.0f * std::sin(kTurn), 1e-4f);
    EXPECT_NEAR(left.z, 4.0f + 2.0f * std::cos(kTurn), 1e-4f);
    // The target on the caster: along the caster's facing; no facing either:
    // the world's forward.
    const Vector3 faced = DaggerBombs::shadowLandingPoint(target, {0.0f, 0.0f, -1.0f}, target, 2.2f, 0.0f, 0.0f,
                                                          0.0f, 1.0f);
    EXPECT_NEAR(faced.z, 1.8f, 1e-5f);
    const Vector3 unfaced = DaggerBombs::shadowLandingPoint(target, Vector3::kZero, target, 2.2f, 0.0f, 0.0f, 0.0f,
                                                            1.0f);
    EXPECT_NEAR(unfaced.x, 2.2f, 1e-5f);
    // The jitter stays within 0.7 of the rule's point.
    for (float u : {0.25f, 0.5f, 0.75f})
        for (float a : {0.0f, 0.3f, 0.9f}) {
            const Vector3 p = DaggerBombs::shadowLandingPoint(caster, facing, target, 1.8f, 0.0f, a, u, 0.999f);
            // A bound like this would also hold for a jitter of zero. The check on the widest
            // point below shows that almost the full 0.7 is reached.
            EXPECT_LE(std::hypot(p.x - straight.x, p.z - straight.z), 0.7f + 1e-5f);
        }
    const Vector3 widest = DaggerBombs::shadowLandingPoint(caster, facing, target, 1.8f, 0.0f, 0.0f, 0.5f, 0.999f);
    // With u at 0.5 the jitter has its full sideways reach, here along x: 0.7 x 0.999 = 0.6993.
    EXPECT_NEAR(widest.x, 0.7f * 0.999f, 1e-4f);
}

TEST_F(DaggerFighterTest, MeleeTimelinesBuildTheGoldenElementOrders)
{
    const auto golden = readGolden("Common/Tests/ThornKeepMelee.golden");
    // Compares the count on its own as well as the text, so a timeline and its golden row changed
    // together still fail until the number here follows.
    const auto check = [&](const G::AbilityDefinitionRecord& record, size_t count) {
        SCOPED_TRACE(record.mpName);
        const std::vector<std::string> kinds = built(record, true);
        EXPECT_EQ(kinds.size(), count);
        const auto row = golden.find(record.mpName);
        if (row == golden.end())
            ADD_FAILURE() << "not in the golden file: " << record.mpName << ": " << joined(kinds);
        else
            EXPECT_EQ(joined(kinds), row->second);
    };
    // The pursuit: its 19 elements, the 20 chase steps and the glints of
    // steps 0, 3, ..., 18; the stab: 23.
    for (const auto& record : Daggers::links().mAbilities) {
        const std::string name = record.mpName;
        // This prefix has to be tried first: "Daggers_StabbyPursuit" also begins these names, and
        // the next branch would take the stabs for pursuits.
        if (name.rfind("Daggers_StabbyPursuit_Stabby", 0) == 0)
            check(record, 23);
        else if (name.rfind("Daggers_StabbyPursuit", 0) == 0)
            check(record, 19 + 20 + 2 * 7);
        else if (name.rfind("Daggers_StabFast", 0) == 0)
            check(record, 23);
        else if (name.rfind("Daggers_DualStab", 0) == 0)
            check(record, 26);
        else if (name.rfind("Daggers_StabCombo", 0) == 0)
            check(record, 34);
    }
    for (const auto& record : Sword::links().mAbilities)
        check(record, 17);
    // Matched to the records by position, so the numbers must follow the order of the unit's
    // abilities, with one entry for each.
    const size_t counts[] = {31, 23, 22, 30, 20};
    for (size_t i = 0; i < SwordBreaker::links().mAbilities.size(); ++i)
        check(SwordBreaker::links().mAbilities[i], counts[i]);
}

template <size_t... I>
void registerAllBut(uint32_t skipped, std::index_sequence<I...>)
{
    // Both arms of the conditional are cast to void so that they have one type. The kinds
    // registered singly in registerRecorders are not registered here, so a timeline using them
    // would come out shorter.
    constexpr uint32_t keys[] = {hashFnv1a(kKindNames[I])...};
    ((keys[I] == skipped ? void() : void(G::registerTimelineElement(keys[I], &recordKind<keys[I]>))), ...);
    G::registerTimelineElement(hashFnv1a("AB_If"), &recordIf);
}

TEST_F(DaggerFighterTest, AnUnregisteredElementIsLeftOutAndTheOthersKeepTheirOrder)
{
    // Effects are the client's: a host without them builds the rest.
    G::clearTimelineElementFactories();
    // SetUp has already registered a recorder for the effects too. The factories are cleared
    // before this call, or the skipped kind would still be found.
    registerAllBut(hashFnv1a("AB_PlayPfx"), std::make_index_sequence<std::size(kKindNames)>());
    const auto golden = readGolden("Common/Tests/DaggerTimelines.golden");
    // Takes the effects out of the golden text together with the blank before each, eight
    // characters. This relies on an effect never being the first word of a row.
    const auto without = [](std::string kinds) {
        for (size_t at; (at = kinds.find(" PlayPfx")) != std::string::npos;)
            kinds.erase(at, 8);
        return kinds;
    };
    const struct {
        const char* name;
        const char* shape;
        // Each of these shapes holds two effects, so the counts are the full ones less 2: 18, 21
        // and 23 become 16, 19 and 21.
        size_t count;
    } cases[] = {{"Daggers_FireBomb", "Daggers_FireBomb", 16},
                 {"Daggers_KunaiSpread_Ninja", "Daggers_KunaiSpread", 19},
                 {"Daggers_BlinkTo_StabFast_Ninja", "Daggers_BlinkTo", 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const G::AbilityDefinitionRecord* record = nullptr;
        for (const auto& r : Daggers::links().mAbilities)
            if (std::string(r.mpName) == c.name)
                record = &r;
        ASSERT_NE(record, nullptr);
        const std::vector<std::string> kinds = built(*record);
        EXPECT_EQ(kinds.size(), c.count);
        // Checked before at(), which throws when the key is missing.
        ASSERT_TRUE(golden.count(c.shape));
        EXPECT_EQ(joined(kinds), without(golden.at(c.shape)));
    }
}

namespace {
// The record keeps its constant as a raw 32-bit word, and this reads the same bits as a float. It
// makes sense only for fields that were stored as floats.
float constantOf(const G::TypedValue32& value) { return G::ValueWord{value.constant(), 0}.asFloat(); }
} // namespace

TEST(DaggerStabs, RecordsTakeTheirTiersValuesAndTheVariantsStyle)
{
    using DaggerStabs::Strike;
    const struct {
        Strike strike;
        uint32_t tier;
        uint32_t variant;
        bool third;
        float reach;
        float damage;
        float effect;
        uint32_t style;
        float indicatorTime;
    } cases[] = {
        {Strike::kFast, 0, 0, false, 4.0f, 4.0f, 4.0f, 6, 0.5f},
        {Strike::kFast, 1, 2, false, 4.5f, 4.5f, 4.5f, 9, 0.5f},
        // The quick stab's strongest effect is larger than its reach.
        {Strike::kFast, 2, 1, false, 5.0f, 5.0f, 6.0f, 6, 0.5f},
        {Strike::kDual, 0, 0, false, 4.25f, 7.0f, 4.25f, 6, 0.6f},
        {Strike::kDual, 2, 2, false, 4.75f, 9.0f, 4.75f, 9, 0.6f},
        {Strike::kCombo, 1, 0, false, 4.75f, 4.0f, 4.75f, 6, 0.6f},
        {Strike::kCombo, 1, 0, true, 4.75f, 9.0f, 4.75f, 6, 0.6f},
        {Strike::kCombo, 2, 2, true, 5.0f, 10.0f, 5.0f, 9, 0.6f},
        // Out of range: the plain tier and the Ninja style.
        {Strike::kFast, 7, 5, false, 4.0f, 4.0f, 4.0f, 6, 0.5f},
    };
    // The style depends on the variant alone: 9 for variant 2 and 6 for the others, unknown ones
    // included. The third flag changes the damage and leaves the reach: the tier 1 combo deals 4,
    // its third strike 9.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(uint32_t(c.strike)) + " tier " + std::to_string(c.tier));
        const WarningIndicatorDef def = DaggerStabs::strikeRecord(c.strike, c.tier, c.variant, c.third);
        EXPECT_EQ(constantOf(def.mConeRadius), c.reach);
        EXPECT_EQ(constantOf(def.mDamage), c.damage);
        EXPECT_EQ(constantOf(def.mDuration), c.indicatorTime);
        EXPECT_EQ(def.mColourKind, c.style);
        EXPECT_EQ(def.mConeAngle, 60.0f);
        EXPECT_EQ(def.mConeAngleIndex, 0);
        EXPECT_EQ(def.mbOnOwner, 1);
        // The effect's size comes from the tier's values and not from the indicator record, so it
        // is read separately. At tier 2 the quick stab has 6 here against a reach of 5.
        EXPECT_EQ(DaggerStabs::tierValues(c.strike, c.tier).mEffectSize, c.effect);
    }
    EXPECT_EQ(hashFnv1a("stab_single_fast"), 0x5f2db311u);
    EXPECT_EQ(hashFnv1a("attack_dualstab"), 0xb4b83834u);
    EXPECT_EQ(hashFnv1a("stab_combo"), 0x8a04e1d4u);
    EXPECT_EQ(hashFnv1a("attack_1"), 0x92aa3b95u);
    // The sword's sweep is shorter and wider than the stabs: a reach of 3.5 with an angle of 150,
    // against 4 or more with 60.
    const WarningIndicatorDef sweep = Sword::attackRecord();
    EXPECT_EQ(constantOf(sweep.mConeRadius), 3.5f);
    EXPECT_EQ(sweep.mConeAngle, 150.0f);
    EXPECT_EQ(constantOf(sweep.mDamage), 5.0f);
}

// The six are five abilities and one buff, each kind in its own list. The sizes are asserted first
// because front() and back() need an element.
TEST(SwordBreakerUnit, LinksItsSixRecordsInOrder)
{
    const SwordBreaker::UnitLinks unit = SwordBreaker::links();
    ASSERT_EQ(unit.mAbilities.size(), 5u);
    ASSERT_EQ(unit.mBuffs.size(), 1u);
    EXPECT_STREQ(unit.mAbilities.front().mpName, "SwordBreaker_Swing_Attack");
    EXPECT_STREQ(unit.mAbilities.back().mpName, "SwordBreaker_Spin_Attack");
    EXPECT_STREQ(unit.mBuffs.front().mpName, "Buff_SwordBreaker_Spin_VFX");
    bool found = false;
    for (const G::BuffDefinitionRecord* r = G::getBuffDefinitionList(); r && !found; r = r->mpNext)
        found = r == &unit.mBuffs.front();
    EXPECT_TRUE(found);
}

TEST(DaggerMelee, VariantColoursAndTheirNeutralFallback)
{
    // Variant 3 is the first value past the known ones, and 99 lies far beyond. Both give
    // 0xff000000 twice, so an unknown variant gets a defined colour instead of a read outside a
    // table.
    const struct {
        uint32_t variant;
        uint32_t colour;
        uint32_t second;
    } cases[] = {{0, 0xff99ccb3, 0xffcc7f33}, {1, 0xff007fff, 0xff0033ff}, {2, 0xffff7fbf, 0xffcc4c33},
                 {3, 0xff000000, 0xff000000}, {99, 0xff000000, 0xff000000}};
    for (const auto& c : cases) {
        const DaggerMelee::DaggerVariantColors colors = DaggerMelee::variantColors(c.variant);
        EXPECT_EQ(colors.mColour, c.colour) << c.variant;
        EXPECT_EQ(colors.mSecondColour, c.second) << c.variant;
    }
    // The constants are the hashes of these names; a name changed on one side alone fails here.
    EXPECT_EQ(hashFnv1a("HasReachedTarget"), DaggerMelee::kHasReachedTarget);
    EXPECT_EQ(hashFnv1a("Daggers_StabbyPursuit_Stabby_Ninja"), DaggerMelee::kStabbyNinja);
    EXPECT_EQ(hashFnv1a("Daggers_StabbyPursuit_Stabby_Shadow"), DaggerMelee::kStabbyShadow);
}

TEST_F(DaggerFighterTest, PointCallbacksOfTheChasesAndTheLeap)
{
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    G::TimelineContext context;
    context.init(ability, 0.0f);
    // The caster stands away from the origin with different x and z, so mixing up the axes or
    // leaving out its position gives a wrong point. Three ahead along +z is (1, 5).
    mpCaster->setTransformFromFacing({1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f});
    // Nothing selected: 3 ahead of the caster.
    Vector3 point;
    DaggerKunai::pursuitPoint(context, nullptr, point);
    EXPECT_NEAR(point.x, 1.0f, 1e-5f);
    EXPECT_NEAR(point.z, 5.0f, 1e-5f);
    SwordBreaker::spinChaseDestination(context, nullptr, point);
    EXPECT_NEAR(point.z, 5.0f, 1e-5f);
    // The leap's stored point moves 1.1 x the radius along the facing; from
    // the world's origin when nothing is stored.
    mpCaster->mRadius = 0.5f;
    SwordBreaker::advanceStoredPoint(context);
    G::BehaviorMemory* memory = context.resolveVariables(G::kScopeAbility);
    if (memory) {
        const void* stored = memory->find(EffectsLocator::kStoredPointKey, false);
        ASSERT_NE(stored, nullptr);
        Vector3 moved;
        // The memory holds plain bytes, so the vector is copied out and not read through a cast
        // pointer.
        std::memcpy(&moved, stored, sizeof moved);
        // Starting from the caster would give x = 1; the 0 shows that the first step began at the
        // origin.
        EXPECT_NEAR(moved.x, 0.0f, 1e-5f);
        EXPECT_NEAR(moved.z, 0.55f, 1e-5f);
        // The second call goes on from the point the first one stored, so the steps add up: 0.55 +
        // 0.55 = 1.1.
        SwordBreaker::advanceStoredPoint(context);
        std::memcpy(&moved, memory->find(EffectsLocator::kStoredPointKey, false), sizeof moved);
        EXPECT_NEAR(moved.z, 1.1f, 1e-5f);
    }
    // Without a caster the callbacks fall back to the origin.
    G::TimelineContext none;
    DaggerKunai::pursuitPoint(none, nullptr, point);
    EXPECT_EQ(point.x, 0.0f);
    // Nothing is compared after this call; the test asks only that it returns without a caster.
    SwordBreaker::advanceStoredPoint(none);
}

} // namespace
} // namespace Kiv::Solvane
