// A mini-boss room on a host ("miniboss"), on the fake clock: the room's
// encounter names "Miniboss_Nightwatch"; "Rogue_EncounterBuilder_Boss"
// starts it, the set spawns its mini-bosses and adds through the profile
// spawner and the adds spawners. Per frame the level logics alive, the
// spawn variables, the events heard and the log. Stand-ins for the
// mini-bosses and adds join their tracked sets and die: a repeating slot
// restarts its spawner 0.5 s after its adds died, the last mini-boss ends
// the fight and every adds spawner with it. An ordinary room, a hard room
// (two bosses, two waves of adds B, the random allies), and a wipe. The
// ordinary room's peer frames are printed in hex; the replay feeds them to
// a client world, which ends with the host's spawn variables and sends
// nothing back.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/MinibossAdds.h"
#include "Common/Behaviors/LevelLogic/MinibossSets.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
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
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Client/App/GamePackets.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using namespace Kiv::Solvane::EncounterIds;

constexpr uint32_t kListener = Kiv::Base::hashFnv1a("Test_MinibossScenarioListener");
constexpr uint32_t kAddsADone = Kiv::Base::hashFnv1a("Nightwatch_AddsA_Done");

struct Heard {
    uint32_t mEvent;
    const char* mpName;
};

const Heard kHeard[] = {
    {encounterSpawner_AllEnemiesDefeated, "encounterSpawner_AllEnemiesDefeated"},
    {S::EncounterHelperIds::LogicEvent_MinibossEncounterComplete, "LogicEvent_MinibossEncounterComplete"},
    {kAddsADone, "Nightwatch_AddsA_Done"},
};

std::vector<std::string>& heard()
{
    static std::vector<std::string> names;
    return names;
}

uint32_t note(G::LevelLogicRunContext&, int32_t index)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s (0x%08x)", kHeard[index].mpName, kHeard[index].mEvent);
    heard().push_back(line);
    return 1;
}

void buildListener(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kHeard)); ++i) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, kHeard[i].mEvent);
        G::CallbackParams params;
        params.setCallback(&note, i);
        if (node)
            node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

std::string addsEntry(const std::string& name, int32_t count)
{
    std::ostringstream out;
    out << "object StringEntry " << name << "_Ref\n0 text ProfAdd\nend\n"
        << "object EncounterEnemies " << name << "\n"
        << S::EncounterEnemiesLayout::kAddsCount << " i32 " << count << "\n"
        << S::EncounterEnemiesLayout::kWeight << " i32 1\n"
        << S::EncounterEnemiesLayout::kProfiles << " list " << name << "_Ref\n";
    for (uint32_t flag : {S::EncounterEnemiesLayout::kEarlyRooms, S::EncounterEnemiesLayout::kMiddleRooms,
                          S::EncounterEnemiesLayout::kLateRooms, S::EncounterEnemiesLayout::kBehavior1Rooms,
                          S::EncounterEnemiesLayout::kBehavior2Rooms})
        out << flag << " bool true\n";
    out << S::EncounterEnemiesLayout::kMinGrade << " i32 -1\n" << S::EncounterEnemiesLayout::kMaxGrade << " i32 -1\nend\n";
    return out.str();
}

// "BossEncounter" naming "Miniboss_Nightwatch": adds A end with their
// event, adds B repeat.
std::string minibossSource()
{
    S::Testing::EncounterSource source;
    source.profile({.name = "ProfAdd", .actor = "Enemy_Add", .style = 0});
    std::ostringstream out;
    out << source.text() << addsEntry("AddGrunts", 2) << addsEntry("AddGuards", 1);
    out << "object BossEncounter BossEncounter\n"
        << S::BossEncounterLayout::kWeight << " i32 1\n"
        << S::BossEncounterLayout::kRoomId << " i32 7\n"
        << S::BossEncounterLayout::kMiniboss << " i32 3\n"
        << S::BossEncounterLayout::kLogicName << " text Miniboss_Nightwatch\n"
        << S::BossEncounterLayout::kAddsEvents << " text Nightwatch_AddsA_Done\n"
        << S::BossEncounterLayout::kAddsRepeat + 1 << " bool true\n"
        << S::BossEncounterLayout::kAddsLists << " list AddGrunts\n"
        << S::BossEncounterLayout::kAddsLists + 8 << " list AddGuards\n"
        << S::BossEncounterLayout::kAddsLists + 16 << " list\nend\n";
    S::Testing::MapSpec map;
    map.minibosses = {"BossEncounter"};
    S::Testing::EncounterSource tail;
    tail.map(S::Testing::EncounterWorld::kMapName, map);
    out << tail.text();
    return out.str();
}

std::string flat(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? '|' : c;
    return out;
}

class MinibossHost {
public:
    explicit MinibossHost(int32_t challenge) : mWorld(1, 9)
    {
        heard().clear();
        mLoaded = mWorld.load(minibossSource());
        S::registerSharedBlocks();
        S::registerAuthorityBlocks();
        G::LevelLogicDefinitionRegistry::registerAll();
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        start(kListener);
        S::EncounterRoster& roster = S::EncounterRoster::instance();
        const S::EncounterChapterMap chapter = S::ChapterHelpers::encounterChapterMap();
        roster.loadChapter(chapter);
        mWorld.room(5, 0, 7, 3);
        roster.selectForRoom(chapter);
        mWorld.world().setLevelInt(S::kRogueVar_CurrentRoomChallenge, challenge);
        // Every unlock passes, so the hard room's allies may come.
        mWorld.world().setLevelInt(S::GameModeHelpers::kUnlockAllVariable, 1);
    }
    ~MinibossHost()
    {
        S::Testing::clearRegistries();
        heard().clear();
    }

    bool ready() { return mLoaded.empty() && mWorld.ready() && S::EncounterRoster::instance().selectedMiniboss(); }

    G::WeakHandle start(uint32_t definition)
    {
        auto* logic =
            G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, definition);
        return G::WeakHandle(logic);
    }
    void begin(ScenarioTrace& trace)
    {
        trace.line("instantiate Rogue_EncounterBuilder_Boss and raise LevelLogic_OnInstantiated (0x%08x) on it",
                   LevelLogic_OnInstantiated);
        G::WeakHandle boss = start(Kiv::Base::hashFnv1a("Rogue_EncounterBuilder_Boss"));
        G::LevelEventArgs arguments;
        if (auto* logic = G::componentAs<G::CLevelLogic>(boss.resolve()))
            logic->fire(LevelLogic_OnInstantiated, &arguments);
    }
    void raise(ScenarioTrace& trace, uint32_t event, const char* name)
    {
        trace.line("raise %s (0x%08x) on every level logic", name, event);
        G::LevelEventArgs arguments;
        G::CLevelLogic::fireOnAll(event, &arguments);
    }
    void frames(ScenarioTrace& trace, int count, bool quiet = false)
    {
        for (int i = 0; i < count; ++i) {
            const float delta = 0.1f;
            const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
            G::beginWorldFrame(milliseconds, milliseconds, G::getFrameNumber() + 1, delta, delta);
            G::updateWorld();
            G::lateUpdateWorld();
            writeFrame(trace, quiet && i + 1 < count);
        }
    }
    // The frame's state; a quiet frame writes only what changed.
    void writeFrame(ScenarioTrace& trace, bool quiet)
    {
        std::string logics;
        for (G::Component* child = mWorld.world().mpLevel->firstChild(); child; child = child->nextSibling()) {
            auto* logic = G::componentAs<G::CLevelLogic>(child);
            if (!logic || G::getSlotTag(logic) == kListener)
                continue;
            const char* name = S::levelLogicDefinitionName(G::getSlotTag(logic));
            logics += std::string(logics.empty() ? "" : ", ") + (name ? name : "?");
        }
        char vars[160];
        std::snprintf(vars, sizeof vars, "rank %d team %d despawn %.1f armed07 %d", level(S::EncounterHelperIds::kScriptVar_EncounterBuilder_Rank),
                      level(S::EncounterSpawner::kScriptVar_EncounterBuilder_Team),
                      static_cast<double>(S::LevelVariables::getFloat(S::EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, -99.0f)),
                      level(S::MinibossSets::kScriptVar_Docks_Room_07_GauntletArmed));
        const std::string state = "logics [" + logics + "] " + vars;
        if (!quiet || state != mLastState)
            trace.line("frame at %.1f s: %s", static_cast<double>(G::getWorldTime()), state.c_str());
        mLastState = state;
        for (; mHeardSeen < heard().size(); ++mHeardSeen)
            trace.line("  heard %s", heard()[mHeardSeen].c_str());
        writeLines(trace);
        if (mpPeer) {
            const std::vector<SentPacket> packets = mpPeer->packets();
            for (; mFramesSeen < packets.size(); ++mFramesSeen) {
                const char* name = enginePacketName(packets[mFramesSeen].bytes);
                trace.line("  sent %s: %s", name ? name : packets[mFramesSeen].name.c_str(),
                           hexPacked(packets[mFramesSeen].bytes).c_str());
            }
        }
    }
    void writeLines(ScenarioTrace& trace)
    {
        const std::vector<std::string> lines = mWorld.lines(Kiv::Base::kLogWarning);
        for (; mLinesSeen < lines.size(); ++mLinesSeen)
            trace.line("  log %s", flat(lines[mLinesSeen]).c_str());
    }
    // Stand-ins joining a tracked set (made when missing).
    std::vector<G::CActor*> join(ScenarioTrace& trace, uint32_t set, int count, const char* what)
    {
        G::CActorSet* group = G::findTrackedSet(set);
        if (!group) {
            group = G::componentAs<G::CActorSet>(G::createComponent(mWorld.world().mpLevel, G::CActorSet::sTypeIndex));
            if (group)
                G::setSlotTag(group, set);
        }
        std::vector<G::CActor*> out;
        for (int i = 0; i < count && group; ++i) {
            auto* actor = G::componentAs<G::CActor>(G::createComponent(mWorld.world().mpLevel, G::CActor::sTypeIndex));
            if (actor) {
                group->add(actor);
                out.push_back(actor);
            }
        }
        trace.line("%d stand-ins for %s join set 0x%08x", count, what, set);
        return out;
    }
    void kill(ScenarioTrace& trace, const std::vector<G::CActor*>& actors)
    {
        trace.line("%zu die", actors.size());
        const Kiv::Math::Vector3 direction{0.0f, 0.0f, 1.0f};
        for (G::CActor* actor : actors) {
            G::changeWorldFlags(actor, 0x800, true);
            Kiv::Base::gGameEventBus.publish(G::kEventOnActorDeath, actor, static_cast<G::CActor*>(nullptr),
                                             int32_t(0), 0.0f, static_cast<const void*>(&direction));
        }
    }
    // The adds spawner of the definition: its set, with its remaining count
    // put to 0 (what its spawns would have left).
    uint32_t addsSet(const char* spawner)
    {
        const uint32_t key = Kiv::Base::hashFnv1a(spawner);
        for (G::Component* child = mWorld.world().mpLevel->firstChild(); child; child = child->nextSibling()) {
            auto* logic = G::componentAs<G::CLevelLogic>(child);
            if (!logic || G::getSlotTag(logic) != key)
                continue;
            G::ScriptVariables::applyToTable(&logic->mVariables, 1, encounterSpawner_RemainingEncounterEnemies, 0);
            for (G::LevelLogicCallback* node = logic->firstCallback(); node; node = node->mpNext)
                if (auto* dead = dynamic_cast<G::LevelLogicCallback_AllTrackedActorsDead*>(node))
                    return dead->mSetHash;
        }
        return 0;
    }

    static int32_t level(uint32_t key) { return S::LevelVariables::getInt(key, -99); }

    S::Testing::EncounterWorld mWorld;
    std::string mLoaded;
    size_t mHeardSeen = 0;
    size_t mLinesSeen = 0;
    std::string mLastState;
    const RecordingConnection* mpPeer = nullptr;
    size_t mFramesSeen = 0;
};

// The spawn variables a peer receives.
void writeVariables(ScenarioTrace& trace)
{
    using namespace S::EncounterHelperIds;
    using namespace S::EncounterSpawner;
    trace.line("variables: profile 0x%08x count %d rank %d delay %.2f locator 0x%08x team %d despawn %.2f extra set "
               "0x%08x ring %d adds reset %d",
               static_cast<uint32_t>(MinibossHost::level(kScriptVar_EncounterBuilder_Profile)),
               MinibossHost::level(kScriptVar_EncounterBuilder_SpawnCount),
               MinibossHost::level(kScriptVar_EncounterBuilder_Rank),
               static_cast<double>(S::LevelVariables::getFloat(kScriptVar_EncounterBuilder_SpawnDelay, -99.0f)),
               static_cast<uint32_t>(MinibossHost::level(kScriptVar_EncounterBuilder_SpawnLocator)),
               MinibossHost::level(kScriptVar_EncounterBuilder_Team),
               static_cast<double>(S::LevelVariables::getFloat(kScriptVar_EncounterBuilder_DespawnAfter, -99.0f)),
               static_cast<uint32_t>(MinibossHost::level(kScriptVar_EncounterBuilder_ExtraTrackedSet)),
               MinibossHost::level(kScriptVar_EncounterBuilder_RingPlacement),
               MinibossHost::level(S::MinibossAdds::kScriptVar_EncounterBuilder_AddsReset));
}

void runRoom(ScenarioTrace& trace, int32_t challenge, bool recorded)
{
    trace.line("== room challenge %d", challenge);
    MinibossHost host(challenge);
    if (!host.ready()) {
        trace.line("world not ready: %s", host.mLoaded.c_str());
        return;
    }
    G::setServer(true);
    RecordingConnection peer;
    if (recorded) {
        peer.recordFramesOf(trace, "miniboss");
        host.mpPeer = &peer;
    }
    host.begin(trace);
    host.frames(trace, 45, true);
    const bool hard = challenge == 1 || challenge == 2;
    const char* spawner = hard ? "Rogue_EncounterBuilder_Boss_SpawnAdds_B" : "Rogue_EncounterBuilder_Boss_SpawnAdds_A";
    const uint32_t adds = host.addsSet(spawner);
    trace.line("the adds of %s die", spawner);
    host.kill(trace, host.join(trace, adds, hard ? 1 : 2, "adds"));
    host.frames(trace, 8, true);
    const std::vector<G::CActor*> bosses =
        host.join(trace, S::MinibossSets::trackedMinibossesSet, hard ? 2 : 1, "the mini-bosses");
    host.kill(trace, bosses);
    host.frames(trace, 6, true);
    writeVariables(trace);
    if (recorded)
        trace.line("peer received %zu packets", peer.count());
    G::setServer(false);
}

void runEarlyEnd(ScenarioTrace& trace, uint32_t event, const char* name)
{
    trace.line("== %s", name);
    MinibossHost host(0);
    if (!host.ready())
        return;
    host.begin(trace);
    host.frames(trace, 2, true);
    host.raise(trace, event, name);
    host.frames(trace, 1);
    host.raise(trace, encounterSpawner_AllEnemiesDefeated, "encounterSpawner_AllEnemiesDefeated");
    host.frames(trace, 1);
}

} // namespace

void runMiniboss(ScenarioTrace& trace)
{
    runRoom(trace, 0, true);
    runRoom(trace, 1, false);
    runEarlyEnd(trace, LogicEvent_OnAllHeroesDown, "LogicEvent_OnAllHeroesDown");
    runEarlyEnd(trace, S::EncounterHelperIds::LogicEvent_ForceMinibossEncounterComplete,
                "LogicEvent_ForceMinibossEncounterComplete");
    trace.line("end");
}

void replayMiniboss(ScenarioTrace& trace, const std::string& frames)
{
    {
        MinibossHost client(0);
        if (!client.ready()) {
            trace.line("world not ready: %s", client.mLoaded.c_str());
            return;
        }
        becomeReplayClient();
        S::registerGamePackets();
        G::setNetworkedSession(true);
        RecordingConnection own;
        trace.line("client world");
        writeVariables(trace);
        own.feed(trace, frames, [] { G::ActionQueue::flush(); });
        trace.line("client variables");
        writeVariables(trace);
        trace.line("own connection received %zu packets", own.count());
        G::setNetworkedSession(false);
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
    trace.line("end");
}

} // namespace Kiv::Testing
