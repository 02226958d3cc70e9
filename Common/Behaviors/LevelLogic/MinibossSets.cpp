/*
 * Turns one table of mini-boss encounters into level-logic definitions. While the unit's statics
 * initialise, gLinker links one named node per set and one per gauntlet stage, and each node's
 * thunk ends in buildSet or buildGauntletStage. buildSet finds its row by name, frames the fight,
 * has buildSteps translate the row's steps into blocks for the instantiation callback, and lets
 * addExtras add the timer or stage callbacks. Two sets arm a gauntlet through a level variable,
 * which the stage definitions test before they raise the events those sets have callbacks for. The
 * query functions read the same table, so their answers follow the builders.
 */
#include "Common/Behaviors/LevelLogic/MinibossSets.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace Kiv::Solvane::MinibossSets {

namespace G = Kiv::Gameplay;
namespace H = EncounterHelpers;
using RogueSteps::append;
using RogueSteps::StepList;

namespace {

// The step vocabulary of the table. kIfHard, kElse and kEnd shape the list instead of spawning:
// buildSteps turns the steps between them into the two branches of one condition block.
enum class Op : uint8_t { kAnnounce, kBossA, kBossB, kBossC, kBossesMain, kAddsA, kAddsB, kAddsC, kRank5, kHealth, kArm07, kArm08, kIfHard, kElse, kEnd };

// A step without a profile leaves mProfile at 0, and setProfiles relies on that to tell spawning
// steps from the others.
struct Step {
    Op mOp;
    uint32_t mProfile = 0;
    int32_t mNumber = 0; // the team, or the count at the main locator
};

// Mini-boss profiles.
constexpr uint32_t kLurkingMenace = 0xcdd2a067;
constexpr uint32_t kRabidRats = 0x89388e65;
constexpr uint32_t kNibbotMayhem = 0xb0fee6d5;
constexpr uint32_t kIllumination = 0x975a34fd;
constexpr uint32_t kFencingLessons = 0xe75f0189;
constexpr uint32_t kPunks1 = 0x5e032467;
constexpr uint32_t kPunks2 = 0x7263404b;
constexpr uint32_t kNightwatch = 0x335b5d02;
constexpr uint32_t kFirewatch = 0xa94a5bdd;
constexpr uint32_t kDiplomacy1 = 0x943cd0a6;
constexpr uint32_t kDiplomacy2 = 0x9bf2eb4c;
constexpr uint32_t kBombardiers = 0xcba5cf3c;
constexpr uint32_t kPierPressure = 0xc3bb9ac2;
constexpr uint32_t kMutantShowdown = 0x8199e87a;
constexpr uint32_t kThornFaceoff = 0x81800ca9;
constexpr uint32_t kMysticStrike = 0x71c969a9;
constexpr uint32_t kHruvald = 0x4f33ba97;
constexpr uint32_t kAlleyway1 = 0x748ff01d;
constexpr uint32_t kAlleyway2 = 0x102089c7;
constexpr uint32_t kNinjaElite = 0x3dd48eed;
constexpr uint32_t kMysticElite = 0x4488a8c0;
constexpr uint32_t kShadowElite = 0xa818089f;
constexpr uint32_t kTwins1 = 0x9c55c769;
constexpr uint32_t kTwins2 = 0x9c7edb36;

// The profiles the sets' own timers and stages spawn.
constexpr const char* kFeralRatsProfile = "*Profile_Rats_Feral*";
constexpr const char* kMegaMineProfile = "*Profile_Nibbots_MegaMine*";
constexpr const char* kScoutProfile = "*Profile_Nibbots_Scout*";
constexpr const char* kLightSupportProfile = "*Profile_Nibbots_LightSupport*";
// By Extra: the profile each set's own timer or stages spawn.
constexpr const char* kExtraProfiles[] = {nullptr, kFeralRatsProfile, kMegaMineProfile, kScoutProfile,
                                          kLightSupportProfile};
// kExtraProfiles is indexed by the Extra value, so it needs an entry for each enumerator, null for
// kNone. The check takes kBombardierStages (4) as the last one, hence 5 entries; a new enumerator
// behind it has to be added to the array and to this line.
static_assert(std::size(kExtraProfiles) == static_cast<size_t>(Extra::kBombardierStages) + 1);

// Short names that let a table row read as a script. The constants carry no data, while the
// functions below fill in the profile and the number, with team 0 when a row names none.
constexpr Step announce{Op::kAnnounce};
constexpr Step health{Op::kHealth};
constexpr Step rank5{Op::kRank5};
constexpr Step ifHard{Op::kIfHard};
constexpr Step otherwise{Op::kElse};
constexpr Step end{Op::kEnd};
constexpr Step arm07{Op::kArm07};
constexpr Step arm08{Op::kArm08};
constexpr Step bossA(uint32_t profile, int32_t team = 0) { return {Op::kBossA, profile, team}; }
constexpr Step bossB(uint32_t profile, int32_t team = 0) { return {Op::kBossB, profile, team}; }
constexpr Step bossC(uint32_t profile, int32_t team = 0) { return {Op::kBossC, profile, team}; }
constexpr Step atMain(uint32_t profile, int32_t count) { return {Op::kBossesMain, profile, count}; }
constexpr Step addsA(int32_t team = 0) { return {Op::kAddsA, 0, team}; }
constexpr Step addsB(int32_t team = 0) { return {Op::kAddsB, 0, team}; }
constexpr Step addsC(int32_t team = 0) { return {Op::kAddsC, 0, team}; }

// mInfo is the part handed out by sets(); mSteps stays private to this unit and is read by
// buildSteps and setProfiles.
struct SetRow {
    SetInfo mInfo;
    std::vector<Step> mSteps;
};

// The order of the rows is a contract: setThunk picks a row by its position and makeLinks lists
// the names in the same order, so a row that is moved, added or removed needs the same change
// there. Each row also owns three consecutive statistics starting at its number, which is why the
// numbers are 3 apart, from 72 to 132, and must not overlap.
const std::vector<SetRow>& table()
{
    // Built on the first call and kept for the rest of the program, so references to rows and
    // their name pointers stay valid.
    static const std::vector<SetRow> rows = {
        {{"Miniboss_LurkingMenace", 75, "lurkingmenace", Extra::kNone}, {announce, bossA(kLurkingMenace), health}},
        {{"Miniboss_RabidRats", 72, "rabidrats", Extra::kNone}, {announce, atMain(kRabidRats, 2), health}},
        {{"Miniboss_NibbotMayhem", 78, "nibbotmayhem", Extra::kNone},
         {announce, ifHard, atMain(kNibbotMayhem, 2), otherwise, atMain(kNibbotMayhem, 1), end, addsA(), ifHard, addsB(),
          addsB(), otherwise, addsC(), end, health}},
        {{"Miniboss_Illumination", 84, "illumination", Extra::kNone},
         {announce, bossA(kIllumination), ifHard, addsA(), end, health}},
        {{"Miniboss_FencingLessons", 81, "fencinglessons", Extra::kNone},
         {announce, bossA(kFencingLessons), ifHard, addsB(), addsC(), otherwise, addsA(), end, health}},
        {{"Miniboss_PunksInTheSewers", 132, "punksinthesewers", Extra::kNone},
         {announce, atMain(kPunks1, 1), atMain(kPunks2, 1), ifHard, addsA(), addsB(), otherwise, addsC(), end, health}},
        {{"Miniboss_Nightwatch", 87, "nightwatch", Extra::kNone},
         {announce, ifHard, bossB(kNightwatch), bossC(kNightwatch), addsB(), addsB(), otherwise, bossA(kNightwatch),
          addsA(), end, health}},
        {{"Miniboss_Firewatch", 93, "firewatch", Extra::kNone},
         {announce, bossA(kFirewatch), ifHard, addsB(), addsC(), addsC(), otherwise, addsA(), addsA(), end, health}},
        {{"Miniboss_DocksideDiplomacy", 99, "docksidediplomacy", Extra::kNone},
         {announce, bossB(kDiplomacy1), bossC(kDiplomacy2, 2), addsA(), addsA(), addsB(2), addsC(2), ifHard, addsA(),
          addsB(2), addsC(2), end, health}},
        {{"Miniboss_Bombardiers", 90, "baybombardiers", Extra::kBombardierStages},
         {arm07, announce, bossB(kBombardiers), ifHard, bossC(kBombardiers), end, addsA(), addsC(), health}},
        {{"Miniboss_PierPressure", 96, "pierpressure", Extra::kPierScouts},
         {arm08, announce, bossC(kPierPressure), addsA(), addsB(), addsC(), health}},
        {{"Miniboss_RiotSeason_MutantShowdown", 102, "mutantshowdown", Extra::kNone},
         {announce, bossB(kMutantShowdown), addsA(2), health}},
        {{"Miniboss_RiotSeason_ThornFaceoff", 105, "thornkeepfaceoff", Extra::kFeralRats},
         {announce, bossB(kThornFaceoff), ifHard, bossC(kThornFaceoff), addsC(3), end, addsB(2), addsC(3), addsA(),
          health}},
        {{"Miniboss_RiotSeason_MysticStrike", 108, "mysticstrike", Extra::kFeralRats},
         {announce, bossB(kMysticStrike), ifHard, addsA(), addsA(), end, addsB(2), addsC(3), health}},
        {{"Miniboss_RiotSeason_PowerPlay", 111, "powerplay", Extra::kMines},
         {announce, bossA(kHruvald, 2), addsA(), addsC(), ifHard, addsA(), addsC(), end, health}},
        {{"Miniboss_RiotSeason_AlleywayPunks", 126, "alleywaypunks", Extra::kNone},
         {announce, atMain(kAlleyway1, 1), atMain(kAlleyway2, 1), addsA(2), addsB(3), ifHard, addsC(4), end, health}},
        {{"Miniboss_Hruvald", 129, "hurvald", Extra::kMines}, {announce, bossA(kHruvald, 2), addsA(), addsC(), health}},
        {{"Miniboss_NinjaElite", 114, "ninjaelite", Extra::kNone},
         {announce, bossA(kNinjaElite), addsA(), addsA(), ifHard, addsB(), addsB(), end, health}},
        {{"Miniboss_MysticElite", 120, "mysticcouncil", Extra::kNone},
         {announce, bossA(kMysticElite), rank5, addsA(), rank5, addsB(), ifHard, addsC(), addsC(), end, health}},
        {{"Miniboss_ShadowElite", 123, "handofshadow", Extra::kNone},
         {announce, bossA(kShadowElite), ifHard, addsA(), addsA(), end, health}},
        {{"Miniboss_AssassinTwins", 117, "twinassassins", Extra::kNone},
         {announce, bossB(kTwins1), bossC(kTwins2), ifHard, addsA(), addsA(), end, health}},
    };
    return rows;
}

// Stays 0 until gLinker's constructor stores the set id.
uint32_t gUnitTrackedSet = 0;

// A step helper answers a list of blocks, while a StepList takes single blocks here; this folds
// the list into one block. The argument is moved from, so the caller must not use it afterwards.
G::LevelLogicBlock* wrappedList(G::BuildingBlockList&& list)
{
    return EncounterSteps::wrapped(static_cast<G::BuildingBlockList&&>(list));
}

// The blocks of steps [at, until a kElse or kEnd of this depth); `at` is
// left on that marker (or past the end).
G::BuildingBlockList buildSteps(const SetInfo& set, const std::vector<Step>& steps, size_t& at)
{
    // Each depth of nesting collects into its own list, which becomes either a branch of the
    // condition above it or, at the outermost depth, the set's whole start sequence.
    StepList list;
    // The three adds helpers share a signature, so the step picks one by pointer. The step's
    // number is passed on as the team, and the other two arguments are the same for each slot.
    const auto noTeamAdds = [](int32_t team, G::BuildingBlockList (*adds)(int32_t, uint32_t, float)) {
        return wrappedList(adds(team, 0, -1.0f));
    };
    // A marker ends this depth without being consumed, because the caller has to see whether it is
    // a kElse or a kEnd. The markers of a row must therefore balance: a stray one at the outermost
    // depth ends the list there, and the steps behind it are not built.
    while (at < steps.size()) {
        const Step& step = steps[at];
        if (step.mOp == Op::kElse || step.mOp == Op::kEnd)
            break;
        // Moves on before the step is handled, so that the recursion under kIfHard starts at the
        // first step of its branch and not at the kIfHard again.
        ++at;
        switch (step.mOp) {
        case Op::kAnnounce:
            list << wrappedList(H::announceMiniboss(set.mName));
            break;
        case Op::kBossA:
            list << wrappedList(H::spawnMinibossAtA(trackedMinibossesSet, step.mProfile, true, step.mNumber));
            break;
        case Op::kBossB:
            list << wrappedList(H::spawnMinibossAtB(trackedMinibossesSet, step.mProfile, true, step.mNumber));
            break;
        case Op::kBossC:
            list << wrappedList(H::spawnMinibossAtC(trackedMinibossesSet, step.mProfile, true, step.mNumber));
            break;
        // Here mNumber is how many bosses to spawn, not a team as in the A, B and C steps.
        // Miniboss_RabidRats asks for 2.
        case Op::kBossesMain:
            list << wrappedList(H::spawnMinibossesAtMain(trackedMinibossesSet, step.mProfile, step.mNumber, true, 0));
            break;
        case Op::kAddsA:
            list << noTeamAdds(step.mNumber, &H::spawnBossAddsA);
            break;
        case Op::kAddsB:
            list << noTeamAdds(step.mNumber, &H::spawnBossAddsB);
            break;
        case Op::kAddsC:
            list << noTeamAdds(step.mNumber, &H::spawnBossAddsC);
            break;
        case Op::kRank5:
            list << wrappedList(H::setSpawnRankChallenge());
            break;
        // The rows put this step last, behind the bosses that fill the tracked set it shows.
        case Op::kHealth:
            list << wrappedList(H::showBossHealthAfterDelay(trackedMinibossesSet, 4.0f));
            break;
        // Lets the room 07 stages fire. Each stage definition writes 0 to the same variable when
        // it starts, so this has to run after those starts or the arming is lost. kArm08 does the
        // same for room 08.
        case Op::kArm07:
            list << RogueSteps::setLevelInt(kScriptVar_Docks_Room_07_GauntletArmed, 1);
            break;
        case Op::kArm08:
            list << RogueSteps::setLevelInt(kScriptVar_Docks_Room_08_GauntletArmed, 1);
            break;
        // Nightwatch shows the path. Its kIfHard is step 1, so `at` is 2 here; the first recursion
        // takes steps 2 to 5 and stops on the kElse at 6; the second takes 7 and 8 and stops on
        // the kEnd at 9; the loop goes on with the health step at 10.
        case Op::kIfHard: {
            G::BuildingBlockList then = buildSteps(set, steps, at);
            // Stays empty when the row has no kElse, as in Miniboss_Illumination, where a room
            // that is not hard simply gets no adds from this condition.
            G::BuildingBlockList orElse;
            if (at < steps.size() && steps[at].mOp == Op::kElse) {
                ++at;
                orElse = buildSteps(set, steps, at);
            }
            // Consumes the kEnd that closes this condition. Left in place, it would end the outer
            // loop and drop the steps that follow, the health display among them.
            if (at < steps.size() && steps[at].mOp == Op::kEnd)
                ++at;
            list << RogueSteps::ifThenElse(H::hardRoomCondition(), static_cast<G::BuildingBlockList&&>(then),
                                           static_cast<G::BuildingBlockList&&>(orElse));
            break;
        }
        default:
            break;
        }
    }
    return list.take();
}

// The numbers of one repeating spawn: the two bounds given to the timer, the despawn time, the
// team, and the nearest distance from the players at which the profile may appear.
struct TimerSpec {
    float mLow;
    float mHigh;
    float mDespawn;
    int32_t mTeam; // -1: no team step
    const char* mProfile;
    float mMinDistance;
};

// Adds a timer callback that spawns one actor of the profile near the tracked players. The extras
// of one set differ in the spec alone; the count of 1 and the remaining placement values are
// shared.
void addTimer(G::CLevelLogic* logic, const TimerSpec& spec)
{
    auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(logic, 0u, 0u, false, spec.mLow, spec.mHigh);
    if (timer)
        timer->setLimit(G::makeIntValue(-1));
    // The despawn time and the team are settings for a spawn, so their blocks stand before the
    // spawn block in the timer's list.
    append(timer, wrappedList(H::setSpawnDespawnTime(spec.mDespawn)));
    // The light-support timer passes -1 and gets no team block at all, which is different from
    // passing team 0.
    if (spec.mTeam >= 0)
        append(timer, wrappedList(H::setSpawnTeam(spec.mTeam)));
    append(timer, wrappedList(H::spawnProfileNearTrackedPlayers(spec.mProfile, 1, 0, spec.mMinDistance, 8.0f, 120.0f,
                                                                0.0f, 0.0f)));
}

// Adds callbacks beside the start callback and does not touch its blocks, so an extra runs on its
// own timer or event, independent of the set's steps.
void addExtras(G::CLevelLogic* logic, Extra extra)
{
    switch (extra) {
    // Used by two sets. The timer's bounds are 1.5 and 2.5, and each rat joins team 3.
    case Extra::kFeralRats:
        addTimer(logic, {1.5f, 2.5f, 16.0f, 3, kFeralRatsProfile, 5.0f});
        break;
    case Extra::kMines:
        addTimer(logic, {3.5f, 8.5f, 16.0f, 2, kMegaMineProfile, 7.0f});
        break;
    // One callback per stage event of room 08. Those events are raised by the Docks_Room_08
    // gauntlet definitions, and their first arming comes from this set's own kArm08 step.
    case Extra::kPierScouts: {
        const uint32_t stages[3] = {Docks_Room_08_GauntletStage1, Docks_Room_08_GauntletStage2,
                                    Docks_Room_08_GauntletStage3};
        for (int i = 0; i < 3; ++i) {
            auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, stages[i]);
            // The first stage places its scout around the tracked players, the later two around
            // the actor of interest, with the same distances and angle.
            G::BuildingBlockList scout =
                i == 0 ? H::spawnProfileNearTrackedPlayers(kScoutProfile, 1, 0, 4.0f, 10.0f, 360.0f, 0.0f, 0.0f)
                       : H::spawnProfileNearActorOfInterest(kScoutProfile, 1, 0, 4.0f, 10.0f, 360.0f, 0.0f,
                                                            0.0f);
            append(node, wrappedList(static_cast<G::BuildingBlockList&&>(scout)));
        }
        break;
    }
    case Extra::kBombardierStages:
        addTimer(logic, {4.0f, 6.0f, 12.0f, -1, kLightSupportProfile, 5.0f});
        for (const uint32_t stage :
             {Docks_Room_07_GauntletStage1, Docks_Room_07_GauntletStage2, Docks_Room_07_GauntletStage3})
            G::createCallback<G::LevelLogicCallback_Custom>(logic, stage);
        break;
    case Extra::kNone:
        break;
    }
}

// Gives each table position a plain function without state, as a definition node needs. It passes
// on the name of the row at Index, so the name a node is registered under matches the set it
// builds as long as makeLinks keeps the table's order.
template <size_t Index>
void setThunk(G::CLevelLogic* logic)
{
    buildSet(logic, table()[Index].mInfo.mName);
}

// The same for a gauntlet stage: its two ids are template arguments, so the six stages share one
// body.
template <uint32_t Arm, uint32_t Stage>
void stageThunk(G::CLevelLogic* logic)
{
    buildGauntletStage(logic, Arm, Stage);
}

// Expands to one node per index, 0 to 20, followed by the six stage nodes, which makes 27. A new
// set changes the array size, the count of kNames and the index sequence at gLinks together.
template <size_t... I>
constexpr std::array<G::DefinitionListNode, 27> makeLinks(std::index_sequence<I...>)
{
    // Repeats the table's names in the table's order, because the table is a vector filled at run
    // time and cannot be read in a constant expression.
    constexpr const char* kNames[21] = {
        "Miniboss_LurkingMenace", "Miniboss_RabidRats", "Miniboss_NibbotMayhem", "Miniboss_Illumination",
        "Miniboss_FencingLessons", "Miniboss_PunksInTheSewers", "Miniboss_Nightwatch", "Miniboss_Firewatch",
        "Miniboss_DocksideDiplomacy", "Miniboss_Bombardiers", "Miniboss_PierPressure",
        "Miniboss_RiotSeason_MutantShowdown", "Miniboss_RiotSeason_ThornFaceoff", "Miniboss_RiotSeason_MysticStrike",
        "Miniboss_RiotSeason_PowerPlay", "Miniboss_RiotSeason_AlleywayPunks", "Miniboss_Hruvald",
        "Miniboss_NinjaElite", "Miniboss_MysticElite", "Miniboss_ShadowElite", "Miniboss_AssassinTwins"};
    return {{
        {kNames[I], &levelLogicThunk<&setThunk<I>>, nullptr}...,
        {"Docks_Room_07_Gauntlet1", &levelLogicThunk<&stageThunk<kScriptVar_Docks_Room_07_GauntletArmed, Docks_Room_07_GauntletStage1>>, nullptr},
        {"Docks_Room_07_Gauntlet2", &levelLogicThunk<&stageThunk<kScriptVar_Docks_Room_07_GauntletArmed, Docks_Room_07_GauntletStage2>>, nullptr},
        {"Docks_Room_07_Gauntlet3", &levelLogicThunk<&stageThunk<kScriptVar_Docks_Room_07_GauntletArmed, Docks_Room_07_GauntletStage3>>, nullptr},
        {"Docks_Room_08_Gauntlet1", &levelLogicThunk<&stageThunk<kScriptVar_Docks_Room_08_GauntletArmed, Docks_Room_08_GauntletStage1>>, nullptr},
        {"Docks_Room_08_Gauntlet2", &levelLogicThunk<&stageThunk<kScriptVar_Docks_Room_08_GauntletArmed, Docks_Room_08_GauntletStage2>>, nullptr},
        {"Docks_Room_08_Gauntlet3", &levelLogicThunk<&stageThunk<kScriptVar_Docks_Room_08_GauntletArmed, Docks_Room_08_GauntletStage3>>, nullptr},
    }};
}

// The nodes themselves are handed to linkDefinitions, so the array is mutable and lives as long as
// the program. It stands before gLinker because objects of one unit are initialised in the order
// of their definition.
std::array<G::DefinitionListNode, 27> gLinks = makeLinks(std::make_index_sequence<21>());

// Does the registration in a constructor, so that it happens during static initialisation without
// a call from elsewhere.
struct UnitLinker {
    UnitLinker()
    {
        // Runs before anything is linked, so that the game statics are ready by the time a
        // definition can be found.
        GameStatics::initialize();
        gUnitTrackedSet = trackedMinibossesSet;
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

// A copy of the rows' infos without their steps, made once. The index of a set here equals its
// index in the table.
const std::vector<SetInfo>& sets()
{
    static const std::vector<SetInfo> infos = [] {
        std::vector<SetInfo> out;
        for (const SetRow& row : table())
            out.push_back(row.mInfo);
        return out;
    }();
    return infos;
}

std::vector<SetProfile> setProfiles()
{
    std::vector<SetProfile> out;
    // Keeps the first entry of a profile within a set. Comparing the name pointers is enough,
    // since entries of one row share that row's pointer. Nightwatch names its profile in three
    // steps and gets one entry; kHruvald occurs in two sets and gets one in each.
    const auto add = [&out](const char* set, uint32_t profile, const char* name) {
        for (const SetProfile& known : out)
            if (known.mpSet == set && known.mProfile == profile)
                return;
        out.push_back({set, profile, name});
    };
    for (const SetRow& row : table()) {
        for (const Step& step : row.mSteps)
            if (step.mProfile)
                add(row.mInfo.mName, step.mProfile, nullptr);
        // Profiles of extras are known by name, so their id is the hash of that name.
        // Miniboss_RiotSeason_PowerPlay thus answers two entries: kHruvald with a null name, then
        // the mega mine with its name.
        if (const char* extra = kExtraProfiles[static_cast<size_t>(row.mInfo.mExtra)])
            add(row.mInfo.mName, Kiv::Base::hashFnv1a(extra), extra);
    }
    return out;
}

uint32_t unitTrackedSet() { return gUnitTrackedSet; }

// Compares the text of the name, so the caller's string need not be the table's own pointer. A
// null or unknown name gives an empty list. The full profile list is rebuilt on each call, so keep
// the result instead of asking repeatedly.
std::vector<uint32_t> profileIds(const char* name)
{
    std::vector<uint32_t> ids;
    for (const SetProfile& profile : setProfiles())
        if (name && std::strcmp(profile.mpSet, name) == 0)
            ids.push_back(profile.mProfile);
    return ids;
}

void buildSet(G::CLevelLogic* logic, const char* name)
{
    if (!logic || !name)
        return;
    for (const SetRow& row : table()) {
        if (std::strcmp(row.mInfo.mName, name) != 0)
            continue;
        // The three statistics follow each other: PunksInTheSewers starts at 132 and so uses 132
        // for reached, 133 for victory and 134 for victory in a hard room.
        const uint32_t first = row.mInfo.mFirstStatistic;
        H::setupMinibossFight(logic, trackedMinibossesSet, first, first + 1, first + 2);
        auto* start = G::createCallback<G::LevelLogicCallback_Custom>(logic, EncounterIds::LevelLogic_OnInstantiated);
        size_t at = 0;
        // The steps are built before the callback is checked; without a callback they are dropped,
        // and the extras are still added.
        G::BuildingBlockList steps = buildSteps(row.mInfo, row.mSteps, at);
        if (start)
            start->mBlocks = static_cast<G::BuildingBlockList&&>(steps);
        addExtras(logic, row.mInfo.mExtra);
        return;
    }
}

void buildGauntletStage(G::CLevelLogic* logic, uint32_t armingVariable, uint32_t stageEvent)
{
    if (!logic)
        return;
    // Both variables are cleared when the stage starts, so it stays silent until a set arms its
    // room. The armed variable belongs to the level and is shared by the three stages of a room,
    // while the triggered one is the stage's own, so one stage firing does not use up the others.
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, RogueSteps::setLevelInt(armingVariable, 0));
    append(start, RogueSteps::setOwnInt(kScriptVar_Gauntlet_Triggered, 0));

    // The entry list is a chain of guards, and their order matters: a break ends the list before
    // the firing step is reached. Armed 0 stops at the first guard. Armed 1 with triggered 0
    // passes both and may fire; the next entry finds triggered 1 and stops at the second.
    auto* enter = G::createCallback<G::LevelLogicCallback_VolumeEnter>(logic);
    StepList stopUnarmed;
    stopUnarmed << RogueSteps::breakFromList();
    append(enter, RogueSteps::ifThen(RogueSteps::compareLevelInt(armingVariable, RogueSteps::kCompareEqual, 0),
                                     stopUnarmed.take()));
    StepList stopFired;
    stopFired << RogueSteps::breakFromList();
    append(enter, RogueSteps::ifThen(RogueSteps::compareOwnInt(kScriptVar_Gauntlet_Triggered, RogueSteps::kCompareEqual, 1),
                                     stopFired.take()));
    // The condition is placed in the current scratch arena, so a scope must be open, and nothing
    // here deletes it. If the arena gives no memory, the stage gets its guards but no firing step.
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::ActorFlagsCondition),
                                             alignof(G::ActorFlagsCondition));
    auto* flagged = memory ? new (memory) G::ActorFlagsCondition(1) : nullptr;
    StepList fire;
    // Marks the stage as fired before the event is raised, so whatever the event causes already
    // sees it as used. Both steps sit behind the flags condition: an entering actor that fails it
    // leaves triggered at 0, and a later one can still fire the stage.
    fire << RogueSteps::setOwnInt(kScriptVar_Gauntlet_Triggered, 1) << RogueSteps::raise(stageEvent, true);
    if (flagged)
        append(enter, RogueSteps::ifThen(flagged, fire.take()));
}

} // namespace Kiv::Solvane::MinibossSets
