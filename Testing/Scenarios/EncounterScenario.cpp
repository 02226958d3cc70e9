// The generated encounter on a host ("encounter"), on the fake clock with
// the log captured from level 1: a two-type encounter over compiled chapter
// records, its generated lines, its wave events with their ids, and, frame
// by frame, the wave counters and the rank totals. Stand-ins for the
// spawned enemies join the encounter's tracked set and die wave by wave
// until the room finishes with its slow-motion beat. Then the early ends:
// forced, graceful, and a hub mode that waits for its end-of-wave reward.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterFixture.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstring>
#include <string>
#include <vector>

// The record specs are written naming only the fields that differ.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using namespace Kiv::Solvane::EncounterIds;

constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_EncounterScenarioListener");

struct Heard {
    uint32_t mEvent;
    const char* mpName;
};

const Heard kHeard[] = {
    {0, "encounterSpawner_TriggerWave_0"},
    {0, "encounterSpawner_TriggerWave_1"},
    {0, "encounterSpawner_TriggerWave_2"},
    {EndOfWaveReward, "EndOfWaveReward"},
    {encounterSpawner_AllEnemiesDefeated, "encounterSpawner_AllEnemiesDefeated"},
};

std::vector<std::string>& heard()
{
    static std::vector<std::string> names;
    return names;
}

uint32_t heardEvent(int32_t index)
{
    return index < 3 ? waveEventId(index) : kHeard[index].mEvent;
}

uint32_t note(G::LevelLogicRunContext&, int32_t index)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s (0x%08x)", kHeard[index].mpName, heardEvent(index));
    heard().push_back(line);
    return 1;
}

void buildListener(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kHeard)); ++i) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, heardEvent(i));
        G::CallbackParams params;
        params.setCallback(&note, i);
        if (node)
            node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

std::string encounterSource()
{
    S::Testing::EncounterSource source;
    S::Testing::ProfileSpec grunt{.name = "ProfGrunt", .actor = "Enemy_Grunt", .score = 10.0f, .style = 0};
    grunt.eliteness = {{.buff = "Buff_Elite_Veteran", .scoreFactor = 2.0f},
                       {.buff = "Buff_Elite_Champion", .scoreFactor = 3.0f}};
    source.profile(grunt);
    S::Testing::ProfileSpec brute{.name = "ProfBrute", .actor = "Enemy_Brute", .score = 20.0f, .style = 4};
    brute.grades = {{.buff = "Buff_Grade_Brute"}};
    source.profile(brute);
    source.entry({.name = "EntryGrunts", .weight = 2, .composition = 0, .profiles = {"ProfGrunt"}});
    source.entry({.name = "EntryBrutes", .weight = 1, .composition = 2, .profiles = {"ProfBrute"}});
    S::Testing::MapSpec map;
    map.goalBase = 2;
    map.goalSpread = 0;
    map.types[0][0] = map.types[0][1] = 2;
    map.scoreTargets[0] = 60.0f;
    map.enemies = {"EntryGrunts", "EntryBrutes"};
    source.map(S::Testing::EncounterWorld::kMapName, map);
    return source.text();
}

std::string flat(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? '|' : c;
    return out;
}

class EncounterHost {
public:
    explicit EncounterHost(int32_t kind) : mWorld(kind, 11)
    {
        heard().clear();
        mLoaded = mWorld.load(encounterSource());
        mWorld.room(3, 1);
        S::registerSharedBlocks();
        S::registerAuthorityBlocks();
        G::LevelLogicDefinitionRegistry::registerAll();
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        start(kListener);
        mpSet = G::componentAs<G::CActorSet>(G::createComponent(mWorld.world().mpLevel, G::CActorSet::sTypeIndex));
        if (mpSet)
            G::setSlotTag(mpSet, encounterSpawner_Enemies);
    }
    ~EncounterHost()
    {
        S::Testing::clearRegistries();
        heard().clear();
    }

    bool ready() { return mLoaded.empty() && mWorld.ready() && mpSet; }

    G::WeakHandle start(uint32_t definition)
    {
        auto* logic =
            G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, definition);
        return G::WeakHandle(logic);
    }
    void raise(ScenarioTrace& trace, uint32_t event, const char* name)
    {
        trace.line("raise %s (0x%08x) on every level logic", name, event);
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
    }
    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            const float delta = 0.1f;
            const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, delta, delta);
            G::updateWorld();
            G::lateUpdateWorld();
            writeFrame(trace);
        }
    }
    void writeFrame(ScenarioTrace& trace)
    {
        auto* logic = G::componentAs<G::CLevelLogic>(mLogic.resolve());
        if (logic)
            trace.line("frame at %.1f s: wave %d requested %d triggered %d remaining %d (wave) %d (encounter) of %d; "
                       "common %d veteran %d champion %d",
                       static_cast<double>(G::getWorldTime()), own(logic, encounterSpawner_CurrentWave),
                       own(logic, encounterSpawner_RequestedWave), own(logic, encounterSpawner_LastTriggeredWave),
                       own(logic, encounterSpawner_RemainingWaveEnemies),
                       own(logic, encounterSpawner_RemainingEncounterEnemies),
                       own(logic, encounterSpawner_TotalEncounterEnemies), level(kScriptVar_EncounterBuilder_CommonCount),
                       level(kScriptVar_EncounterBuilder_VeteranCount), level(kScriptVar_EncounterBuilder_ChampionCount));
        else
            trace.line("frame at %.1f s: the encounter logic is gone; common %d veteran %d champion %d",
                       static_cast<double>(G::getWorldTime()), level(kScriptVar_EncounterBuilder_CommonCount),
                       level(kScriptVar_EncounterBuilder_VeteranCount), level(kScriptVar_EncounterBuilder_ChampionCount));
        for (; mHeardSeen < heard().size(); ++mHeardSeen)
            trace.line("  heard %s", heard()[mHeardSeen].c_str());
        writeLines(trace);
    }
    void writeLines(ScenarioTrace& trace)
    {
        const std::vector<std::string> lines = mWorld.lines(Kiv::Base::kLogInfo);
        for (; mLinesSeen < lines.size(); ++mLinesSeen)
            trace.line("  log %s", flat(lines[mLinesSeen]).c_str());
    }
    // Stand-ins for the spawned enemies of a wave: actors of the tracked set.
    std::vector<G::CActor*> enemies(ScenarioTrace& trace, int count)
    {
        std::vector<G::CActor*> out;
        for (int i = 0; i < count; ++i) {
            auto* actor = G::componentAs<G::CActor>(G::createComponent(mWorld.world().mpLevel, G::CActor::sTypeIndex));
            if (actor) {
                mpSet->add(actor);
                out.push_back(actor);
            }
        }
        trace.line("%d enemies join encounterSpawner_Enemies (0x%08x)", count, encounterSpawner_Enemies);
        return out;
    }
    void kill(ScenarioTrace& trace, const std::vector<G::CActor*>& actors)
    {
        trace.line("%zu enemies die", actors.size());
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        for (G::CActor* actor : actors) {
            G::changeWorldFlags(actor, 0x800, true);
            Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, actor, static_cast<G::CActor*>(nullptr),
                                             int32_t(0), 0.0f, static_cast<const void*>(&direction));
        }
    }
    // What the spawn steps would have left: the counts still to come.
    void setRemaining(ScenarioTrace& trace, int32_t wave, int32_t encounter)
    {
        trace.line("remaining set to %d (wave) %d (encounter)", wave, encounter);
        if (auto* logic = G::componentAs<G::CLevelLogic>(mLogic.resolve())) {
            G::ScriptVariables::applyToTable(&logic->mVariables, 1, encounterSpawner_RemainingWaveEnemies, wave);
            G::ScriptVariables::applyToTable(&logic->mVariables, 1, encounterSpawner_RemainingEncounterEnemies,
                                             encounter);
        }
    }
    void instantiate(ScenarioTrace& trace)
    {
        S::EncounterRoster::instance().selectForRoom(S::ChapterHelpers::encounterChapterMap());
        trace.line("instantiate Rogue_EncounterBuilder");
        mLogic = start(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder"));
        writeLines(trace);
        raise(trace, LevelLogic_OnInstantiated, "LevelLogic_OnInstantiated");
    }

    static int32_t own(G::CLevelLogic* logic, uint32_t key)
    {
        const void* stored = logic->mVariables.find(key, false);
        int32_t value = -99;
        if (stored)
            std::memcpy(&value, stored, sizeof value);
        return value;
    }
    static int32_t level(uint32_t key) { return S::LevelVariables::getInt(key, -99); }

    S::Testing::EncounterWorld mWorld;
    std::string mLoaded;
    G::CActorSet* mpSet = nullptr;
    G::WeakHandle mLogic;
    size_t mHeardSeen = 0;
    size_t mLinesSeen = 0;
};

void runCleared(ScenarioTrace& trace)
{
    trace.line("== a cleared encounter, mode kind 1");
    EncounterHost host(1);
    if (!host.ready()) {
        trace.line("world not ready: %s", host.mLoaded.c_str());
        return;
    }
    host.instantiate(trace);
    host.frames(trace, 3);
    // Wave 0 is out and dies; one enemy is still to come in wave 1.
    host.setRemaining(trace, 0, 1);
    const std::vector<G::CActor*> first = host.enemies(trace, 2);
    host.kill(trace, first);
    host.frames(trace, 2);
    host.setRemaining(trace, 0, 0);
    const std::vector<G::CActor*> last = host.enemies(trace, 1);
    host.kill(trace, last);
    host.frames(trace, 6);
}

void runEarlyEnd(ScenarioTrace& trace, uint32_t event, const char* name)
{
    trace.line("== %s", name);
    EncounterHost host(1);
    if (!host.ready())
        return;
    host.instantiate(trace);
    host.frames(trace, 2);
    host.raise(trace, event, name);
    host.frames(trace, 2);
}

void runHub(ScenarioTrace& trace)
{
    trace.line("== a hub mode (kind 10) waits for the end-of-wave reward");
    EncounterHost host(10);
    if (!host.ready())
        return;
    host.instantiate(trace);
    host.frames(trace, 2);
    host.setRemaining(trace, 0, 1);
    host.kill(trace, host.enemies(trace, 1));
    host.frames(trace, 2);
    host.raise(trace, EndOfWaveRewardPicked, "EndOfWaveRewardPicked");
    host.frames(trace, 1);
    host.raise(trace, encounterSpawner_ForceEndEncounter, "encounterSpawner_ForceEndEncounter");
    host.frames(trace, 1);
}

} // namespace

void runEncounter(ScenarioTrace& trace)
{
    runCleared(trace);
    runEarlyEnd(trace, encounterSpawner_ForceEndEncounter, "encounterSpawner_ForceEndEncounter");
    runEarlyEnd(trace, encounterSpawner_GracefulEndEncounter, "encounterSpawner_GracefulEndEncounter");
    runHub(trace);
    trace.line("end");
}

} // namespace Kiv::Testing
