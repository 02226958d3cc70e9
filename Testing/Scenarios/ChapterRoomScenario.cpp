// A chapter's first room on a host with one remote peer: the controller
// starts a new run (reset with its two saves, the regeneration and its
// save, the chapter flow) and asks for the transition in 0.1 s later; the
// driver plays the transition's done event, the entry room clears itself
// and spawns its reward, the driver collects it, the exits open and the
// portals are ready 0.8 s after they are spawned; two quick transition-out
// requests raise the room index once. The plan is generated from the
// Sewers mode's scripted rooms (entry; combat 5; break; combat 7; boss);
// Zevrakin and Praxton are the heroes. Every frame of
// 0.05 s writes the room state, the index and the flow's variables, the
// events heard, the saves, the heroes' buffs and the peer's frames in hex.
// The replay feeds the frames to a client world, which ends with the same
// registered variables and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueResetRunData.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/ChapterRecords.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomFlowDriver.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SewersChapter.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
using S::Testing::RogueFlowWorld;

const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const Kiv::Gameplay::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const Kiv::Gameplay::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};

struct Saves {
    Saves() { Kiv::Base::gGameEventBus.subscribe(this, S::ProgressionStore::kSaveGameState, &on); }
    ~Saves() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Saves(const Saves&) = delete;
    Saves& operator=(const Saves&) = delete;
    static void on(void* self, S::GameStateRecord*, int32_t, uint32_t) { ++static_cast<Saves*>(self)->mCount; }
    int mCount = 0;
};

struct Variable {
    const char* mpName;
    uint32_t mKey;
};
// The registered ones reach the peer.
const Variable kRegistered[] = {
    {"kRogueVar_RoomState", S::kRogueVar_RoomState},
    {"kRogueVar_RoomType", S::kRogueVar_RoomType},
    {"kRogueVar_RoomId", S::kRogueVar_RoomId},
    {"kRogueVar_CurrentRoomSequenceIndex", S::kRogueVar_CurrentRoomSequenceIndex},
    {"RogueVar_CurrentChapter", S::RogueVar_CurrentChapter},
    {"kRogueVar_CurrentRoomChallenge", S::kRogueVar_CurrentRoomChallenge},
};
const Variable kLocal[] = {
    {"setup done", S::kRogueVar_ChapterSetupDone},
    {"waiting", S::kRogueVar_WaitingForPlayers},
    {"players", S::RogueVar_CurrentPlayerCount},
    {"living", S::kRogueVar_CurrentLivingPlayers},
    {"dead", S::kRogueVar_CurrentDeadPlayers},
    {"out requested", S::kRogueVar_TransitionOutRequested},
    {"portals ready", S::kRogueVar_ExitPortalsReady},
};

class Recorder {
public:
    Recorder(ScenarioTrace& trace, RogueFlowWorld& flow, const RecordingConnection& peer)
        : mTrace(trace), mFlow(flow), mPeer(peer)
    {
    }
    void frame(int number, const Saves& saves, Kiv::Gameplay::CActor* const (&heroes)[2])
    {
        std::string line = "frame " + std::to_string(number) + ":";
        for (const Variable& variable : kRegistered)
            line += std::string(" ") + variable.mpName + "=" + mFlow.levelText(variable.mKey);
        mTrace.line("%s", line.c_str());
        line = "  local:";
        for (const Variable& variable : kLocal)
            line += std::string(" ") + variable.mpName + "=" + mFlow.levelText(variable.mKey);
        mTrace.line("%s", line.c_str());
        const std::vector<std::string> events = mFlow.events();
        for (; mEvents < events.size(); ++mEvents)
            mTrace.line("  event %s", events[mEvents].c_str());
        for (; mSaves < saves.mCount; ++mSaves)
            mTrace.line("  save");
        for (int i = 0; i < 2; ++i) {
            const std::string buffs = activeBuffNames(heroes[i]);
            if (buffs != mBuffs[i])
                mTrace.line("  hero %d buffs:%s", i + 1, buffs.c_str());
            mBuffs[i] = buffs;
        }
        const std::vector<SentPacket> packets = mPeer.packets();
        for (; mPackets < packets.size(); ++mPackets) {
            const char* name = enginePacketName(packets[mPackets].bytes);
            mTrace.line("  sent %s: %s", name ? name : packets[mPackets].name.c_str(),
                        hexPacked(packets[mPackets].bytes).c_str());
        }
    }
    bool heard(const char* name) const
    {
        const std::vector<std::string> events = mFlow.events();
        return std::count(events.begin(), events.end(), std::string(name)) > 0;
    }

private:
    ScenarioTrace& mTrace;
    RogueFlowWorld& mFlow;
    const RecordingConnection& mPeer;
    size_t mEvents = 0;
    int mSaves = 0;
    size_t mPackets = 0;
    std::string mBuffs[2];
};

// The two heroes: both actors first, then their buffs, so that the heroes'
// world ids do not depend on what the earlier hero's buffs apply (a
// replaying client builds the same heroes and finds them under the host's
// ids).
std::array<Kiv::Gameplay::CActor*, 2> addHeroes(RogueFlowWorld& flow)
{
    std::array<Kiv::Gameplay::CActor*, 2> heroes{};
    for (Kiv::Gameplay::CActor*& actor : heroes) {
        actor = flow.world().addPlayer();
        if (!actor)
            return {};
        actor->mTeam = 1;
        Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
    }
    const Kiv::Gameplay::BuffDescriptor* identities[2] = {&kZevrakin, &kPraxton};
    for (size_t i = 0; i < heroes.size(); ++i) {
        flow.world().addBuff(heroes[i], kVonnel, 1);
        flow.world().addBuff(heroes[i], *identities[i], 1);
    }
    return heroes;
}

void setUpMode(RogueFlowWorld& flow)
{
    flow.world().setModeFlag(S::GameModeCompanion::kChapterCompletion, true);
    flow.world().setModeI32(S::GameModeLayout::kSaveCompatibility, 0); // every entry starts a new run
}

void writeVariables(ScenarioTrace& trace, RogueFlowWorld& flow)
{
    for (const Variable& variable : kRegistered)
        trace.line("  %s %s", variable.mpName, flow.levelText(variable.mKey).c_str());
}

} // namespace

void runChapterRoom(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    S::HeroCore::linkDefinitions();
    RogueFlowWorld flow("Sewers", 1, S::GameRole::kHost, true);
    if (!flow.ready() || !useShippedChapter(flow.world(), "Sewers")) {
        trace.line("world not ready");
        return;
    }
    setUpMode(flow);
    Kiv::Gameplay::foldBuffDefinitions();
    // The peer is connected before the heroes take their buffs: what those
    // buffs apply in turn reaches it as any later buff does.
    Kiv::Gameplay::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "chapter-room");
    const std::array<Kiv::Gameplay::CActor*, 2> made = addHeroes(flow);
    Kiv::Gameplay::CActor* const heroes[2] = {made[0], made[1]};
    S::PlayerSlots::assign(heroes[0], 0);
    Saves saves;
    Recorder recorder(trace, flow, peer);
    RoomFlowDriver driver;

    trace.line("instantiate Rogue_ChapterController");
    flow.instantiate("Rogue_ChapterController");
    bool planned = false, inDone = false, collected = false, left = false;
    for (int frame = 1; frame <= 90; ++frame) {
        flow.frame(0.05f);
        if (!planned && flow.levelInt(S::RogueVar_CurrentGeneratedChapter, 0) == 1) {
            trace.line("%s", SewersChapter::generatedPlanLine().c_str());
            planned = true;
        }
        recorder.frame(frame, saves, heroes);
        if (!inDone && recorder.heard("InStart")) {
            trace.line("driver: transition in done");
            driver.transitionInDone();
            inDone = true;
        }
        if (!collected && recorder.heard("ClearComplete") && frame >= 30) {
            trace.line("driver: reward collected");
            driver.rewardCollected();
            collected = true;
        }
        if (!left && flow.levelInt(S::kRogueVar_ExitPortalsReady, 0) == 1) {
            trace.line("driver: two transition-out requests");
            driver.takePortal(1);
            driver.takePortal(1);
            left = true;
        }
    }
    trace.line("host variables");
    writeVariables(trace, flow);
    trace.line("peer received %zu packets", peer.count());
    S::PlayerSlots::assign(nullptr, 0);
    Kiv::Gameplay::setServer(false);
}

void replayChapterRoom(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Sewers", 1, S::GameRole::kClient, true);
        if (!flow.ready()) {
            trace.line("world not ready");
            return;
        }
        // The two heroes as the client knows them from their spawn, under
        // the host's ids, so that the buffs the host applies reach them.
        Kiv::Gameplay::foldBuffDefinitions();
        addHeroes(flow);
        becomeReplayClient();
        S::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        own.feed(trace, frames, [] { Kiv::Gameplay::ActionQueue::flush(); });
        trace.line("client variables");
        writeVariables(trace, flow);
        trace.line("own connection received %zu packets", own.count());
    }
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setClient(false);
}

} // namespace Kiv::Testing
