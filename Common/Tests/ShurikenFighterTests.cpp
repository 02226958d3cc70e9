// The shuriken fighter's unit and the spear fighter's trail attacks: the
// registration, the element orders of the six timelines (against a golden
// file), the per-tier launches, the behaviour-list helper, the sound-damage-
// detonate blocks, the shots as built (motions, triggers, presentation) and
// the trail walls' radii.
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Shuriken.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

// The element kinds the recorders stand in for. Each name is hashed to its registry key, and
// kindName later cuts the first three characters, so every entry has to begin with AB_. A kind
// that a timeline starts to use must be added here before its golden row can name it.
constexpr const char* kKindNames[] = {
    "AB_LockMovement",  "AB_LockAbilities", "AB_SetFacingDirection", "AB_ShaderFlash",     "AB_Sound3D",
    "AB_PlayAnimation", "AB_PlayPfx",       "AB_Time",               "AB_Callback",        "AB_ApplyBuff",
    "AB_If",            "AB_BehaviorList",  "AB_SpawnActor",         "AB_ShootProjectile", "AB_ClearSelection",
    "AB_QueueAbility",
};

// Maps each recorded element to the key it was requested under. All recorders make the same
// mark-finished element, so its address is the one thing that still tells the kinds apart.
std::map<const G::TimelineElement*, uint32_t> gKinds;
// Stands in for the real factory of one kind. A factory receives just the record and not the key
// it was registered under, so the key is baked in as a template argument and each kind gets its
// own function. The record is ignored.
template <uint32_t Key>
G::TimelineElement* recordKind(const void*)
{
    G::TimelineElement* element = G::createMarkFinishedElement(nullptr);
    // A failed creation is passed on as null and leaves no entry in the map.
    if (element)
        gKinds[element] = Key;
    return element;
}
template <size_t... I>
void registerRecorders(std::index_sequence<I...>)
{
    // Has to be constexpr: each keys[I] is used as a template argument below, which needs a value
    // known at compile time.
    constexpr uint32_t keys[] = {hashFnv1a(kKindNames[I])...};
    (G::registerTimelineElement(keys[I], &recordKind<keys[I]>), ...);
}
// Turns a key back into a name by hashing the table's names until one matches, then drops the
// prefix: AB_Sound3D becomes Sound3D, the spelling the golden rows are compared with. An unknown
// key gives a question mark.
std::string kindName(uint32_t key)
{
    for (const char* name : kKindNames)
        if (hashFnv1a(name) == key)
            return name + 3;
    return "?";
}

// A behaviour list that is never made: its factory answers null for an
// empty list.
G::TimelineElement* listOrNothing(const void* record)
{
    const auto* list = static_cast<const G::TimelineElementList*>(record);
    // A list with elements goes through the normal recorder, so it still gets an entry in gKinds
    // and can be counted.
    return list && list->mCount ? recordKind<G::AB_BehaviorList::kHash>(record) : nullptr;
}

// Reads rows of the form name, colon, kinds separated by spaces, into a map from ability name to
// its kinds in order. Empty lines, lines starting with # and lines without a colon are skipped. A
// file that can't be opened gives an empty map, which the caller has to check for.
std::map<std::string, std::vector<std::string>> readGolden()
{
    std::ifstream in(Kiv::Testing::sourcePath("Common/Tests/ShurikenTimelines.golden"));
    std::map<std::string, std::vector<std::string>> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // A name that occurs on two lines keeps one entry, and the second line's kinds are added
        // behind the first's.
        std::vector<std::string>& kinds = out[line.substr(0, colon)];
        std::string word;
        // Runs one step past the last character, so that the end of the line closes a word as a
        // space does. For "X: A B", six characters long, A is stored at index 4 and B at index 6.
        for (size_t at = colon + 1; at <= line.size(); ++at) {
            if (at == line.size() || line[at] == ' ') {
                // Several spaces in a row, or one at the end of the line, add no empty kind.
                if (!word.empty())
                    kinds.push_back(word);
                word.clear();
            } else {
                word += line[at];
            }
        }
    }
    return out;
}

// Walks the linked list of registered abilities and returns the first record with this name, or
// null. The std::string makes it a comparison of text; comparing the two char pointers would
// compare addresses.
const G::AbilityDefinitionRecord* abilityRecord(const char* name)
{
    for (const auto* r = G::getAbilityDefinitionList(); r; r = r->mpNext)
        if (std::string(r->mpName) == name)
            return r;
    return nullptr;
}
// The same search over the list of shot definitions: first match or null.
const G::ShotDefinitionRecord* shotRecord(const char* name)
{
    for (const auto* r = G::getShotDefinitionList(); r; r = r->mpNext)
        if (std::string(r->mpName) == name)
            return r;
    return nullptr;
}

// Gives each case a world with one caster at the origin. The helpers find a definition by name and
// run its builder directly on a fresh ability or shot, so a case looks at what was built without
// having to play the ability.
class ShurikenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the cases may use
        // mpCaster without testing it.
        ASSERT_TRUE(mWorld.ready());
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
    }
    void TearDown() override
    {
        // Recorders that a case registered must not stay behind for the next one, which may want
        // the real factories. gKinds is a global keyed by the addresses of this case's elements,
        // so it is emptied as well.
        Testing::clearRegistries();
        gKinds.clear();
    }

    // Adds an ability to the caster under the name's hash and lets the record's builder fill its
    // timeline. Returns null when the name has no record or the ability could not be added, so
    // callers assert on the result first.
    G::CAbility* build(const char* name)
    {
        const G::AbilityDefinitionRecord* record = abilityRecord(name);
        G::CAbility* ability = record ? mWorld.addAbility(mpCaster, hashFnv1a(name)) : nullptr;
        if (ability)
            record->mpBuilder(ability);
        return ability;
    }
    // Lists the kinds of a built timeline in order. It needs registerRecorders to have run before:
    // an element made by anything else has no entry and shows as a question mark. A failed build
    // gives an empty list.
    std::vector<std::string> kinds(const char* name)
    {
        std::vector<std::string> out;
        // The count test comes first because operator[] would insert an entry for an element that
        // was never recorded.
        if (G::CAbility* ability = build(name))
            for (G::TimelineElement* e = ability->mTimeline.mpFirst; e; e = e->mpNext)
                out.push_back(gKinds.count(e) ? kindName(gKinds[e]) : "?");
        return out;
    }
    // A shot of the caster aimed at the point, built by the named definition.
    G::CShot* shot(const char* name, G::ShotVisuals* visuals, const Kiv::Math::Vector3& aim = {10.0f, 0.0f, 0.0f})
    {
        auto* made = G::componentAs<G::CShot>(G::spawnComponent(G::CShot::sTypeIndex, nullptr));
        const G::ShotDefinitionRecord* record = shotRecord(name);
        if (!made || !record)
            return nullptr;
        // Launched before the builder runs, so the builder works on a shot that already has its
        // caster, start and aim point.
        made->launchToLocation(0, mpCaster, mpCaster, {0.0f, 0.0f, 0.0f}, aim, nullptr);
        record->mpBuilder(made, visuals);
        return made;
    }
    // Describes the shot's triggers in chain order as kind and number of blocks, so one vector
    // comparison covers order, kinds and block counts. A hit trigger with three blocks reads
    // hit(3).
    static std::vector<std::string> triggers(G::CShot* shot)
    {
        std::vector<std::string> out;
        for (G::ShotTrigger* t = shot->getFirstTrigger(); t; t = t->mpNext) {
            // The first cast that succeeds names the trigger. A type derived from another one in
            // this chain would have to be tested ahead of its base, or it would be reported under
            // the base's name.
            std::string name = dynamic_cast<G::ShotTrigger_Hit*>(t)              ? "hit"
                               : dynamic_cast<G::ShotTrigger_WorldContact*>(t)   ? "world"
                               : dynamic_cast<G::ShotTrigger_MotionFinished*>(t) ? "arrived"
                               : dynamic_cast<G::ShotTrigger_MotionStopped*>(t)  ? "stopped"
                               : dynamic_cast<G::ShotTrigger_Expire*>(t)         ? "expired"
                               : dynamic_cast<G::ShotTrigger_Periodic*>(t)       ? "periodic"
                                                                                 : "?";
            name += "(" + std::to_string(t->mBlocks.mCount) + ")";
            out.push_back(name);
        }
        return out;
    }

    Testing::ContentWorld mWorld;
    // A plain pointer that goes stale when the actor is freed; a case that frees the caster has to
    // reset it before using shot or build again.
    G::CActor* mpCaster = nullptr;
};

} // namespace

TEST(ShurikenFighterUnit, LinksItsFourteenRecordsInTableOrder)
{
    const ShurikenAbilities::UnitLinks unit = ShurikenAbilities::links();
    // Fatal on purpose, since back() on an empty list below would be undefined behaviour.
    ASSERT_EQ(unit.mAbilities.size(), 4u);
    ASSERT_EQ(unit.mShots.size(), 10u);
    EXPECT_STREQ(unit.mShots.back().mpName, "Shuriken_InfernalVortex_Shot");
    EXPECT_STREQ(unit.mAbilities.back().mpName, "Shuriken_Infernal_Vortex");
    EXPECT_EQ(hashFnv1a("attack_throw"), 0x0037fbc6u);
    // Every name is on its list (later units may stand in front).
    for (const auto& record : unit.mAbilities)
        EXPECT_EQ(abilityRecord(record.mpName), &record) << record.mpName;
    // Compares addresses and not just names: another record with the same name further ahead in
    // the list would be found first and fail here.
    for (const auto& record : unit.mShots)
        EXPECT_EQ(shotRecord(record.mpName), &record) << record.mpName;
}

TEST_F(ShurikenTest, TimelinesBuildTheGoldenElementOrders)
{
    // Must come before the first build, because the map is filled while the elements are being
    // created.
    registerRecorders(std::make_index_sequence<std::size(kKindNames)>());
    const auto golden = readGolden();
    ASSERT_FALSE(golden.empty()) << "golden file missing";
    // The expected lengths are held apart from the golden file, so a timeline that gains or loses
    // an element needs both its row and its number changed.
    const std::map<std::string, size_t> counts = {{"Shuriken_Throw", 16},         {"Shuriken_Throw_Fire", 19},
                                                  {"Shuriken_Searing_Winds", 24}, {"Shuriken_Infernal_Vortex", 26},
                                                  {"Spear_ShadowFracture", 19},   {"Spear_FlameWall", 18}};
    for (const auto& [name, count] : counts) {
        SCOPED_TRACE(name);
        const std::vector<std::string> built = kinds(name.c_str());
        EXPECT_EQ(built.size(), count);
        const auto row = golden.find(name);
        // Guards the dereference of row in the next line. Being fatal, it also ends the loop, and
        // the names after this one are not checked.
        ASSERT_NE(row, golden.end());
        EXPECT_EQ(built, row->second);
    }
}

TEST_F(ShurikenTest, BehaviorListsFiveAppendBehindTheListAndSkipAListNotMade)
{
    registerRecorders(std::make_index_sequence<std::size(kKindNames)>());
    // Registered after the recorders so that it takes over the behaviour-list kind; the other
    // kinds keep theirs.
    G::registerTimelineElement(G::AB_BehaviorList::kHash, &listOrNothing);
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    G::ScratchArena scope{};
    // The elements made by hand below are created inside this scope on the ability's arena, which
    // stays open until the last check that reads them.
    G::ScratchArena::open(&scope, &ability->mArena);
    // Makes a new element on each call. The link to the next element sits in the element itself,
    // so one element can't be in two lists at once.
    const auto one = [] {
        G::TimelineElementList list;
        list.append(G::createMarkFinishedElement(nullptr));
        return list;
    };
    G::Timeline list;
    G::TimelineElement* head = G::createMarkFinishedElement(nullptr);
    list.append(head);
    // The return value is the number of elements appended and leaves out the head already there: 5
    // returned, 6 counted.
    EXPECT_EQ(AbilityTimeline::appendBehaviorLists5(list, one(), one(), one(), one(), one()), 5u);
    EXPECT_EQ(list.count(), 6u);
    EXPECT_EQ(list.mpFirst, head);
    uint32_t lists = 0;
    // Starts behind the head, which was created directly and not through a recorder, so it has no
    // kind to look up.
    for (G::TimelineElement* e = head->mpNext; e; e = e->mpNext)
        lists += gKinds[e] == G::AB_BehaviorList::kHash ? 1 : 0;
    EXPECT_EQ(lists, 5u);
    // The walks in this file stop at a null link, so the last element appended has to end the
    // chain.
    EXPECT_EQ(list.mpLast->mpNext, nullptr);

    // The third list makes no element: the others still follow in order.
    G::Timeline skipping;
    // The empty third list makes listOrNothing answer null. That null must be stepped over and not
    // linked in: 5 lists less 1 gives 4, and the fourth and fifth still arrive.
    EXPECT_EQ(AbilityTimeline::appendBehaviorLists5(skipping, one(), one(), G::TimelineElementList{}, one(), one()),
              4u);
    EXPECT_EQ(skipping.count(), 4u);
    G::ScratchArena::close(&scope);
}

TEST_F(ShurikenTest, SoundDamageDetonateMakesTheThreeBlocksAndSkipsAnUnregisteredOne)
{
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    G::ScratchArena scope{};
    G::ScratchArena::open(&scope, &ability->mArena);
    G::SoundParams sound;
    sound.setFMODEventPath("event:/DEBUG/BEEPS/DEBUG_EVENT");
    DealDamageParams damage;
    damage.initClearingBothChoices().setAmount(G::makeFloatValue(4.0f)).setDamageFlags(0x80c000);
    ShotDetonateParams detonate;
    G::BuildingBlockList blocks;
    ShotList::appendSoundDamageDetonate(blocks, sound, damage, detonate);
    // Fatal because names[0] to names[2] are read below.
    ASSERT_EQ(blocks.mCount, 3u);
    std::vector<std::string> names;
    // Dereferencing gives the dynamic type of the block. The text of typeid names differs between
    // compilers, so the checks below search for part of the class name and don't compare the whole
    // string.
    for (G::BuildingBlock* b = blocks.mpFirst; b; b = b->mpNext)
        names.push_back(typeid(*b).name());
    EXPECT_NE(names[0].find("Sound"), std::string::npos) << names[0];
    EXPECT_NE(names[1].find("DealDamage"), std::string::npos) << names[1];
    EXPECT_NE(names[2].find("Detonate"), std::string::npos) << names[2];
    G::ScratchArena::close(&scope);

    // Without the registered blocks nothing is made, and nothing breaks.
    Testing::clearRegistries();
    // A new list, so the count shows what this call alone appended: with no factory registered,
    // each of the three blocks is left out.
    G::BuildingBlockList none;
    ShotList::appendSoundDamageDetonate(none, sound, damage, detonate);
    EXPECT_EQ(none.mCount, 0u);
}

TEST_F(ShurikenTest, TiersLaunchTheirStarsWithTheirAnglesAndSpeeds)
{
    // What the checks need from one launch, taken out of its parameters: the hash of the shot's
    // name, the angle from mAngleA, valueA from mRadius and the aim mode.
    struct Launch {
        uint32_t shot;
        float angle;
        float valueA;
        int aim;
    };
    // Collects the projectile launches of one list in order. It looks at the list's own elements
    // and doesn't descend into branches, so a gate's launches are read by passing its mThen.
    const auto launches = [](G::Timeline& list) {
        std::vector<Launch> out;
        for (G::TimelineElement* e = list.mpFirst; e; e = e->mpNext)
            if (auto* shoot = dynamic_cast<G::AB_ShootProjectile*>(e)) {
                const G::ShootProjectileParams& p = shoot->mParams;
                // A parameter that isn't set is reported as 0, so an expected 0 below covers both
                // a value left out and one set to zero. Set values are stored as words and read as
                // floats through ValueWord.
                out.push_back({p.mShot.constant(), p.mAngleA.isSet() ? G::ValueWord{p.mAngleA.constant(), 0}.asFloat() : 0.0f,
                               p.mRadius.isSet() ? G::ValueWord{p.mRadius.constant(), 0}.asFloat() : 0.0f,
                               int(p.mAimMode)});
                // Checked inside the helper, so each launch of every tier that is collected has
                // its locator tested.
                EXPECT_EQ(p.mLaunchLocator.constant(), 0xb352f3a3u);
            }
        return out;
    };
    // The gate branches of each timeline, second elite first.
    const auto branches = [](G::CAbility* ability, uint32_t skip) {
        std::vector<G::AB_If*> out;
        uint32_t seen = 0;
        // The counter goes up for AB_If elements alone, since seen++ is reached only when the cast
        // succeeded. With skip = 1 the first branch is passed over and the second becomes entry 0,
        // however many other elements lie between them.
        for (G::TimelineElement* e = ability->mTimeline.mpFirst; e; e = e->mpNext)
            if (auto* branch = dynamic_cast<G::AB_If*>(e); branch && seen++ >= skip)
                out.push_back(branch);
        return out;
    };
    G::CAbility* thrown = build("Shuriken_Throw");
    ASSERT_NE(thrown, nullptr);
    // One branch that isn't a tier gate stands ahead of the three gates in this timeline.
    const auto throwBranches = branches(thrown, 1);
    ASSERT_EQ(throwBranches.size(), 3u);
    const auto champion = launches(throwBranches[0]->mParams.mThen);
    ASSERT_EQ(champion.size(), 6u);
    // Read together with valuesA, this is three pairs at plus and minus 40 degrees, with the
    // values 0, 2 and -2.
    const float angles[] = {40.0f, -40.0f, 40.0f, -40.0f, 40.0f, -40.0f};
    const float valuesA[] = {0.0f, 0.0f, 2.0f, 2.0f, -2.0f, -2.0f};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(champion[i].shot, hashFnv1a("Shuriken_Shot_Champion"));
        EXPECT_EQ(champion[i].angle, angles[i]) << i;
        EXPECT_EQ(champion[i].valueA, valuesA[i]) << i;
        EXPECT_EQ(champion[i].aim, G::ShootProjectileParams::kAimAtAbilityTarget);
    }
    EXPECT_EQ(launches(throwBranches[1]->mParams.mThen).size(), 3u);
    EXPECT_EQ(launches(throwBranches[2]->mParams.mThen).size(), 1u);

    G::CAbility* winds = build("Shuriken_Searing_Winds");
    ASSERT_NE(winds, nullptr);
    // Six other branches come before the gates here. A branch added ahead of them shifts the
    // gates, and this number has to follow.
    const auto windBranches = branches(winds, 6);
    ASSERT_EQ(windBranches.size(), 3u);
    // Five, three and two launches for the tiers. The first two step by -3, while the last goes
    // straight from 0 to -6.
    const std::vector<float> expected[] = {{0.0f, -3.0f, -6.0f, -9.0f, -12.0f}, {0.0f, -3.0f, -6.0f}, {0.0f, -6.0f}};
    for (size_t tier = 0; tier < 3; ++tier) {
        std::vector<float> seen;
        for (const Launch& launch : launches(windBranches[tier]->mParams.mThen)) {
            seen.push_back(launch.valueA);
            EXPECT_EQ(launch.angle, 0.0f);
            EXPECT_EQ(launch.aim, G::ShootProjectileParams::kAimAlongFacing);
        }
        EXPECT_EQ(seen, expected[tier]) << tier;
    }

    G::CAbility* vortex = build("Shuriken_Infernal_Vortex");
    ASSERT_NE(vortex, nullptr);
    // These launches lie directly on the timeline and not behind tier gates, so the timeline
    // itself is passed.
    const auto stars = launches(vortex->mTimeline);
    ASSERT_EQ(stars.size(), 12u);
    // Twelve stars 30 degrees apart close the circle: the last one leaves at 330, and the next
    // would be back at 360.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(stars[i].angle, 30.0f * float(i));
}

TEST_F(ShurikenTest, ShotsAsBuiltCarryTheirMotionsTriggersAndLooks)
{
    using V = std::vector<std::string>;

    G::ShotVisuals star;
    G::CShot* homing = shot("Shuriken_Shot_Champion", &star);
    ASSERT_NE(homing, nullptr);
    auto* guided = dynamic_cast<G::GuidedShotMotion*>(homing->getMotion());
    ASSERT_NE(guided, nullptr);
    EXPECT_EQ(guided->mTurnRate, 100.0f);
    EXPECT_EQ(guided->mSpeed, 7.0f);
    EXPECT_EQ(guided->mbNoArrivalCheck, 1);
    EXPECT_EQ(guided->mbFlyStraightWhenTargetLost, 1);
    EXPECT_FLOAT_EQ(homing->getRadius(), 0.4f);
    EXPECT_FLOAT_EQ(homing->mLifetime, 2.0f);
    EXPECT_EQ(homing->mbMarked, 1);
    // The order matters as well as the content: the strings follow the trigger chain from its
    // first entry.
    EXPECT_EQ(triggers(homing), (V{"hit(3)", "world(1)", "arrived(1)", "stopped(1)", "expired(1)"}));
    EXPECT_STREQ(star.mpExtraEffects[0], ShurikenAbilities::kStarTrail);
    EXPECT_EQ(star.mTint.a, 38);
    EXPECT_EQ(star.mTint.r, 0x66);
    EXPECT_EQ(star.mSecondColour.a, 0xff);
    EXPECT_EQ(star.mRadiusOverride, 1.3f);
    EXPECT_EQ(star.mImpactRadius, 0.5f);

    G::ShotVisuals fire;
    G::CShot* thrown = shot("Shuriken_SearingWinds_Shot_Common", &fire);
    ASSERT_NE(thrown, nullptr);
    auto* returning = dynamic_cast<G::ReturningShotMotion*>(thrown->getMotion());
    ASSERT_NE(returning, nullptr);
    // The time out is 16 / 15 = 1.0667 s plus 0.5 s, about 1.5667 s. The small tolerance allows
    // for a different order of float operations.
    EXPECT_NEAR(returning->mTimeLeft, 16.0f / 15.0f + 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(returning->mReturnSpeed, 9.0f);
    // The options are bit flags, so each one is masked out and tested alone: the returning star
    // may strike again on its way back, and a hit doesn't turn it round.
    EXPECT_EQ(returning->mOptions & G::ReturningShotMotion::kClearHitsOnReturn,
              G::ReturningShotMotion::kClearHitsOnReturn);
    EXPECT_EQ(returning->mOptions & G::ReturningShotMotion::kTurnOnFirstHit, 0);
    EXPECT_EQ(triggers(thrown), (V{"hit(3)", "world(1)", "arrived(1)", "stopped(1)", "expired(1)"}));
    EXPECT_STREQ(fire.mpExtraEffects[0], ShurikenAbilities::kKunaiTrail);
    EXPECT_EQ(fire.mTint.r, 0xff);
    EXPECT_EQ(fire.mTint.g, 0x7f);
    EXPECT_EQ(fire.mTint.b, 0x26);
    EXPECT_EQ(fire.mRadiusOverride, 1.2f);
    // Its wall contact only raises the counter.
    G::ShotContext context;
    context.init(thrown, 0.0f);
    EXPECT_TRUE(ShurikenAbilities::countCondition(context));
    EXPECT_EQ(thrown->mCounter, 1u);
    G::ShotContext empty;
    // A context without a shot has no counter to raise, yet the condition must still answer true.
    empty.init(nullptr, 0.0f);
    EXPECT_TRUE(ShurikenAbilities::countCondition(empty));

    // A thrower gone when the out time ends: the flight completes there,
    // which the arrival trigger detonates.
    G::CShot* orphan = shot("Shuriken_Shot_Fire_Common", nullptr);
    ASSERT_NE(orphan, nullptr);
    auto* orphanMotion = dynamic_cast<G::ReturningShotMotion*>(orphan->getMotion());
    ASSERT_NE(orphanMotion, nullptr);
    // Less than the 0.05 s step below, so that single update passes the moment at which the shot
    // would turn back to its thrower.
    orphanMotion->mTimeLeft = 0.01f;
    G::freeComponentNow(mpCaster);
    // The freed actor must not be reached through the fixture any more; a new caster is made below
    // before the next shot is launched.
    mpCaster = nullptr;
    EXPECT_EQ(orphanMotion->update(orphan, 0.05f), G::kShotFlightCompleted);

    mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
    ASSERT_NE(mpCaster, nullptr);
    G::ShotVisuals whirl;
    G::CShot* vortex = shot("Shuriken_InfernalVortex_Shot", &whirl);
    ASSERT_NE(vortex, nullptr);
    auto* linear = dynamic_cast<G::LinearShotMotion*>(vortex->getMotion());
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->mTurnRate, 150.0f);
    EXPECT_EQ(linear->mSpeed, 9.0f);
    EXPECT_FLOAT_EQ(linear->mTotalDistance, 20.0f);
    EXPECT_FLOAT_EQ(vortex->getRadius(), 0.5f);
    EXPECT_EQ(whirl.mImpactRadius, 0.6f);

    // The trail shots: their motion, the dropper and the two endings.
    G::CShot* shadow = shot(Spear::kShadowFractureChampion, nullptr);
    ASSERT_NE(shadow, nullptr);
    auto* steering = dynamic_cast<G::GuidedShotMotion*>(shadow->getMotion());
    ASSERT_NE(steering, nullptr);
    EXPECT_EQ(steering->mTurnRate, 120.0f);
    EXPECT_EQ(steering->mSpeed, 8.0f);
    EXPECT_FLOAT_EQ(steering->mTimeout.mTimeout, 0.4f);
    EXPECT_EQ(steering->mHeadingWobble.mValueRange[1], 12.0f);
    EXPECT_EQ(steering->mTurnWobble.mValueRange[0], 6.0f);
    EXPECT_FLOAT_EQ(shadow->mLifetime, 3.0f);
    // The test world ships no area records: the dropper is left out (with a
    // Warning) and the endings stay.
    EXPECT_EQ(triggers(shadow), (V{"stopped(1)", "expired(1)"}));
    G::CShot* flame = shot(Spear::kFlameWallShot, nullptr);
    ASSERT_NE(flame, nullptr);
    auto* wandering = dynamic_cast<G::LinearShotMotion*>(flame->getMotion());
    ASSERT_NE(wandering, nullptr);
    EXPECT_EQ(wandering->mSpeed, 13.0f);
    EXPECT_FLOAT_EQ(wandering->mTotalDistance, 20.0f);
    EXPECT_FLOAT_EQ(wandering->mTimeout.mTimeout, 0.3f);
    EXPECT_EQ(wandering->mTurnWobble.mValueRange[0], -5.0f);

    // No navigation mesh in this world: the off-mesh time-out runs from the
    // set-up, so the shadow shot's flight is over once 0.4 s have passed.
    const auto step = [](float dt) {
        // The 0.25 s steps used here are exact in binary, so the cut to whole milliseconds gives
        // 250 with no loss.
        const auto ms = static_cast<uint64_t>(dt * 1000.0f);
        G::beginWorldFrame(ms, ms, G::getFrameNumber() + 1, dt, dt);
    };
    // Each step moves the world frame first and then updates the motion. After the first, 0.25 s
    // is below the 0.4 s time-out and the shot flies on; after the second, 0.5 s is past it.
    step(0.25f);
    EXPECT_EQ(steering->update(shadow, 0.25f), G::kShotKeepFlying);
    step(0.25f);
    EXPECT_EQ(steering->update(shadow, 0.25f), G::kShotFlightOver);

    // Bad input: no shot, no presentation.
    ShurikenAbilities::buildStarShot(nullptr, nullptr, 70.0f);
    ShurikenAbilities::buildFireStarShot(nullptr, &fire, 13.0f, 12.0f, 2.0f);
    ShurikenAbilities::buildVortexShot(nullptr, nullptr);
    Spear::buildSpearTrailShot(nullptr, nullptr, Spear::TrailShot::kFlame);
}

TEST_F(ShurikenTest, SelectSoundDamageMakesTheThreeBlocksInOrder)
{
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    G::ScratchArena scope{};
    G::ScratchArena::open(&scope, &ability->mArena);
    G::SelectActorsParams select;
    select.configure(0.5f, 0, true, false, true, false, G::SelectActorsParams::kRelateToOrigin, 0.65f, -1.0f);
    G::SoundParams sound;
    sound.setFMODEventPath("event:/DEBUG/BEEPS/DEBUG_EVENT");
    DealDamageParams damage;
    damage.init().setAmount(G::makeFloatValue(0.5f)).setDamageFlags(0x400000);
    G::BuildingBlockList blocks;
    // Behind what the list already holds.
    ShotDetonateParams detonate;
    // Puts one block in the list first, so the case can tell appending from replacing or putting
    // in front.
    blocks.append(G::ShotBlockRegistry::create(hashFnv1a("SB_Detonate"), "SB_Detonate", &detonate));
    ShotList::appendSelectSoundDamage(blocks, select, sound, damage);
    // One block from before plus the three new ones; fatal because four names are read below.
    ASSERT_EQ(blocks.mCount, 4u);
    std::vector<std::string> names;
    for (G::BuildingBlock* b = blocks.mpFirst; b; b = b->mpNext)
        names.push_back(typeid(*b).name());
    EXPECT_NE(names[0].find("Detonate"), std::string::npos) << names[0];
    EXPECT_NE(names[1].find("Select"), std::string::npos) << names[1];
    EXPECT_NE(names[2].find("Sound"), std::string::npos) << names[2];
    EXPECT_NE(names[3].find("DealDamage"), std::string::npos) << names[3];
    G::ScratchArena::close(&scope);

    Testing::clearRegistries();
    G::BuildingBlockList none;
    ShotList::appendSelectSoundDamage(none, select, sound, damage);
    EXPECT_EQ(none.mCount, 0u);
}

TEST_F(ShurikenTest, SearingBoltsFanOutByTheirOwnDrawAndBurnEveryTenthOfASecond)
{
    using V = std::vector<std::string>;
    const Kiv::Math::Vector3 aim{10.0f, 0.0f, 0.0f};
    std::vector<float> headings;
    // Three bolts with the same caster and aim, so a difference in their headings can come only
    // from the draw each one makes while it is built.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        G::ShotVisuals looks;
        G::CShot* bolt = shot(Spear::kSearingShot, &looks, aim);
        ASSERT_NE(bolt, nullptr);
        auto* steering = dynamic_cast<G::GuidedShotMotion*>(bolt->getMotion());
        ASSERT_NE(steering, nullptr);
        EXPECT_EQ(steering->mTurnRate, 60.0f);
        EXPECT_FLOAT_EQ(steering->mSpeed, 3.8f);
        EXPECT_EQ(steering->mbNoArrivalCheck, 1);
        EXPECT_EQ(steering->mbFlyStraightWhenTargetLost, 1);
        EXPECT_FLOAT_EQ(bolt->getRadius(), 0.5f);
        EXPECT_FLOAT_EQ(bolt->mLifetime, 8.0f);
        EXPECT_EQ(bolt->mbMarked, 1);
        EXPECT_EQ(triggers(bolt), (V{"periodic(3)", "world(1)", "expired(1)"}));
        // The trigger list above has the periodic one in first place, which is why the first
        // trigger can be cast to it.
        auto* burn = dynamic_cast<G::ShotTrigger_Periodic*>(bolt->getFirstTrigger());
        ASSERT_NE(burn, nullptr);
        EXPECT_FLOAT_EQ(burn->mPeriod, 0.1f);
        // The draw turns the bolt's direction but not its target: the aim point is still the one
        // given at launch.
        EXPECT_EQ(bolt->getTargetPosition()->x, aim.x);
        EXPECT_EQ(bolt->getTargetPosition()->z, aim.z);
        // Off the aim line by the bolt's own draw, at most 75 degrees.
        const Kiv::Math::Vector3 d = bolt->getDirection();
        // The aim runs from the origin along +x, so the angle of the direction in the x-z plane is
        // already the deviation from the aim line, with nothing to subtract.
        const float degrees = std::atan2(d.z, d.x) * 180.0f / 3.14159265f;
        EXPECT_LE(std::fabs(degrees), 75.0f);
        headings.push_back(degrees);
        EXPECT_STREQ(looks.mpExtraEffects[G::ShotVisuals::kImpact],
                     "build://Effects/Common/Fire/Fire_Explosion_Small/Fire_Explosion_Small.pfx");
        EXPECT_EQ(looks.mTint.r, 0x66);
        EXPECT_EQ(looks.mTint.b, 0xff);
        EXPECT_EQ(looks.mRadiusOverride, 0.5f);
        EXPECT_EQ(looks.mImpactRadius, 1.5f);
    }
    EXPECT_NE(headings[0], headings[1]);
    EXPECT_NE(headings[1], headings[2]);
    // Bad input: no shot, no presentation.
    Spear::buildSpearSearingShot(nullptr, nullptr);
    Spear::buildSpearSearingShots(nullptr);
}

TEST(SpearTrails, WallRequestsDrawTheirRadiusInRange)
{
    // The size limits are a middle value less and plus 15 percent: 1.45 gives 1.2325 to 1.6675,
    // 1.6 gives 1.36 to 1.84 and 1.8 gives 1.53 to 2.07.
    const struct {
        Spear::TrailShot kind;
        const char* area;
        float low, high, duration, strength, thorn;
    } cases[] = {
        {Spear::TrailShot::kShadow, "*AOE_ShadowFlame_Wall_Shrinking*", 1.2325f, 1.6675f, 2.0f, 8.0f, 10.8f},
        {Spear::TrailShot::kShadowChampion, "*AOE_ShadowFlame_Wall_Shrinking*", 1.53f, 2.07f, 2.0f, 8.0f, 10.8f},
        {Spear::TrailShot::kFlame, "*AOE_Flame_Wall*", 1.36f, 1.84f, 6.0f, 6.0f, 8.1f},
        {Spear::TrailShot::kFlameChampion, "*AOE_Flame_Wall*", 1.53f, 2.07f, 6.0f, 6.0f, 8.1f},
    };
    uint32_t state = 0x7a11;
    // The generator lambda below captures nothing, and a static is what it can still reach without
    // a capture.
    static uint32_t* gState = &state;
    // A static is initialised once per process. When the test is repeated in the same process,
    // this line points it at the new local instead of the one that is gone.
    gState = &state;
    Kiv::Base::setRandomSource([] {
        *gState = *gState * 1103515245u + 12345u;
        // The shift leaves 31 bits, so the conversion to int can't give a negative number.
        return int((*gState >> 1) & 0x7fffffff);
    });
    // Finds the smallest and largest size over 1000 requests. The starting values lie far outside
    // any expected size, so the first draw replaces both.
    const auto range = [](Spear::TrailShot kind, float& low, float& high) {
        low = 1e9f;
        high = -1e9f;
        for (int i = 0; i < 1000; ++i) {
            const AreaEffectSpec spec = Spear::trailWallRequest(kind);
            low = std::min(low, spec.mSize);
            high = std::max(high, spec.mSize);
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        const AreaEffectSpec spec = Spear::trailWallRequest(c.kind);
        EXPECT_STREQ(spec.mpAoe, c.area);
        EXPECT_EQ(spec.mActiveTime, c.duration);
        EXPECT_EQ(spec.mLeadTime, 0.0f);
        EXPECT_EQ(spec.mDamage, c.strength);
        EXPECT_EQ(spec.mRadius, -1.0f);
        EXPECT_EQ(spec.mTeam, -1);
        float low = 0.0f;
        float high = 0.0f;
        range(c.kind, low, high);
        // The first two checks say no draw left the range, the next two that the draws came within
        // 0.05 of both ends. A fixed or too narrow size would pass the former and fail the latter.
        // The generator starts from a set state, so its sequence is the same on each run.
        EXPECT_GE(low, c.low);
        EXPECT_LE(high, c.high);
        EXPECT_LT(low, c.low + 0.05f);
        EXPECT_GT(high, c.high - 0.05f);
    }
    // The run modifiers are read from the level (the spear-trails scene).
    Kiv::Base::setRandomSource(nullptr);
}

} // namespace Kiv::Solvane
