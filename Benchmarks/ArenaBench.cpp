// Arena stages headless on the host at 60 Hz, one core, each world started
// the way the game starts one (the host role on the shipped data, the
// game's local co-op session delegate for local players 0 to 3, who play
// the four heroes; the shipped modes hold no bots) in the biome's arena
// mode. Once the four heroes stand and the challenge the mode's set-up pair
// starts holds its stages, and 2 s more, the stage's level logic is started
// under the level (as the arena's room management starts a stage by name)
// in the challenge's first room, and the room runs 40 s. Its baseline is the
// same start with the same heroes and the same enemies, brought in by other
// means. Each room also reports how many times faster than real time its
// game time ran (goal: at least 100).
//
// Arena_Challenge_001_Combat_001 (the Docks mode; three sets, each after
// the one before is defeated): the heroes' blows are one rule in both
// rooms, every enemy falls 4 s after it arrived, so the stage plays out set
// by set. Its baseline plays the same enemies in the same room under the
// chapter flow's combat encounter: the encounter builder's nodes
// (Rogue_EncounterBuilder's, EncounterBuilder::buildPlan) on a plan of
// three waves, one per set, each enemy the stage brought in one spawn step
// of its profile at the arena's spawn group, each wave after the one before
// is defeated (in an arena mode the builder waits for the flow's end-of-wave
// reward between waves), the room won when the last wave falls. Goal:
// within 1.3 times the baseline.
//
// Arena_Encounter_Combat_ThornKeep_005 (the City mode; two spears, then 30
// swords streamed one a second): its baseline starts the landed profile
// spawner twice when the stage's set and stream begin (1 s in), the two
// spears and the 30 swords one a second, with no wave-set logic. Goal:
// within 1.3 times the baseline.
//
// Arena_Encounter_Boss_MorthanePlusMiniboss_City (the City mode): real time
// only.
//
// The whole shipped Sewers challenge (ArenaChallenge_Sewers_One), as the
// arena-core run plays it on the shipped run's start-up with local player
// 0's device (the shop, the pick, the countdowns and transitions, both
// combats, the miniboss and Ruzz, the victory and the way home), with no
// peer and none of the run's own watch (its sounds mixed, the sound layer's
// calls not written): real time only, counted in the
// seconds each run took through its four stages to the challenge's end at
// the side hub (the victories are counted too). Checked once before
// timing: the run plays its four stages to that end with no undeclared
// Error line. Each world starts as the process's first did, so every run
// plays the same, after other worlds too; a defeat in the last stage (its
// report and the way home) would end the challenge as well.
//
// Checked once before timing: the stage room runs its stage logic and the
// baseline none; the stage brings in what it should (Combat_001 its 5, 5
// and 3, ThornKeep_005 its 2 and 30, the boss stage at least one enemy);
// Combat_001 is won within the 40 s in both rooms (its clear moves the
// challenge on to its next stage), the baseline running the chapter flow's
// encounter; and the baseline room ends having held the same enemies (their
// definitions) and the same four heroes.
#include "Benchmarks/ArrivalReplay.h"
#include "Benchmarks/LocalSessionWorld.h"
#include "Benchmarks/RoomTiming.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/ArenaChallengeSteps.h"
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "Common/Behaviors/LevelLogic/ArenaWaveSetTable.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaWaveSets.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/ProfileSpawner.h"
#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/ScenarioLogRecorder.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Bench::Arrival;

constexpr float kFrame = Kiv::Bench::LocalSessionWorld::kFrameTime;
constexpr uint32_t kFrames = 40 * 60;
constexpr uint32_t kHeroes = 4;
// The heroes' blows in the combat row: an enemy falls this long after it
// arrived.
constexpr uint32_t kFallFrames = 4 * 60;

// The mode's start is waited for this long at most, then settles for 2 s.
constexpr uint32_t kStartFramesAtMost = 20 * 60;
constexpr uint32_t kSettleFrames = 2 * 60;

enum class Row { kCombat001, kThornKeep005, kMorthaneCity };
// Combat_001 is the Docks set's, the other two the City's.
const char* modeOf(Row row)
{
    return row == Row::kCombat001 ? "*GameMode_Rogue_Zorva_Thin_Place*" : "*GameMode_Rogue_Junk_City_Thin_Place*";
}
constexpr const char* kStageNames[] = {"Arena_Challenge_001_Combat_001", "Arena_Encounter_Combat_ThornKeep_005",
                                       "Arena_Encounter_Boss_MorthanePlusMiniboss_City"};
const char* stageName(Row row) { return kStageNames[int(row)]; }

// ThornKeep_005's set and stream, both raised 1 s into the stage.
constexpr uint32_t kStreamStartFrame = 60;
constexpr int32_t kSpears = 2;
constexpr int32_t kSwords = 30;
constexpr float kSwordInterval = 1.0f;
// The spears one after the other, 0.1 s apart: the spawner places a
// count of them one by one on its timer.
constexpr float kSpearInterval = 0.1f;

// The definitions of the enemies that ever stood in the room, sorted.
std::vector<uint32_t> definitionsOf(const std::vector<Arrival>& arrivals)
{
    std::vector<uint32_t> out;
    for (const Arrival& arrival : arrivals)
        out.push_back(arrival.mDefinition);
    std::sort(out.begin(), out.end());
    return out;
}

// ---- Combat_001's baseline: the chapter flow's combat encounter ----------

constexpr const char* kChapterEncounterName = "ArenaBench_Combat001_ChapterEncounter";
// Combat_001's sets, in the order they come: 5, 5 and 3 enemies.
constexpr size_t kCombat001Sets[] = {5, 5, 3};

// The plan the baseline's encounter runs, made from the stage's arrivals;
// each step names its profile, which is read from the world's records as
// the logic builds, with the arena's spawn group, the mode's grade and the
// profile's spawn style.
S::EncounterBuilder::EncounterPlan gChapterPlan;

void buildChapterEncounter(G::CLevelLogic* logic)
{
    S::EncounterBuilder::EncounterPlan plan = gChapterPlan;
    const S::CArenaManager* manager = S::findArenaManager();
    const uint32_t area = manager ? manager->getSpawnLocator() : 0;
    const int32_t grade = S::EncounterSpawner::gradeOfKind(S::GameModeHelpers::modeKind());
    for (S::EncounterBuilder::PlannedSpawn& step : plan.mSpawns) {
        const S::DesignRecord record =
            S::ArenaRecords::find(step.mSpec.mProfileId, S::DesignTypes::gActorScalingProfile);
        step.mProfile = S::ScalingProfileCopy::of(record.data());
        const S::EncounterSpawner::SpawnStyle style = S::EncounterSpawner::spawnStyle(step.mProfile.record(), 0);
        step.mSpec.mArea = area;
        step.mSpec.mGrade = grade;
        step.mSpec.mScatterRadius = style.mScatterRadius;
        step.mSpec.mStyleValue = style.mStyleValue;
    }
    S::EncounterBuilder::buildPlan(logic, plan);
}

G::DefinitionListNode gBaselineLinks[] = {
    {kChapterEncounterName, &S::levelLogicThunk<&buildChapterEncounter>, nullptr},
};
struct BaselineLinker {
    BaselineLinker() { S::linkDefinitions(std::span<G::DefinitionListNode>(gBaselineLinks)); }
};
const BaselineLinker gBaselineLinker;

// The profiles Combat_001's sets name, each random key resolved every way
// it can draw.
std::vector<uint32_t> combat001Profiles()
{
    namespace P = S::ArenaChallenges::Profiles;
    std::vector<uint32_t> out{P::RatsCarrier, P::RatsFeral, P::RatsRabid, P::GrimVelksCrossbow};
    for (const uint32_t key : {0x3e97c4feu, 0x6598d310u, 0x7253759cu})
        for (int draw = 0; draw < 3; ++draw)
            out.push_back(S::ArenaEncounter::resolveRandomKey(key, draw));
    return out;
}

// The chapter encounter's plan of the arrivals: one wave per set, one spawn
// step per enemy, of the profile whose actor it is, on the enemies' team.
// False when an arrival has no profile among the stage's or the sets do not
// add up.
bool planOf(const std::vector<Arrival>& arrivals, S::EncounterBuilder::EncounterPlan& plan)
{
    plan = {};
    size_t total = 0;
    for (const size_t count : kCombat001Sets)
        total += count;
    if (arrivals.size() != total)
        return false;
    const std::vector<uint32_t> profiles = combat001Profiles();
    int32_t wave = 0;
    size_t inWave = 0;
    for (const Arrival& arrival : arrivals) {
        uint32_t profile = 0;
        for (const uint32_t candidate : profiles) {
            const S::DesignRecord found = S::ArenaRecords::find(candidate, S::DesignTypes::gActorScalingProfile);
            const char* actor = found.isValid() ? found.readText(S::ActorScalingProfileLayout::kActorName) : nullptr;
            if (actor && hashFnv1a(actor) == arrival.mDefinition) {
                profile = candidate;
                break;
            }
        }
        if (profile == 0)
            return false;
        S::EncounterBuilder::PlannedSpawn step;
        step.mType = int32_t(plan.mSpawns.size());
        step.mWave = wave;
        step.mSpec.mCount = 1;
        step.mSpec.mProfileId = profile;
        step.mSpec.mFlags.mbNarrativeMarkers = true;
        step.mSpec.mFlags.mTeam = arrival.mTeam;
        plan.mSpawns.push_back(step);
        if (++inWave == kCombat001Sets[wave]) {
            ++wave;
            inWave = 0;
        }
    }
    plan.mWaves = wave;
    plan.mGoalWaves = wave;
    plan.mTotal = int32_t(total);
    plan.mRankTotals[0] = int32_t(total);
    return true;
}

enum class Kind { kStage, kBaseline };

class ArenaRoom {
public:
    ArenaRoom(Row row, Kind kind) : mRow(row), mKind(kind), mWorld(modeOf(row), {0, 1, 2, 3})
    {
        if (!mWorld.session())
            return;
        // The mode's start: the heroes stand and the challenge its set-up
        // pair starts holds its stages.
        uint32_t frame = 0;
        for (; frame < kStartFramesAtMost && !started(); ++frame)
            mWorld.frame();
        if (!started())
            return;
        for (uint32_t n = 0; n < kSettleFrames; ++n)
            mWorld.frame();
        for (uint32_t player = 0; player < kHeroes; ++player)
            mHeroes.push_back(G::ActorHelpers::getLocalPlayerActor(player)->mDefinitionId);
        if (mKind == Kind::kStage)
            mbReady = startLogic(stageName(mRow)) != nullptr;
        else if (mRow == Row::kCombat001)
            mbReady = !gChapterPlan.mSpawns.empty() && instantiateLogic(kChapterEncounterName);
        else
            mbReady = true;
    }
    ArenaRoom(const ArenaRoom&) = delete;
    ArenaRoom& operator=(const ArenaRoom&) = delete;

    bool ready() const { return mbReady; }

    // 40 s of the room at 60 Hz.
    void run()
    {
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            if (mKind == Kind::kBaseline)
                baselineFrame(frame);
            mWorld.frame();
            if (mRow == Row::kCombat001)
                strike(frame + 1);
            if (mbRecord)
                mLog.note(frame + 1);
        }
    }
    void record() { mbRecord = true; }

    const std::vector<Arrival>& arrivals() const { return mLog.arrivals(); }
    // The four heroes' definitions, players 0 to 3.
    const std::vector<uint32_t>& heroes() const { return mHeroes; }

private:
    void baselineFrame(uint32_t frame)
    {
        if (mRow == Row::kThornKeep005 && frame == kStreamStartFrame) {
            startSpawner(S::ArenaWaveSets::Table::TkSpearFlame, kSpears, kSpearInterval);
            startSpawner(S::ArenaWaveSets::Table::TkSword, kSwords, kSwordInterval);
        }
    }
    // One instance of the landed profile spawner for `count` of the profile.
    void startSpawner(uint32_t profile, int32_t count, float interval)
    {
        namespace Ids = S::EncounterHelperIds;
        namespace Vars = S::LevelVariables;
        Vars::setName(Ids::kScriptVar_EncounterBuilder_Profile, profile);
        Vars::setInt(Ids::kScriptVar_EncounterBuilder_SpawnCount, count);
        Vars::setFloat(Ids::kScriptVar_EncounterBuilder_SpawnDelay, interval);
        Vars::setFloat(Ids::kScriptVar_EncounterBuilder_SpawnInterval, interval);
        startLogic(S::ProfileSpawner::kDefinitionName);
    }
    // The heroes' blows: each enemy falls kFallFrames after it was first
    // seen, as a death the game hears.
    void strike(uint32_t frame)
    {
        std::vector<G::CActor*> falling;
        G::findLiveInstance<G::CActor>([&](const G::CActor& actor) {
            if (!Kiv::Bench::isEnemy(actor) || (G::getWorldFlags(&actor) & G::kActorFlagDead))
                return false;
            const uint64_t id = G::getWorldId(const_cast<G::CActor*>(&actor));
            const auto seen = mFirstSeen.emplace(id, frame).first->second;
            if (frame >= seen + kFallFrames)
                falling.push_back(const_cast<G::CActor*>(&actor));
            return false;
        });
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        for (G::CActor* actor : falling) {
            G::changeWorldFlags(actor, G::kActorFlagDead, true);
            Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, actor, static_cast<G::CActor*>(nullptr),
                                             int32_t(0), 0.0f, static_cast<const void*>(&direction));
        }
    }

    static bool started()
    {
        for (uint32_t player = 0; player < kHeroes; ++player)
            if (!G::ActorHelpers::getLocalPlayerActor(player))
                return false;
        const S::CArenaManager* manager = S::findArenaManager();
        return manager && manager->isChallengeActive();
    }
    // A level logic of the definition under the level, started.
    static G::CLevelLogic* startLogic(const char* definition)
    {
        G::CLevel* level = G::CLevel::findLive();
        auto* logic = level ? G::componentAs<G::CLevelLogic>(G::createComponent(level, G::CLevelLogic::sTypeIndex))
                            : nullptr;
        if (logic)
            logic->start(nullptr, hashFnv1a(definition));
        return logic;
    }

    // A level logic of the definition under the level, started and told it
    // was instantiated, as the chapter flow's instantiation block does.
    static bool instantiateLogic(const char* definition)
    {
        G::CLevelLogic* logic = startLogic(definition);
        if (!logic)
            return false;
        G::LevelEventArgs arguments{};
        logic->fire(G::kEventOnInstantiated, &arguments);
        return true;
    }

    Row mRow;
    Kind mKind;
    Kiv::Bench::LocalSessionWorld mWorld;
    Kiv::Bench::ArrivalLog mLog;
    std::vector<uint32_t> mHeroes;
    std::map<uint64_t, uint32_t> mFirstSeen;
    bool mbRecord = false;
    bool mbReady = false;
};

// The enemies each stage brings in 40 s: Combat_001's three sets of five,
// five and three; ThornKeep_005's two spears and 30 swords; Morthane once
// and at least one more of his group.
bool enoughArrived(Row row, const std::vector<Arrival>& arrivals)
{
    switch (row) {
    case Row::kCombat001:
        return arrivals.size() == 5 + 5 + 3;
    case Row::kThornKeep005:
        return arrivals.size() == size_t(kSpears + kSwords);
    case Row::kMorthaneCity: {
        size_t bosses = 0;
        for (const Arrival& arrival : arrivals)
            bosses += arrival.mDefinition == S::ArenaWaveSets::kMorthaneActorHash ? 1 : 0;
        return bosses == 1 && arrivals.size() >= 2;
    }
    }
    return false;
}

// The challenge's current stage, -1 without an arena manager.
int32_t stageIndex()
{
    const S::CArenaManager* manager = S::findArenaManager();
    return manager ? int32_t(manager->mCurrentStageIndex) : -1;
}

// Once per row: the stage run recorded and checked, then the baseline run
// checked to hold the same enemies. The arrivals, or null.
const std::vector<Arrival>* checkedRow(Row row)
{
    static int checked[3] = {-1, -1, -1};
    static std::vector<Arrival> recorded[3];
    int& result = checked[int(row)];
    if (result >= 0)
        return result == 1 ? &recorded[int(row)] : nullptr;
    result = 0;
    const uint32_t stage = hashFnv1a(stageName(row));
    std::vector<uint32_t> heroes;
    {
        ArenaRoom room(row, Kind::kStage);
        if (!room.ready()) {
            std::fprintf(stderr, "%s room: not built\n", stageName(row));
            return nullptr;
        }
        room.record();
        const uint32_t running = Kiv::Testing::liveLevelLogicsOf(stage);
        const int32_t stageBefore = stageIndex();
        room.run();
        recorded[int(row)] = room.arrivals();
        heroes = room.heroes();
        // Combat_001 is won once its last set falls: the challenge moves on.
        const bool won = row != Row::kCombat001 || stageIndex() > stageBefore;
        if (running != 1 || !enoughArrived(row, room.arrivals()) || !won) {
            std::fprintf(stderr, "%s room: %u stage logics, %zu enemies arrived, challenge stage %d then %d\n",
                         stageName(row), running, room.arrivals().size(), int(stageBefore), int(stageIndex()));
            return nullptr;
        }
        // The baseline's plan: the profiles are found while the world
        // stands.
        if (row == Row::kCombat001 && !planOf(recorded[int(row)], gChapterPlan)) {
            std::fprintf(stderr, "%s: an enemy that arrived has none of the stage's profiles\n", stageName(row));
            return nullptr;
        }
    }
    if (row != Row::kMorthaneCity) {
        const uint32_t encounter = hashFnv1a(kChapterEncounterName);
        ArenaRoom baseline(row, Kind::kBaseline);
        if (!baseline.ready()) {
            std::fprintf(stderr, "%s baseline room: not built\n", stageName(row));
            return nullptr;
        }
        baseline.record();
        const uint32_t encounters = Kiv::Testing::liveLevelLogicsOf(encounter);
        const int32_t stageBefore = stageIndex();
        baseline.run();
        const uint32_t running = Kiv::Testing::liveLevelLogicsOf(stage);
        // The chapter encounter's clear wins the room as the stage's does.
        const bool won = row != Row::kCombat001 || stageIndex() > stageBefore;
        const uint32_t expected = row == Row::kCombat001 ? 1 : 0;
        if (running != 0 || encounters != expected || !won || baseline.heroes() != heroes ||
            definitionsOf(baseline.arrivals()) != definitionsOf(recorded[int(row)])) {
            std::fprintf(stderr,
                         "%s baseline room: %u stage logics, %u chapter encounters, %zu of %zu enemies, challenge "
                         "stage %d then %d, heroes %s\n",
                         stageName(row), running, encounters, baseline.arrivals().size(), recorded[int(row)].size(),
                         int(stageBefore), int(stageIndex()), baseline.heroes() == heroes ? "the same" : "others");
            return nullptr;
        }
    }
    result = 1;
    return &recorded[int(row)];
}

void runRow(benchmark::State& state, Row row, Kind kind)
{
    if (!checkedRow(row)) {
        state.SkipWithError("the arena room's check failed (see the line above)");
        return;
    }
    Kiv::Bench::timeRoomRuns(
        state, double(kFrames) * double(kFrame), kind == Kind::kBaseline ? "baseline room" : "arena room",
        [row, kind] { return ArenaRoom(row, kind); },
        [](ArenaRoom& room) -> const char* {
            room.run();
            return nullptr;
        });
}

void BM_ArenaCombat001(benchmark::State& state) { runRow(state, Row::kCombat001, Kind::kStage); }
BENCHMARK(BM_ArenaCombat001)->Unit(benchmark::kMillisecond);

void BM_ArenaCombat001Baseline(benchmark::State& state) { runRow(state, Row::kCombat001, Kind::kBaseline); }
BENCHMARK(BM_ArenaCombat001Baseline)->Unit(benchmark::kMillisecond);

void BM_ArenaThornKeep005(benchmark::State& state) { runRow(state, Row::kThornKeep005, Kind::kStage); }
BENCHMARK(BM_ArenaThornKeep005)->Unit(benchmark::kMillisecond);

void BM_ArenaThornKeep005Baseline(benchmark::State& state) { runRow(state, Row::kThornKeep005, Kind::kBaseline); }
BENCHMARK(BM_ArenaThornKeep005Baseline)->Unit(benchmark::kMillisecond);

void BM_ArenaMorthanePlusMinibossCity(benchmark::State& state) { runRow(state, Row::kMorthaneCity, Kind::kStage); }
BENCHMARK(BM_ArenaMorthanePlusMinibossCity)->Unit(benchmark::kMillisecond);

// ---- the whole shipped Sewers challenge ---------------------------------------

// The Sewers challenge's four stages.
constexpr int kSewersStages = 4;

// The seconds the arena-core run took to the challenge's end report and the
// group's return to the side hub, from its goal line, once all four stages
// had started; 0 when it ended elsewhere. A defeat in the last stage (its
// report and the way home) ends the challenge as the victory does. `won`
// tells which.
int challengeSeconds(const Kiv::Testing::ScenarioTrace& trace, bool* won = nullptr)
{
    static constexpr char kGoal[] = "the run's goal at ";
    const std::string lastStage = " stage " + std::to_string(kSewersStages) + " room ";
    bool allStages = false;
    for (const std::string& line : trace.lines()) {
        if (line.find("event gameEvent_ArenaStageStart") != std::string::npos &&
            line.find(lastStage) != std::string::npos)
            allStages = true;
        if (line.rfind(kGoal, 0) != 0 || !allStages)
            continue;
        const bool success = line.find("the challenge ended: success") != std::string::npos;
        if (!success && line.find("the challenge ended: failure") == std::string::npos)
            continue;
        if (won)
            *won = success;
        return std::atoi(line.c_str() + sizeof kGoal - 1);
    }
    return 0;
}

void BM_ArenaSewersChallenge(benchmark::State& state)
{
    // The program's types, as the game registers them at its start.
    S::registerStartupTypes();
    int seconds = 0;
    {
        Kiv::Testing::ScenarioTrace trace;
        Kiv::Testing::ScenarioLogRecorder recorder(trace);
        Kiv::Testing::playArenaChallenge(trace, false);
        seconds = challengeSeconds(trace);
        if (seconds <= 0 || !trace.undeclaredErrors().empty()) {
            state.SkipWithError("the Sewers challenge did not play its four stages to its end at the side hub, or "
                                "logged errors");
            return;
        }
    }
    double wall = 0.0;
    int64_t simulated = 0;
    int64_t victories = 0;
    for (auto _ : state) {
        Kiv::Testing::ScenarioTrace trace;
        const auto start = std::chrono::steady_clock::now();
        Kiv::Testing::playArenaChallenge(trace, false);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Each run counts its own seconds.
        bool won = false;
        const int played = challengeSeconds(trace, &won);
        if (played <= 0) {
            state.SkipWithError("a timed run of the Sewers challenge did not play its four stages to its end at "
                                "the side hub");
            return;
        }
        simulated += played;
        victories += won ? 1 : 0;
    }
    state.counters["times_real_time"] = wall > 0.0 ? double(simulated) / wall : 0.0;
    state.counters["game_seconds"] = state.iterations() ? double(simulated) / double(state.iterations()) : 0.0;
    state.counters["victories"] = double(victories);
}
BENCHMARK(BM_ArenaSewersChallenge)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
