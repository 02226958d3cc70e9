// The chapter loader on a host with one remote peer: a session without a
// "game_mode" setting starts in the entry mode, whose level runs
// "Rogue_ChapterLoader"; a loaded state with chapter 2 and room index -1
// (a run that has ended) is published at frame 2. Every frame of 0.05 s
// writes the chapter and the room index, the saves, the switches of game
// mode as they go out and the peer's frames in hex; the switch frame's name
// field is checked to be 64 bytes. The replay feeds the frames to a client
// world, which records the same pending switch and sends nothing.
#include "Client/App/GamePackets.h"
#include "Client/App/SolvaneClientCoordinator.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterLoader.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

// The switches of game mode and the saves announced while it lives.
struct Switches {
    Switches()
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode, &onSwitch);
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Solvane::ProgressionStore::kSaveGameState, &onSave);
    }
    ~Switches() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Switches(const Switches&) = delete;
    Switches& operator=(const Switches&) = delete;

    static void onSwitch(void* self, const char* mode)
    {
        static_cast<Switches*>(self)->mNotes.push_back(std::string("switch ") + (mode ? mode : "(null)"));
    }
    static void onSave(void* self, Kiv::Solvane::GameStateRecord* state, int32_t received, uint32_t option)
    {
        static_cast<Switches*>(self)->mNotes.push_back(std::string("save ") + (state ? "state" : "null") +
                                                        " received " + std::to_string(received) + " option " +
                                                        std::to_string(option));
    }
    void write(ScenarioTrace& trace)
    {
        for (; mSeen < mNotes.size(); ++mSeen)
            trace.line("  %s", mNotes[mSeen].c_str());
    }
    std::vector<std::string> mNotes;
    size_t mSeen = 0;
};

// The frames since the last call in hex; a switch frame (packet id, then
// the name) shows its name field.
void writeFrames(ScenarioTrace& trace, const RecordingConnection& peer, size_t& seen)
{
    const std::vector<SentPacket> packets = peer.packets();
    for (; seen < packets.size(); ++seen) {
        const std::vector<uint8_t>& bytes = packets[seen].bytes;
        const char* name = enginePacketName(bytes);
        trace.line("  sent %s: %s", name ? name : packets[seen].name.c_str(), hexPacked(bytes).c_str());
        if (name && std::string(name) == "PktSwitchGameMode") {
            const size_t field = bytes.size() >= 2 ? bytes.size() - 2 : 0;
            const char* text = reinterpret_cast<const char*>(bytes.data()) + 2;
            const std::string mode(text, strnlen(text, field));
            trace.line("  name field %zu bytes%s: %s", field,
                       field == Kiv::Gameplay::ActionSwitchGameMode::kNameSize ? "" : " (NOT 64)", mode.c_str());
        }
    }
}

} // namespace

void runChapterLoader(ScenarioTrace& trace)
{
    using Kiv::Solvane::Testing::RogueFlowWorld;
    ScopedTimebase timebase(1, 1, true);
    {
        // The client game makes its document manager before the coordinator,
        // whose save icon reads its layout through it.
        Kiv::UI::UIMLDocumentManager::create();
        {
            Kiv::Solvane::SolvaneClientCoordinator coordinator;
            trace.line("start mode without a setting: %s", coordinator.startMode(nullptr).c_str());
        }
        Kiv::UI::UIMLDocumentManager::destroy();
    }
    RogueFlowWorld flow("Loader", 0);
    if (!flow.ready()) {
        trace.line("world not ready");
        return;
    }
    Kiv::Gameplay::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "chapter-loader");
    // The host's own player, whose state the save point stores.
    Kiv::Gameplay::CActor* player = flow.world().addPlayer();
    Kiv::Solvane::PlayerSlots::assign(player, 0);
    trace.line("entry mode %s", Kiv::Solvane::ChapterLoader::kLoaderGameMode);
    Kiv::Solvane::GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, 2.5f);
    flow.world().setLevelInt(Kiv::Solvane::RogueVar_CurrentChapter, 2);
    flow.world().setLevelInt(Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex, -1);
    Switches switches;
    flow.instantiate("Rogue_ChapterLoader");
    size_t seen = 0;
    for (int frame = 1; frame <= 6; ++frame) {
        if (frame == 2) {
            trace.line("loaded game state");
            Kiv::Base::gGameEventBus.publish(Kiv::Solvane::kOnLoadedGameState);
        }
        flow.frame(0.05f);
        trace.line("frame %d: chapter %d index %d", frame, flow.levelInt(Kiv::Solvane::RogueVar_CurrentChapter, -99),
                   flow.levelInt(Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex, -99));
        switches.write(trace);
        writeFrames(trace, peer, seen);
    }
    trace.line("peer received %zu packets", peer.count());
    Kiv::Solvane::PlayerSlots::assign(nullptr, 0);
    Kiv::Solvane::GameStateRecord::instance()->mLifetime.mStats.setValue(257, 0, 0.0f);
    Kiv::Gameplay::setServer(false);
}

void replayChapterLoader(ScenarioTrace& trace, const std::string& frames)
{
    using Kiv::Solvane::Testing::RogueFlowWorld;
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Loader", 0);
        if (!flow.ready()) {
            trace.line("world not ready");
            return;
        }
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        RecordingConnection own;
        Switches switches;
        trace.line("client world");
        // The host's own player, which a client knows as the host knows it.
        flow.world().addPlayer();
        own.feed(trace, frames, [&] {
            Kiv::Gameplay::ActionQueue::flush();
            switches.write(trace);
        });
        trace.line("client chapter %d index %d", flow.levelInt(Kiv::Solvane::RogueVar_CurrentChapter, -99),
                   flow.levelInt(Kiv::Solvane::kRogueVar_CurrentRoomSequenceIndex, -99));
        trace.line("own connection received %zu packets", own.count());
    }
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setClient(false);
}

} // namespace Kiv::Testing
