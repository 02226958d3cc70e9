// The client's music engine driven by the game's control-music action on a
// host with one remote peer, on the fake clock: the engine is made as the
// client game makes it, and a driver executes the action with commands 1 to
// 6 at fixed frames (tracks, volumes, intensity pushes and pops, a pop on
// an empty stack, an unknown track and an unknown command). Every frame
// prints the engine's track, group and stack, the music volume and the
// state of each track that plays. The replay feeds the recorded packets to
// a client world at the frames they were sent; its engine prints the same
// frame lines.
#include "Client/App/GamePackets.h"
#include "Client/App/LocalSessionStart.h"
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Common/Actions/PingPetActions.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/MusicTrackLines.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr float kDelta = 1.0f / 30.0f;
constexpr uint64_t kFrameTicks = 33333333;
constexpr int kFrames = 60;

struct Step {
    int mFrame;
    uint8_t mCommand;
    const char* mpName;
    int8_t mIntensity;
    float mA; // halves on the wire: values a half holds exactly
    float mB;
    const char* mpWhat;
};

const Step kSteps[] = {
    {2, 3, "track_sewers_main", 0, -1.0f, 0.0f, "play the sewers track at its own volume"},
    {5, 1, "", 0, 0.5f, 0.0f, "music volume 0.5 at once"},
    {8, 5, "", 2, 0.0f, 0.0f, "push intensity high"},
    {12, 5, "", 3, 0.0f, 0.0f, "push intensity ultimate"},
    {16, 5, "", 4, 0.0f, 0.0f, "push intensity death (no such group)"},
    {20, 6, "", 3, 0.0f, 0.0f, "pop back to ultimate"},
    {24, 6, "", 2, 0.0f, 0.0f, "pop back to high"},
    {28, 6, "", 0, 0.0f, 0.0f, "pop back to low"},
    {30, 6, "", 1, 0.0f, 0.0f, "pop on the empty stack: mid"},
    {32, 2, "", 0, 0.25f, 0.5f, "fade the music to 0.25 over 0.5 s"},
    {36, 3, "track_nowhere", 0, 1.0f, 0.0f, "play a track that does not exist"},
    {40, 3, "track_docks_main", 0, 0.75f, 0.0f, "play the docks track at 0.75: the sewers fade"},
    {44, 3, "track_docks_main", 0, 0.25f, 0.0f, "play the docks track again"},
    {50, 4, "track_docks_main", 0, 0.0f, 0.0f, "stop the docks track"},
    {54, 9, "track_credits", 0, 0.0f, 0.0f, "an unknown command"},
};

std::string stackText(const std::vector<int8_t>& stack)
{
    std::string text = "[";
    for (size_t i = 0; i < stack.size(); ++i)
        text += (i ? " " : "") + std::to_string(int(stack[i]));
    return text + "]";
}

// The engine and every track that plays.
void traceMusic(ScenarioTrace& trace, int frame, const S::SolvaneCompositeAudioEngine& engine)
{
    trace.line("frame %d: music \"%s\" group \"%s\" stack %s volume %.3f", frame, engine.playingTrack().c_str(),
               engine.section().c_str(), stackText(engine.intensityStack()).c_str(), double(engine.volume()));
    traceMusicTracks(trace);
}

class MusicWorld {
public:
    MusicWorld()
    {
        if (!mScene.loaded())
            return;
        mpHero = mScene.spawnStandard("MusicHero");
        mpGuest = mScene.spawnStandard("MusicGuest");
        if (!mpHero || !mpGuest)
            return;
        S::setUpLocalPlayerActor(mpHero);
        mbReady = true;
    }
    ~MusicWorld() { G::ActorHelpers::clearLocalPlayers(); }
    MusicWorld(const MusicWorld&) = delete;
    MusicWorld& operator=(const MusicWorld&) = delete;

    bool ready() const { return mbReady; }
    G::CActor* guest() const { return mpGuest; }

    void step(ScopedTimebase& timebase)
    {
        mScene.advance(kDelta);
        G::updateWorld();
        G::lateUpdateWorld();
        Kiv::Sound::update(kDelta);
        S::SolvaneCompositeAudioEngine::update(kDelta);
        timebase.advance(kFrameTicks);
    }

private:
    // The game's own data holds the music parts the tracks play.
    ActorScene mScene{{bodilessActor("MusicHero"), bodilessActor("MusicGuest")}, SceneRole{nullptr, sceneRole(), true}};
    G::CActor* mpHero = nullptr;
    G::CActor* mpGuest = nullptr;
    bool mbReady = false;
};

} // namespace

void runMusicCommands(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    {
        MusicWorld world;
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        MusicEngineScope music;
        RecordingConnection peer;
        peer.recordFramesOf(trace, "music-commands");
        peer.addGuestPeer(trace, G::getWorldId(world.guest()));
        peer.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            trace.line("  sent PktControlMusic: %s", hexSpaced(packet.bytes).c_str());
        });
        size_t next = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (next < std::size(kSteps) && kSteps[next].mFrame == frame) {
                const Step& step = kSteps[next++];
                trace.line("frame %d: %s (command %u)", frame, step.mpWhat, unsigned(step.mCommand));
                S::ActionControlMusic(step.mCommand, step.mpName, step.mIntensity, step.mA, step.mB).execute(false);
                G::ActionQueue::flush();
            }
            world.step(timebase);
            traceMusic(trace, frame, music.mEngine);
        }
        trace.line("the peer received %zu packets", peer.count());
        G::PeerInfoManager::removeAll();
        G::networkStop();
    }
    G::PacketRouter::instance().unregisterAll();
}

void replayMusicCommands(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        MusicWorld world;
        becomeReplayClient();
        S::registerGamePackets();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        MusicEngineScope music;
        RecordingConnection own;
        own.takeStateAtClose(trace);
        ScenarioTrace received;
        size_t offset = 0;
        size_t next = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (next < std::size(kSteps) && kSteps[next].mFrame == frame) {
                trace.line("frame %d: the host's packet %zu arrives", frame, next + 1);
                offset = own.receiveOne(received, frames, offset, "music");
                ++next;
            }
            world.step(timebase);
            traceMusic(trace, frame, music.mEngine);
        }
        if (offset < frames.size())
            trace.line("%zu recorded bytes were not received", frames.size() - offset);
        trace.line("received %zu frames; own connection received %zu packets", received.lines().size(),
                   own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
