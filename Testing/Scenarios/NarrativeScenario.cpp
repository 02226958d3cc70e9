// The story side on a host with one remote peer: the server shows a scene
// (every level logic pauses, the peer gets the scene and the pause), closes
// it with the end of the sequence, shows a reward dialog, resumes; a player
// talks to the nearest character with something to say, whose interaction
// plays its scene through the response delegate; a sound response is held
// by the HUD until its sound stops. Every frame the peer receives is
// printed in hex. The replay feeds those frames to a client world, whose
// level logics pause and resume as the server's did and which shows the
// same dialogs without pausing anything by itself.
#include "Client/App/GamePackets.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Tests/NarrativeWorld.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/HudSoundDriver.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstring>
#include <functional>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::ActorRef;

ScenarioTrace* gpTrace = nullptr;

constexpr uint32_t kGuard = 0x6001;

constexpr const char* kDocument = R"({
  "responses": {
    "guard": {"name": "GuardLines", "lines": [{"type": "scene", "resource": "Scene_Guard"}]},
    "bark": {"name": "BarkLines", "lines": [{"type": "sound", "resource": "SFX/Bark", "volume": 0.5}]}
  },
  "rules": {
    "guard": {"name": "Guard", "event": "Talk_Guard", "response": "GuardLines"},
    "bark": {"name": "Bark", "event": "Bark", "response": "BarkLines"}
  }
})";

// The narrative's game events and the level logics' pause events, traced.
struct Listener {
    Listener()
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, Kiv::Solvane::kOnSetNarrativeDialogScene, &onScene);
        bus.subscribe(this, Kiv::Solvane::kOnCloseNarrativeDialog, &onClose);
        bus.subscribe(this, Kiv::Solvane::kOnEndNarrativeSequence, &onEnd);
        bus.subscribe(this, Kiv::Solvane::kOnNarrativePause, &onPause);
        bus.subscribe(this, Kiv::Solvane::kOnShowNarrativeRewardDialog, &onReward);
    }
    ~Listener() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    static void onScene(void*, uint32_t id) { gpTrace->line("  event onSetNarrativeDialogScene %08x", id); }
    static void onClose(void*) { gpTrace->line("  event onCloseNarrativeDialog"); }
    static void onEnd(void*) { gpTrace->line("  event onEndNarrativeSequence"); }
    static void onPause(void*, uint8_t state) { gpTrace->line("  event onNarrativePause %u", unsigned(state)); }
    static void onReward(void*, uint32_t id) { gpTrace->line("  event onShowNarrativeRewardDialog %08x", id); }
};

void addLevelLogics(CLevel* level)
{
    for (const char* name : {"logic1", "logic2"}) {
        auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex));
        if (!logic)
            continue;
        gpTrace->setName(logic, name);
        for (uint32_t event : {Kiv::Solvane::kLevelEventNarrativePause, Kiv::Solvane::kLevelEventNarrativeResume})
            logic->mEvents.subscribe(event, LocalEventHandler::make(nullptr, 0, [](LocalEventHandler*, Component* owner,
                                                                                  uint32_t* hash, void*) {
                                         gpTrace->line("  %s: level event %s", gpTrace->nameOf(owner).c_str(),
                                                       *hash == Kiv::Solvane::kLevelEventNarrativePause ? "pause"
                                                                                                        : "resume");
                                     }));
    }
}

void traceDebugLines(const LogCapture& log)
{
    for (const LoggedMessage& message : log.messages()) {
        if (message.level == Kiv::Base::kLogDebug)
            gpTrace->line("  debug \"%s\"", message.text.c_str());
    }
}

} // namespace

void runNarrative(ScenarioTrace& trace)
{
    gpTrace = &trace;
    Kiv::Solvane::DesignTypes::registerAll();
    {
        Kiv::Solvane::Testing::NarrativeWorld world;
        // Packets go to the router's connections.
        setPacketSink(nullptr);
        Listener listener;
        RecordingConnection peerLink;
        peerLink.recordFramesOf(trace, "narrative");
        trace.line("host world: a level with two level logics, the response and interaction delegates, one remote "
                   "peer");
        if (world.ready()) {
            addLevelLogics(world.mpLevel);
            CActor* remote = world.addPlayer();
            PeerInfo peer;
            peer.mUuid = "remote-player";
            peer.mActor = getWorldId(remote);
            PeerInfoManager::addPeer(peerLink.id(), peer);
            peerLink.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                trace.line("  -> peer: %s %s", packet.name.c_str(), Kiv::Testing::hexPacked(packet.bytes).c_str());
            });
            LogCapture log(LogCapture::kAllLevels);
            const auto step = [&](const char* what, const std::function<void()>& run) {
                trace.line("%s", what);
                log.clear();
                run();
                ActionQueue::flush();
                traceDebugLines(log);
            };

            step("the server shows Scene_Intro", [] {
                Kiv::Solvane::ActionNarrativeDialog(hashFnv1a("Scene_Intro"), ActorRef(), -1, 0).execute(false);
            });
            step("the server closes the dialog and ends the sequence",
                 [] { Kiv::Solvane::ActionNarrativeDialog(0, ActorRef(), -1, 1).execute(false); });
            step("a reward dialog with id 0, then id 7", [] {
                Kiv::Solvane::ActionNarrativeRewardDialog(-1, 0).execute(false);
                Kiv::Solvane::ActionNarrativeRewardDialog(-1, 7).execute(false);
            });
            step("the level scripts resume", [] { Kiv::Solvane::ActionNarrativePause(-1, 0).execute(false); });

            ResponseRuleSystem* rules = ResponseRuleSystem::create();
            rules->loadDocument("narrative.response", kDocument, std::strlen(kDocument));
            world.addInteraction({"Talk_Guard", kGuard, "", {}});
            world.loadImage();
            CActor* guard = world.addCharacter(kGuard, 4.0f, 0.0f, 0.0f);
            world.addCharacter(0x6002, 1.0f, 0.0f, 0.0f); // nothing to say
            CActor* player = world.addPlayer();
            step("the guard's interaction becomes active",
                 [&] { world.mpManager->history().add(hashFnv1a("Talk_Guard")); });
            trace.line("  the guard carries %u dialog marker(s)",
                       Kiv::Solvane::Testing::NarrativeWorld::stacksOf(guard, "Buff_HasDialog"));
            step("the player talks to the nearest character with something to say", [&] {
                Kiv::Solvane::ActionStartNearestDialog(ActorRef(player)).execute(false);
                world.mpManager->update(0.1f);
            });
            trace.line("  scene open: %u", unsigned(world.mpResponses->mbScenePlaying));
            step("the scene ends", [] { Kiv::Solvane::ActionNarrativeDialog(0, ActorRef(), -1, 1).execute(false); });

            HudSoundDriver hud;
            step("a bark plays; the HUD shows its line", [&] {
                world.mpManager->dispatchConcept(hashFnv1a("Bark"), {}, {});
                world.mpManager->update(0.1f);
            });
            trace.line("  sound playing: %u, HUD line \"%s\"", unsigned(world.mpResponses->mbSoundPlaying),
                       hud.line().c_str());
            step("its sound stops", [&] { hud.soundStopped(); });
            trace.line("  sound playing: %u, finished lines %u", unsigned(world.mpResponses->mbSoundPlaying),
                       hud.finishedCount());
            ResponseRuleSystem::destroy();
            PeerInfoManager::removePeer(peerLink.id());
            trace.line("the peer received %zu packets", peerLink.count());
        }
    }
    trace.line("end");
    gpTrace = nullptr;
}

void replayNarrative(ScenarioTrace& trace, const std::string& frames)
{
    gpTrace = &trace;
    {
        Kiv::Solvane::Testing::NarrativeWorld world;
        setPacketSink(nullptr);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        Listener listener;
        RecordingConnection own;
        trace.line("client world: a level with two level logics");
        if (world.ready()) {
            addLevelLogics(world.mpLevel);
            // The actors of the host's world, which a client knows as the
            // host does, made in the host's order so that they take its ids:
            // the remote player, the guard, the character with nothing to
            // say and the player who talks.
            world.addPlayer();
            world.addCharacter(kGuard, 4.0f, 0.0f, 0.0f);
            world.addCharacter(0x6002, 1.0f, 0.0f, 0.0f);
            world.addPlayer();
            own.feed(trace, frames, [] { ActionQueue::flush(); });
            trace.line("own connection received %zu packets", own.count());
        }
    }
    PacketRouter::instance().unregisterAll();
    setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
