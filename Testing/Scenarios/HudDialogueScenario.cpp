// The story dialogue box on a host with one remote peer ("hud-dialogue"):
// the level logic's show-dialogue block starts a hero's line with a
// voice-over that closes by itself, then a boss's skippable line; a
// stand-in for the in-game HUD
// opens the box on the scene event and, on the close event, advances it and
// closes it once the scene is over, as the in-game view does. Every 0.1 s a
// line gives the line shown, its speaker, side and portrait, the visible
// characters, the voice-over and the hold-to-skip offer, and each new
// animation and sound request is a line of its own. The host's tap types
// the line out; the end of its voice-over and its hold-to-skip close the
// scenes for everyone through the replicated close, whose frames the peer
// gets in hex. The replay feeds
// the frames to the peer's client world, which opens the box on the
// replicated scene, closes it on the replicated close and sends nothing
// back.
#include "Client/App/GamePackets.h"
#include "Client/Views/HUD/HUDNarrativeDialog.h"
#include "Client/Views/HUD/NarrativeDialogMC.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/NarrativeWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/DesignImage.h"
#include "Testing/NarrativeScenes.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::HUDNarrativeDialog;
using Kiv::Solvane::NarrativeDialogMC;

constexpr const char* kGate = "Scene_Gate";
constexpr const char* kWarden = "Scene_Warden";
constexpr int32_t kHero = 1;
constexpr int32_t kBoss = 2;

// The scene, its speakers and texts, the same on the host and the client.
bool loadDialogue()
{
    DesignImage image;
    // The hero's line closes by itself after its voice-over; the boss's
    // line can be skipped.
    Kiv::Solvane::Testing::addScene(image, {kGate, {{kHero, 0, "D_GATE_1", {{"en", "vo_gate_1"}}}}, false, true});
    Kiv::Solvane::Testing::addScene(image, {kWarden, {{kBoss, 0, "D_GATE_2"}}, true});
    Kiv::Solvane::Testing::addSpeakers(image, {{kHero, "N_HERO", 0, {{"DialogueImages", "dialogue_images"}}},
                                               {kBoss, "N_BOSS", 1, {{"DialogueImages_Bosses", "wendolvast_0"}}}});
    if (!image.load())
        return false;
    std::string table;
    for (const auto& [id, text] : std::vector<std::pair<std::string, std::string>>{
             {"D_GATE_1", "The gate is sealed, and the key is lost."}, {"D_GATE_2", "Then you will stay."}, {"N_HERO", "Praxton"},
             {"N_BOSS", "Wendolvast"}})
        table += stringsRecord(id, text);
    if (!Kiv::Base::Localization::loadTable("dialogue", table.data(), uint32_t(table.size()), false))
        return false;
    Kiv::Base::Localization::setDefaultTable("dialogue");
    Kiv::Base::setLanguage(Kiv::Base::kLanguageEnglish);
    return true;
}

// Stands in for the in-game HUD where the dialogue is concerned: the scene
// event opens the box, the close event advances it and closes the box when
// the scene is over. Traces what the box shows.
class DialogueDriver {
public:
    DialogueDriver(ScenarioTrace& trace, UiHarness& harness) : mTrace(trace), mHarness(harness)
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, Kiv::Solvane::kOnSetNarrativeDialogScene, &onScene);
        bus.subscribe(this, Kiv::Solvane::kOnCloseNarrativeDialog, &onClose);
    }
    ~DialogueDriver()
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        closeBox();
    }
    DialogueDriver(const DialogueDriver&) = delete;
    DialogueDriver& operator=(const DialogueDriver&) = delete;

    NarrativeDialogMC* box() const { return mpBox.get(); }

    // Frames of 10 ms; a report every 0.1 s.
    void run(double seconds)
    {
        const int reports = int(seconds * 10.0 + 0.5);
        for (int i = 0; i < reports; ++i) {
            mHarness.step(10, 100.0f);
            ActionQueue::flush();
            if (mbCloseDue) {
                mbCloseDue = false;
                closeBox();
            }
            report();
        }
    }
    void report()
    {
        mTime += 0.1;
        if (!mpBox) {
            mTrace.line("%.1f s no box", mTime);
            return;
        }
        const HUDNarrativeDialog& view = *mpBox->view();
        mTrace.line("%.1f s \"%s\" side %d speaker \"%s\" image %s visible %u/%u voice %s hold %d", mTime,
                    view.message().str().c_str(), view.side(), view.speakerName().str().c_str(),
                    view.speakerImage().c_str(), view.visibleCharacters(), view.message().length(),
                    view.voiceOverName().empty() ? "-" : view.voiceOverName().c_str(),
                    int(view.isHoldToSkipVisible()));
        traceNew();
    }
    void traceNew()
    {
        if (mpBox) {
            const std::vector<std::string>& animations = mpBox->view()->animations();
            for (; mAnimations < animations.size(); ++mAnimations)
                mTrace.line("  animation %s", animations[mAnimations].c_str());
        }
        for (; mSounds < mAudio.mRequests.size(); ++mSounds)
            mTrace.line("  audio %s", mAudio.mRequests[mSounds].c_str());
    }

private:
    static void onScene(void* self, uint32_t id)
    {
        auto* driver = static_cast<DialogueDriver*>(self);
        driver->mTrace.line("  event onSetNarrativeDialogScene %08x: the box opens", id);
        if (!driver->mpBox) {
            driver->mpBox = std::make_unique<NarrativeDialogMC>();
            driver->mHarness.add(*driver->mpBox->view()->getView());
            driver->mAnimations = 0;
        }
        driver->mpBox->playScene(id);
        driver->traceNew();
    }
    static void onClose(void* self)
    {
        auto* driver = static_cast<DialogueDriver*>(self);
        if (!driver->mpBox) {
            driver->mTrace.line("  event onCloseNarrativeDialog: no box");
            return;
        }
        // Without a layout the box ends the scene within the advance, whose
        // close comes back here: the outer call closes the box.
        if (driver->mbAdvancing) {
            driver->mTrace.line("  event onCloseNarrativeDialog: the box's own close");
            return;
        }
        driver->mbAdvancing = true;
        driver->mpBox->onSessionClose();
        driver->mbAdvancing = false;
        driver->traceNew();
        if (driver->mpBox->isActive()) {
            driver->mTrace.line("  event onCloseNarrativeDialog: the box advances");
            return;
        }
        // The close may come from the box's own animation: the box goes
        // after the frame, as the navigation stack releases a screen.
        driver->mTrace.line("  event onCloseNarrativeDialog: the box closes");
        driver->mbCloseDue = true;
    }
    void closeBox()
    {
        if (!mpBox)
            return;
        if (Kiv::Composite::LayoutNode* view = mpBox->view()->getView())
            view->removeFromParent(false);
        mpBox.reset();
    }

    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    RecordingAudioEngine mAudio;
    std::unique_ptr<NarrativeDialogMC> mpBox;
    size_t mAnimations = 0;
    size_t mSounds = 0;
    double mTime = 0.0;
    bool mbAdvancing = false;
    bool mbCloseDue = false;
};

// The bench, the build's packed data with the markup the client installs
// (so the box loads its shipped layout) and the lair, in that order.
struct DialogueStage {
    UiHarness harness{256, 128};
    bool mounted = mountShippedData();
    // Every picture the game ships, before the box loads its own.
    bool served = (serveShippedPictures(*harness.textures()), true);
    HudMarkupScope markup;
    Kiv::Solvane::Testing::NarrativeWorld world;

    bool ready() const { return served && mounted && markup.ok() && world.ready(); }
};

} // namespace

void runHudDialogue(ScenarioTrace& trace)
{
    Kiv::Solvane::DesignTypes::registerAll();
    Kiv::Solvane::registerStartupTypes();
    {
        DialogueStage stage;
        UiHarness& harness = stage.harness;
        Kiv::Solvane::Testing::NarrativeWorld& world = stage.world;
        setPacketSink(nullptr);
        RecordingConnection peerLink;
        peerLink.recordFramesOf(trace, "hud-dialogue");
        trace.line("host world: a lair with one remote peer; the box from its shipped layout on the UI bench, 10 ms "
                   "frames");
        if (stage.ready() && loadDialogue()) {
            CActor* host = world.addPlayer();
            world.mWorld.makeHost(host, "host-id");
            world.mWorld.setLocalId("host-id");
            CActor* remote = world.addPlayer();
            PeerInfo peer;
            peer.mUuid = "remote-player";
            peer.mActor = getWorldId(remote);
            PeerInfoManager::addPeer(peerLink.id(), peer);
            peerLink.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
                trace.line("  -> peer: %s %s", packet.name.c_str(), Kiv::Testing::hexPacked(packet.bytes).c_str());
            });
            DialogueDriver driver(trace, harness);

            const auto show = [&](const char* scene) {
                trace.line("the level logic's show-dialogue block starts %s", scene);
                Kiv::Solvane::LB_ShowNarrativeDialog block;
                block.mParams.mSceneId = Kiv::Solvane::Testing::sceneKey(scene);
                LevelLogicRunContext context;
                block.execute(context);
                ActionQueue::flush();
                driver.traceNew();
            };
            show(kGate);
            driver.run(0.5);
            trace.line("a tap within 0.75 s of the start does nothing");
            driver.box()->onClickedScreen();
            driver.run(0.5);
            trace.line("a tap while typing shows the whole line");
            driver.box()->onClickedScreen();
            trace.line("the voice-over ends after the typing time and its lead: the last line closes by itself");
            driver.run(1.5);
            show(kWarden);
            driver.run(1.0);
            trace.line("the host holds to skip: the close goes to every peer");
            driver.box()->onEndNarrativeSequence();
            ActionQueue::flush();
            driver.run(0.3);
            PeerInfoManager::removePeer(peerLink.id());
            trace.line("the peer received %zu packets", peerLink.count());
        } else {
            trace.line("world not loaded");
        }
    }
    trace.line("end");
}

void replayHudDialogue(ScenarioTrace& trace, const std::string& frames)
{
    Kiv::Solvane::DesignTypes::registerAll();
    Kiv::Solvane::registerStartupTypes();
    {
        DialogueStage stage;
        UiHarness& harness = stage.harness;
        Kiv::Solvane::Testing::NarrativeWorld& world = stage.world;
        setPacketSink(nullptr);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        RecordingConnection own;
        trace.line("client world: the peer's lair; the box on the UI bench");
        if (stage.ready() && loadDialogue()) {
            // The host's players, made in its order so that they take its ids.
            CActor* host = world.addPlayer();
            world.mWorld.makeHost(host, "host-id");
            world.addPlayer();
            world.mWorld.setLocalId("remote-player");
            DialogueDriver driver(trace, harness);
            own.feed(trace, frames, [&driver] {
                ActionQueue::flush();
                driver.run(0.1);
            });
            trace.line("own connection received %zu packets", own.count());
        }
    }
    PacketRouter::instance().unregisterAll();
    setClient(false);
    trace.line("end");
}

} // namespace Kiv::Testing
