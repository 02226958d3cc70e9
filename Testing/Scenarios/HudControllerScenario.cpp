// The in-game HUD's model controller on a host with a local hero and a
// remote peer on a recording connection, with a recording in-game view, the
// real HUD node and the composite clock ticking with the world: voice
// responses (played as the host's response manager plays them, through the
// replicated action) and debug captions with their caption times, the
// narrative dialogue (through the replicated dialogue action), boss
// records, the match end (also in the arena hub), a pending pause, a phone
// call and a close of an element for the remote player's hero; then, on a
// popup manager, the info button's popup and the host's mode choice. Every
// screen request and element change is listed, with each frame's packets in
// hex. Its frames replay into a fresh client world, on the host's clock,
// whose HUD shows the same voice captions at the same times (the debug
// caption, the host's own, aside) and opens the narrative dialogue. The one
// thing it sends back is its own HUD's narrative pause (state 0) when a
// voice line's sound has ended, as every HUD does.
#include "Client/App/GamePackets.h"
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/DesignImage.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/RecordingInGameScreens.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPlayerInfo;
using Kiv::Solvane::InGameHUDMC;
using Kiv::Solvane::InGameHUDVC;
using Kiv::Solvane::InGameScreens;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kDelta = 0.05f;
constexpr uint64_t kCastIdBase = 0x1000;
// The narrative reward a dialogue gives: a FixedRewardCeremony record of
// definition pool 0 with one item.
constexpr const char* kNarrativeReward = "NarrativeReward_Relic";

bool addNarrativeReward()
{
    Kiv::Testing::DesignImage image;
    const uint32_t item = image.record(Kiv::Solvane::RewardCeremonyItemLayout::kSize);
    image.text(item + Kiv::Solvane::RewardCeremonyItemLayout::kFirst, "HudImages");
    image.text(item + Kiv::Solvane::RewardCeremonyItemLayout::kSecond, "Relic");
    image.text(item + Kiv::Solvane::RewardCeremonyItemLayout::kThird, "NARRATIVE_RELIC");
    const uint32_t reward = image.record(Kiv::Solvane::FixedRewardCeremonyLayout::kSize);
    image.text(reward + Kiv::Solvane::FixedRewardCeremonyLayout::kTitleId, "NARRATIVE_RELIC_TITLE");
    image.list(reward + Kiv::Solvane::FixedRewardCeremonyLayout::kItems, {item});
    image.symbol(reward, "FixedRewardCeremony", kNarrativeReward);
    return image.load();
}

struct Spot {
    uint32_t archetype;
    CastSpot place;
};
const Spot kCast[] = {
    {Kiv::Solvane::Archetype::kPlayerHero, {"*Praxton*", "Praxton", {0, 0, 0}, 1}},
    {Kiv::Solvane::Archetype::kPlayerHero, {"*Zevrakin*", "Zevrakin", {2, 0, 0}, 1}},
    {Kiv::Solvane::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", "Boss", {0, 0, 8}, 2}},
};

// The composite pools and clock the client game starts, for the scope.
struct CompositeScope {
    CompositeScope()
    {
        mbLayouts = !Kiv::Composite::LayoutPool::exists();
        mbActions = !Kiv::Composite::ActionPool::exists();
        mbScheduler = !Kiv::Composite::Scheduler::exists();
        if (mbLayouts)
            Kiv::Composite::LayoutPool::create();
        if (mbActions)
            Kiv::Composite::ActionPool::create();
        if (mbScheduler)
            Kiv::Composite::Scheduler::create();
    }
    ~CompositeScope()
    {
        if (mbScheduler)
            Kiv::Composite::Scheduler::destroy();
        if (mbActions)
            Kiv::Composite::ActionPool::destroy();
        if (mbLayouts)
            Kiv::Composite::LayoutPool::destroy();
    }
    bool mbLayouts = false;
    bool mbActions = false;
    bool mbScheduler = false;
};

// The client game's composite library, with its root, for the scope: the
// popups need it.
struct CompositeLibrary {
    CompositeLibrary() { Kiv::Composite::initialize(nullptr); }
    ~CompositeLibrary() { Kiv::Composite::shutdown(); }
    CompositeLibrary(const CompositeLibrary&) = delete;
    CompositeLibrary& operator=(const CompositeLibrary&) = delete;
};

struct ControllerWorld {
    ControllerWorld(ScenarioTrace& trace, bool host) : world({}, {}, host, {}, true), cast(trace)
    {
        if (!world.ready())
            return;
        ArchetypeRegistry* registry = getArchetypeRegistry();
        if (!addSessionLevel() || !registry || !addNarrativeReward())
            return;
        uint64_t id = kCastIdBase;
        for (const Spot& spot : kCast) {
            setNextWorldId(id += kCastIdBase);
            const ActorSpawnParams params{spot.place.at, {0.0f, 0.0f, 1.0f}, hashFnv1a(spot.place.definition)};
            CActor* actor = componentAs<CActor>(registry->spawn(spot.archetype, &params, nullptr));
            if (!actor)
                return;
            actor->mTeam = spot.place.team;
            if (spot.place.team == 1 && !findChild<CPlayerInfo>(actor) &&
                !componentAs<CPlayerInfo>(createComponent(actor, CPlayerInfo::sTypeIndex)))
                return;
            cast.track(actor, spot.place.name);
        }
        ready = true;
    }
    ~ControllerWorld() { Kiv::Solvane::SessionGlobals::instance().reset(); }
    ControllerWorld(const ControllerWorld&) = delete;
    ControllerWorld& operator=(const ControllerWorld&) = delete;

    LifeCycleWorld world;
    TrackedCast cast;
    bool ready = false;
};

class ControllerRun {
public:
    ControllerRun(ScenarioTrace& trace, ControllerWorld& world) : mTrace(trace), mWorld(world)
    {
        mHud.setView(&mScreens);
        mHud.getViewController().buildLayout(false, InGameHUDVC::InputFacts{1, true, false, 5, false});
        // The ceremony's layout: two entries and their anchors.
        Kiv::Solvane::RewardCeremonyVC& ceremony = *mHud.getViewController().getRewardCeremony();
        for (const char* name : {"Entry_0", "Entry_1", "An_0", "An_1"})
            ceremony.getView()->member(hashFnv1a(name));
        ceremony.collectElements();
        remember();
    }

    // Frames of the world with the composite clock, each with what changed.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The sound layer's clock passes with the frames.
            Kiv::Sound::update(kDelta);
            mWorld.world.frame(kDelta);
            Kiv::Composite::Scheduler::tick(kDelta);
            ActionQueue::flush();
            mTrace.line("frame at %.2f s caption %s", double(getWorldTime()), captionState());
            mWorld.cast.listChanges();
            report();
        }
    }
    // What changed since the last report belongs to the step before.
    void step(const char* what)
    {
        report();
        mTrace.line("%s", what);
    }
    void report()
    {
        std::string calls;
        for (size_t i = mCalls; i < mScreens.mCalls.size(); ++i)
            calls += " [" + mScreens.mCalls[i] + "]";
        std::string elements;
        const InGameHUDVC& node = mHud.getViewController();
        for (int32_t id = 0; id < InGameHUDVC::kElementCount; ++id) {
            const bool before = (mMask[size_t(id / 8)] >> (id % 8) & 1u) != 0;
            if (before != node.isElementVisible(id))
                elements += " " + std::to_string(id) + (before ? " hidden" : " shown");
        }
        if (!calls.empty() || !elements.empty())
            mTrace.line("  screens:%s elements:%s", calls.empty() ? " none" : calls.c_str(),
                        elements.empty() ? " none" : elements.c_str());
        remember();
    }

    InGameHUDMC mHud;
    RecordingInGameScreens mScreens;

private:
    const char* captionState()
    {
        const Kiv::UI::Label* label = mHud.getViewController().getCaptionLabel();
        return label && label->isVisible() ? "shown" : "hidden";
    }
    void remember()
    {
        mCalls = mScreens.mCalls.size();
        const uint8_t* mask = mHud.getViewController().getElementMask();
        mMask.assign(mask, mask + InGameHUDVC::kElementBytes);
    }

    ScenarioTrace& mTrace;
    ControllerWorld& mWorld;
    size_t mCalls = 0;
    std::vector<uint8_t> mMask;
};

// The speaker whose line the host's response manager plays: its name's
// hash is the caption's text id.
constexpr const char* kSpeaker = "HudController_Speaker";

// A voice response as the host's response manager plays it: the replicated
// action, which reaches this machine's HUD and the peers alike.
void playResponse(const char* sound)
{
    ActionPlaySoundResponse(sound, kSpeaker, 1.0f, 0.0f).execute(false);
}

// The voice lines' sound data, on the host and on the client alike: the
// short line plays for 0.5 s, the long one until it is stopped.
struct LineSounds {
    LineSounds()
    {
        bank.setEvent("event:/VO/ShortLine", 0.5f);
        bank.setLoops({"event:/VO/NoSuchLine"});
    }
    Kiv::Testing::FixtureSoundBank bank;
};

// A narrative line as the host's response manager plays a scene (its id)
// or ends it (0): the replicated dialogue action, applied at once.
void narrativeLine(uint32_t sceneId)
{
    Kiv::Solvane::ActionNarrativeDialog(sceneId, Kiv::Solvane::ActorRef(), -1, 0).execute(false);
    ActionQueue::flush();
}

// A game mode of the arena hub (kind 10) for the scope, on a mode record of
// zeros otherwise.
class ArenaMode {
public:
    ArenaMode() : mBytes(Kiv::Solvane::GameModeLayout::kSize, 0)
    {
        const int32_t kind = 10;
        std::memcpy(mBytes.data() + Kiv::Solvane::GameModeLayout::kModeKind, &kind, sizeof kind);
        mpMode = componentAs<Kiv::Solvane::CGameMode>(spawnComponent(Kiv::Solvane::CGameMode::sTypeIndex, nullptr));
        if (mpMode)
            mpMode->mMode = Kiv::Solvane::GameModeDefinition(mBytes.data());
    }
    ~ArenaMode()
    {
        if (mpMode)
            freeComponentNow(mpMode);
    }
    ArenaMode(const ArenaMode&) = delete;
    ArenaMode& operator=(const ArenaMode&) = delete;

private:
    std::vector<uint8_t> mBytes;
    Kiv::Solvane::CGameMode* mpMode = nullptr;
};

void runCases(ScenarioTrace& trace, ControllerRun& run, ControllerWorld& world)
{
    Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
    InGameHUDMC& hud = run.mHud;
    RecordingInGameScreens& screens = run.mScreens;

    run.step("a voice response with a caption and no sound");
    playResponse("");
    run.frames(62);
    run.step("a voice response with a 0.5 s sound: when it has ended the pause goes out, and the caption stays "
             "1.0 s longer");
    playResponse("event:/VO/ShortLine");
    run.frames(36);
    run.step("a voice response with a sound: the caption stays while the sound plays");
    playResponse("event:/VO/NoSuchLine");
    run.frames(22);

    run.step("a debug caption for 1 s cuts the playing response short (the pause goes out), then a response "
             "while it shows is ignored");
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onDebugCaptionResponse"), "debug line", 1.0);
    playResponse("");
    ActionQueue::flush();
    trace.line("  debug caption %d", int(hud.isDebugCaption()));
    run.frames(21);
    trace.line("  debug caption %d", int(hud.isDebugCaption()));
    run.frames(60);

    run.step("a narrative scene opens");
    narrativeLine(42);
    run.step("its close while the dialogue has not ended");
    narrativeLine(0);
    run.step("its close once the dialogue ended with id 0");
    screens.mbNarrativeEnds = true;
    screens.mNarrativeId = 0;
    narrativeLine(0);
    run.frames(1);
    run.step("the scene again, closed once the dialogue ended with a known reward id");
    narrativeLine(42);
    screens.mNarrativeId = hashFnv1a(kNarrativeReward);
    narrativeLine(0);
    run.frames(1);
    screens.mbNarrativeEnds = false;
    run.step("the narrative reward ceremony that the reward dialog started ends");
    Kiv::Composite::ValueEvent done(Kiv::Composite::eventIdFromName(Kiv::Solvane::RewardCeremonyVC::kEventDone), 0);
    hud.getViewController().getRewardCeremony()->sendEvent(done, false);
    trace.line("  ceremony block %d", int(screens.hasBlockFlags(InGameScreens::kBlockCeremony)));
    run.frames(1);

    run.step("a boss record, then its close");
    bus.publish(hashFnv1a("gameEvent_onSetHUDBossHealth"), world.cast.find("Boss"));
    run.report();
    bus.publish(hashFnv1a("gameEvent_onCloseHUDBossHealth"));
    run.frames(1);

    run.step("a match end with flag 1, then with flag 0");
    bus.publish(hashFnv1a("gameEvent_onMatchEnd"), 1u, 0u);
    run.report();
    bus.publish(hashFnv1a("gameEvent_onMatchEnd"), 0u, 0u);
    run.frames(1);
    screens.mOpen.clear();
    run.step("a match end with flag 0 in the arena hub (kind 10)");
    {
        ArenaMode arena;
        bus.publish(hashFnv1a("gameEvent_onMatchEnd"), 0u, 0u);
        run.report();
    }
    screens.mOpen.clear();

    run.step("a pending pause while the stack is busy, then blocked, then idle");
    screens.mbBusy = true;
    bus.publish(InGameHUDMC::kRequestPauseMenuForAnyController);
    run.frames(2);
    screens.mbBusy = false;
    screens.setBlockFlags(InGameScreens::kBlockRunEnded);
    run.frames(2);
    screens.clearBlockFlags(InGameScreens::kBlockRunEnded);
    run.frames(1);
    screens.mOpen.clear();

    run.step("a phone call while busy, in a ceremony, then free");
    screens.mbBusy = true;
    Kiv::Base::gClientEventBus.publish(0xfc8fca82u);
    screens.mbBusy = false;
    screens.setBlockFlags(InGameScreens::kBlockCeremony);
    Kiv::Base::gClientEventBus.publish(0xfc8fca82u);
    screens.clearBlockFlags(InGameScreens::kBlockCeremony);
    Kiv::Base::gClientEventBus.publish(0xfc8fca82u);
    run.report();
    screens.mOpen.clear();

    run.step("element 26 closed for the remote player's hero, then for the local one");
    hud.getViewController().setElementVisible(26, true, false);
    run.report();
    bus.publish(Kiv::Solvane::kOnCloseHUDElement, uint32_t(26), world.cast.find("Zevrakin"));
    run.report();
    bus.publish(Kiv::Solvane::kOnCloseHUDElement, uint32_t(26), world.cast.find("Praxton"));
    run.frames(1);
}

// The popups the controller opens, on a popup manager over the root: the
// information popup of the info button, and the host's mode choice when the
// local player enters.
class PopupRun {
public:
    PopupRun()
    {
        mpHost = new Kiv::Composite::LayoutNode();
        Kiv::Composite::getRoot()->addChild(mpHost, true);
        mpPopups = Kiv::UI::createPopupManager(mpHost);
    }
    ~PopupRun()
    {
        dismissAll();
        Kiv::UI::destroyPopupManager();
        Kiv::Composite::deleteNode(mpHost);
    }
    PopupRun(const PopupRun&) = delete;
    PopupRun& operator=(const PopupRun&) = delete;

    void list(ScenarioTrace& trace) const
    {
        trace.line("  popups %u: information %u, mode select %d", unsigned(mpPopups->popupCount()),
                   unsigned(Kiv::Solvane::InfoPopupMC::liveCount()),
                   int(mpPopups->isShowing(Kiv::Solvane::screenTypeId<Kiv::Solvane::ModeSelectMC>())));
    }
    void dismissAll()
    {
        while (Kiv::UI::Popup* popup = mpPopups->topPopupObject()) {
            mpPopups->dismissPopup(popup->contentNode());
            for (int i = 0; i < 40; ++i)
                Kiv::Composite::update(1.0f / 60.0f);
        }
    }

private:
    Kiv::Composite::LayoutNode* mpHost = nullptr;
    Kiv::UI::PopupManager* mpPopups = nullptr;
};

// The run's game mode: a mode record of zeros under a fixture name, whose
// companion flag can suppress the mode choice.
constexpr const char* kModeName = "HudController_Mode";

void runPopups(ScenarioTrace& trace, ControllerRun& run)
{
    InGameHUDMC& hud = run.mHud;
    PopupRun popups;

    run.step("the info button, then again while its popup is open");
    // The run has no markup: each popup's layout is refused once.
    trace.expectError("No document manager for the layout", 2);
    Kiv::Composite::PointerEvent touch(Kiv::Composite::EVENT, Kiv::Composite::kPointerTouch, true, false, false,
                                       nullptr, false, 10.0f, 10.0f, 0.0f, 0.0f, false, false);
    hud.onInfoButtonPressed(touch);
    run.report();
    popups.list(trace);
    hud.onInfoButtonPressed(touch);
    run.report();
    popups.list(trace);
    popups.dismissAll();
    popups.list(trace);

    static std::vector<uint8_t> modeBytes(Kiv::Solvane::GameModeLayout::kSize, 0);
    const char* name = kModeName;
    std::memcpy(modeBytes.data() + Kiv::Solvane::GameModeLayout::kName, &name, sizeof name);
    auto* mode = componentAs<Kiv::Solvane::CGameMode>(spawnComponent(Kiv::Solvane::CGameMode::sTypeIndex, nullptr));
    if (!mode) {
        trace.line("  no game mode");
        return;
    }
    mode->mMode = Kiv::Solvane::GameModeDefinition(modeBytes.data());
    Kiv::Solvane::DifficultyModel::create();
    run.step("the local player enters as the host still to choose, then the prompt again while it shows");
    hud.onLocalPlayerEntered();
    run.report();
    trace.line("  authority %u", unsigned(hud.getAuthority()));
    popups.list(trace);
    trace.line("  prompt %d", int(hud.runModeSelectPrompt()));
    popups.list(trace);
    popups.dismissAll();
    run.step("the mode choice once a mode was chosen");
    Kiv::Solvane::DifficultyModel::get()->setChosenMode(1);
    trace.line("  prompt %d", int(hud.runModeSelectPrompt()));
    popups.list(trace);
    Kiv::Solvane::DifficultyModel::get()->setChosenMode(0);
    run.step("the mode choice of a mode that suppresses it");
    auto& companions = Kiv::Solvane::CompanionValues::instance();
    companions.setBool(Kiv::Solvane::CompanionValues::keyOf(kModeName),
                       Kiv::Solvane::GameModeCompanion::kSuppressModeSelection, true);
    trace.line("  prompt %d", int(hud.runModeSelectPrompt()));
    popups.list(trace);
    companions.setBool(Kiv::Solvane::CompanionValues::keyOf(kModeName),
                       Kiv::Solvane::GameModeCompanion::kSuppressModeSelection, false);
    Kiv::Solvane::DifficultyModel::destroy();
    freeComponentNow(mode);
}

} // namespace

void runHudController(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    CompositeLibrary library;
    CompositeScope composite;
    ControllerWorld world(trace, true);
    if (!world.ready) {
        trace.line("world not loaded");
        return;
    }
    ActorHelpers::setLocalPlayerActor(world.cast.find("Praxton"), 0, 0);
    RecordingConnection connection;
    connection.recordFramesOf(trace, "hud-controller");
    traceReceivedPackets(trace, connection);
    {
        LineSounds sounds;
        ControllerRun run(trace, world);
        run.frames(1);
        trace.line("host world, one local hero");
        runCases(trace, run, world);
        runPopups(trace, run);
    }
    trace.line("connection received %zu packets", connection.count());
    ActorHelpers::clearLocalPlayers();
    trace.line("end");
}

void replayHudController(ScenarioTrace& trace, const std::string& recorded)
{
    MainQueueScope mainQueue;
    CompositeScope composite;
    {
        ControllerWorld world(trace, false);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        if (world.ready) {
            ActorHelpers::setLocalPlayerActor(world.cast.find("Zevrakin"), 0, 0);
            LineSounds sounds;
            ControllerRun run(trace, world);
            run.frames(1);
            trace.line("client world");
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            // The client's frames keep time with the host's, so its captions
            // show and hide at the host's times.
            own.feedWithHostClock(
                trace, recorded, kDelta, [&] { run.frames(1); },
                [&]() {
                    world.cast.listChanges();
                    run.report();
                });
            ActionQueue::flush();
            run.report();
            trace.line("own connection received %zu packets", own.count());
            ActorHelpers::clearLocalPlayers();
        }
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
