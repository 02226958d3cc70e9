#pragma once
// The room of the HUD status scenarios (damage texts, boss bars, portraits,
// coin counters): a world with the build's packed data and a session level,
// heroes spawned from the player-hero archetype with their player records at
// fixed world ids (the same on the host and on the replaying peer, so the
// replicated actions find them), the UI bench at 1024 x 512 (or the screen
// asked for) on the fake clock with the HUD's shipped textures and the markup
// the client's start-up installs. "Praxton" is the host's hero and "Kettlejaw" the peer's
// (RoomReplay.h). Each frame steps the world by 0.05 s, runs one UI frame of
// the same length, flushes the action queue and calls the scenario's report.
// Test support only.
#include "Client/App/GamePackets.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing {

// The room's screen: the UI bench's size, drawn on the device when asked
// (the image goldens) or recorded.
struct HudRoomScreen {
    uint32_t mWidth = 1024;
    uint32_t mHeight = 512;
    bool mbDevice = false;
};

class HudStatusRoom {
public:
    static constexpr float kDelta = 0.05f;

    struct Spot {
        uint32_t mArchetype;
        Kiv::Solvane::Testing::CastSpot mPlace;
        // With a player record (a hero of a player).
        bool mbPlayer;
    };
    // The host's hero "Praxton" (Praxton) and the peer's "Kettlejaw"
    // (Zevrakin), then the scenario's own spots.
    HudStatusRoom(ScenarioTrace& trace, bool host, const std::vector<Spot>& extra = {},
                  const HudRoomScreen& screen = HudRoomScreen());
    ~HudStatusRoom();
    HudStatusRoom(const HudStatusRoom&) = delete;
    HudStatusRoom& operator=(const HudStatusRoom&) = delete;

    // Frames of the world and the UI, each followed by the report.
    void frames(ScenarioTrace& trace, int count);
    // Nothing: the report traces what the scenario shows.
    void traceLog(ScenarioTrace&) {}
    void setReport(std::function<void()> report) { mReport = std::move(report); }
    uint32_t frameNumber() const { return mFrame; }

    UiHarness harness;
    // The textures are there before the world's view loads its own.
    std::string textureError;
    bool texturesAdded;
    Kiv::Solvane::Testing::LifeCycleWorld world;
    HudMarkupScope markup;
    TrackedCast cast;
    bool ready = false;

private:
    std::function<void()> mReport;
    uint32_t mFrame = 0;
};

// The host's side of a status scenario: with the room ready, the game's
// packet table as the host's start-up registers it, a connection recording
// the frames sent to the peer under `frames`, then `play` (the scenario's
// view and steps); what the connection received and "end" follow.
void hostStatusRoom(ScenarioTrace& trace, HudStatusRoom& room, const char* frames, const std::function<void()>& play);

// The peer's side: a room of the spots (not the host) replaying the
// recording, the scenario's View(trace, room) over it; "end" follows.
template <class View>
void replayStatusRoom(ScenarioTrace& trace, const std::string& recorded,
                      const std::vector<HudStatusRoom::Spot>& extra = {})
{
    {
        HudStatusRoom room(trace, false, extra);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        if (room.ready) {
            View view(trace, room);
            replayIntoRoom(trace, room, recorded, HudStatusRoom::kDelta);
        }
    }
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
