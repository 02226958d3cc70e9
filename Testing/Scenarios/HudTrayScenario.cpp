// The touch ability tray of the in-game HUD bound to the local hero
// ("hud-tray"), on a host with one remote peer, frame by frame on the fake
// clock at 60 frames a second: Zevrakin of the hero-step scene, the HUD's
// model controller with its own view (touch control on a phone) hosted on a
// UI bench, the tray given the hero as the local player. The landed HUD
// actions arrive in turn: the highlight of the special and the dash
// button, a charge gained for the tool and for the primary slot, the
// joystick demonstration of the special slot and the special slot disabled
// and enabled again. One line per event and per frame prints what each
// button shows. The replay feeds the frames to the peer's client, whose own
// HUD tray shows what its copy of the hero and the packets it hears give.
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/Views/HUD/AbilityButtonMC.h"
#include "Client/Views/HUD/AbilityTray.h"
#include "Client/Views/HUD/VirtualJoystick.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Actions/ActorStateActions.h"
#include "Common/Actions/HudActions.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Components/CSolvaneAbilitySynchronizationHelper.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Nodes/SpriteSheetNode.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivUI/Theme.h"
#include "Testing/RecordingInGameScreens.h"
#include "Testing/Scenarios/HeroStepScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"
#include "Testing/UiHarness.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace HeroStep;
using Kiv::Solvane::AbilityButtonMC;
using Kiv::Solvane::AbilityButtonVC;
using Kiv::Solvane::AbilityTray;
using Kiv::Solvane::InGameHUDMC;
using Kiv::Solvane::InGameHUDVC;

constexpr uint32_t kSeed = 2311;
constexpr float kTick = 1.0f / 60.0f;
// Indexed by the tray's slot number, so the order must follow the tray's and there must be a name
// for each of its buttons. The ability types below are a different numbering: the tool is entry 2
// here but type 5, the dash entry 3 but type 4.
const char* const kSlots[] = {"primary", "special", "tool", "dash"};
// Ability types of the HUD's events: 2 primary, 3 special, 4 dash, 5 tool.
constexpr uint32_t kTypePrimary = 2;
constexpr uint32_t kTypeSpecial = 3;
constexpr uint32_t kTypeDash = 4;
constexpr uint32_t kTypeTool = 5;

// Maps the stored 0 to 255 alpha to 0 to 1 for the trace: 255 prints as 1.000 and 128 as 0.502.
double alphaOf(const Kiv::Composite::Node& node) { return double(node.getAlpha()) / 255.0; }

// Prints the four HUD events the tray hears, with their arguments.
class TrayEvents {
public:
    explicit TrayEvents(ScenarioTrace& trace) : mTrace(trace)
    {
        Kiv::Base::EventBus& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, Kiv::Solvane::kOnHighlightHUDElement, &onHighlight);
        bus.subscribe(this, ActionModifyAbilityCharge::kEventOnAnimateChargeGained, &onChargeGained);
        bus.subscribe(this, Kiv::Solvane::kEventJoystickDemo, &onJoystickDemo);
        bus.subscribe(this, Kiv::Solvane::CSolvaneAbilitySynchronizationHelper::kOnSetAbilitySlotEnabled,
                      &onSlotEnabled);
    }
    // The bus was given this object's address, so the subscriptions must end before the object
    // does.
    ~TrayEvents() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    TrayEvents(const TrayEvents&) = delete;
    TrayEvents& operator=(const TrayEvents&) = delete;

private:
    static TrayEvents& as(void* self) { return *static_cast<TrayEvents*>(self); }
    static void onHighlight(void* self, uint8_t highlight, uint32_t element, uint32_t one)
    {
        // The element is printed as signed, so 0xFFFFFFFF shows as -1.
        as(self).mTrace.line("  event onHighlightHUDElement highlight %u element %d %u", unsigned(highlight),
                             int32_t(element), one);
    }
    static void onChargeGained(void* self, int32_t type)
    {
        as(self).mTrace.line("  event onAnimateChargeGained type %d", type);
    }
    static void onJoystickDemo(void* self, bool first, int32_t type, bool second)
    {
        as(self).mTrace.line("  event onJoystickDemo %d type %d %d", int(first), type, int(second));
    }
    static void onSlotEnabled(void* self, CActor* actor, uint32_t slot, uint32_t enabled)
    {
        // An event without an actor prints "none" and skips the name lookup. The temporary name
        // lives until the call to line returns, which keeps its c_str valid.
        as(self).mTrace.line("  event onSetAbilitySlotEnabled %s slot %u enabled %u",
                             actor ? as(self).mTrace.nameOf(actor).c_str() : "none", slot, enabled);
    }

    ScenarioTrace& mTrace;
};

// The HUD's model controller with its view on a UI bench: the shipped HUD
// atlases and the game's theme, touch control on a phone, every element
// shown.
class TrayBench {
public:
    // Each early return leaves mbReady false and mpHud null. The other methods, apart from ready,
    // dereference mpHud, so callers must test ready before bind, tray or lines.
    explicit TrayBench(ScenarioTrace& trace)
    {
        std::string error;
        if (!addHudTextures(*mHarness.textures(), error)) {
            trace.line("textures: %s", error.c_str());
            return;
        }
        Kiv::UI::createThemeRegistry();
        if (Kiv::Solvane::registerTheme() == 0) {
            trace.line("no theme");
            return;
        }
        mpHud = std::make_unique<InGameHUDMC>();
        mpHud->setView(&mScreens);
        InGameHUDVC& view = mpHud->getViewController();
        // The layout is built before the elements are made visible and before the bench hosts the
        // view, so the first UI frame already finds a complete HUD.
        view.buildLayout(false, InGameHUDVC::InputFacts{8, false, true, 1, false});
        view.setElementVisible(InGameHUDVC::kAllElements, true, false);
        mHarness.host(view);
        mbReady = true;
    }
    ~TrayBench()
    {
        // The view is reached through the controller, so it has to leave the bench before the
        // controller is destroyed. The theme registry goes last, after the HUD that was built with
        // it. The null test covers a constructor that returned early.
        if (mpHud)
            mHarness.unhost(mpHud->getViewController());
        mpHud.reset();
        Kiv::UI::destroyThemeRegistry();
    }
    TrayBench(const TrayBench&) = delete;
    TrayBench& operator=(const TrayBench&) = delete;

    // The hero as local player 0: the coin bar, the portraits and the tray.
    void bind(CActor* hero) { mpHud->getViewController().setPlayerActor(hero, 0); }
    AbilityTray& tray() { return *mpHud->getViewController().getAbilityTray(); }

    // One UI frame (the controllers update on it), then one line per slot.
    std::vector<std::string> lines()
    {
        // Asking for the lines moves the UI forward, so two calls show two different frames.
        // Callers should ask once per world step to keep both in time.
        mHarness.step();
        std::vector<std::string> out;
        AbilityTray& shown = tray();
        for (uint32_t slot = 0; slot < AbilityTray::kButtons; ++slot) {
            const AbilityButtonMC& button = *shown.getButton(slot);
            const AbilityButtonVC& view = *button.getView();
            const Kiv::Solvane::VirtualJoystickVC& stick = *button.getJoystick()->getView();
            const Kiv::Math::Vector2 knob = stick.getKnob()->mPosition;
            const Kiv::Solvane::AbilityButtonPulse& pulse = *view.mpPulse;
            // A longer line is cut at 383 characters and a terminator; snprintf doesn't write past
            // the buffer.
            char text[384];
            // The words "disabled", "sticky" and "demo" appear just when their state is set, so a
            // line changes length with the state. The cooldown and charge texts are formatted from
            // the display values the button holds, not read back from its labels.
            std::snprintf(text, sizeof text,
                          "  %s %s state %u%s rings %s %.3f%s pulse %s %.3f %.3f sprites %s flash %.3f stick %s%s "
                          "knob %.1f %.1f text \"%s\" count \"%s\"",
                          kSlots[slot], button.isShown() ? "shown" : "hidden", button.getShownState(),
                          button.isDisabled() ? " disabled" : "", view.mpTutorialRings->isVisible() ? "on" : "off",
                          alphaOf(*view.mpTutorialRings), view.isTutorialSticky() ? " sticky" : "",
                          pulse.isVisible() ? "on" : "off", alphaOf(*pulse.mpGlowPrimal), alphaOf(*pulse.mpGlow),
                          pulse.mpSprites->isVisible() ? "on" : "off", alphaOf(*view.mpFlash->mpImage),
                          stick.isEnabled() ? "on" : "off", stick.isDemoRunning() ? " demo" : "", double(knob.x),
                          double(knob.y), AbilityButtonVC::cooldownText(button.getShownDisplay()).c_str(),
                          AbilityButtonVC::chargesText(button.getShownDisplay()).c_str());
            out.push_back(text);
        }
        return out;
    }
    bool ready() const { return mbReady; }

private:
    UiHarness mHarness{2048, 1024};
    // Handed to the controller by address and declared ahead of it, so it's still there when the
    // controller goes.
    RecordingInGameScreens mScreens;
    std::unique_ptr<InGameHUDMC> mpHud;
    bool mbReady = false;
};

// Steps the world first and the UI second, so each slot line shows the state after that frame's
// game step. Events raised by the world step print above the "frame" line, those raised by the UI
// step below it and ahead of the slot lines. The counter is the caller's and runs on between
// calls: after 2 frames, a call for 12 prints frames 3 to 14.
void frames(ScenarioTrace& trace, Scene& world, ScenarioWatch& watch, TrayBench& bench, uint32_t& frame,
            uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        step(world, watch, ++frame, kTick);
        trace.line("frame %u", frame);
        for (const std::string& line : bench.lines())
            trace.line("%s", line.c_str());
    }
}

// The charge of the slot's ability set to the amount, then one more added
// with the HUD's charge-gained event for the ability type.
void gainCharge(ScenarioTrace& trace, CActor* hero, uint32_t slot, uint32_t type)
{
    // The ability is found by the slot's hash and its tag is then read from it, because the charge
    // actions name their ability by tag. A hero without one in the slot gets a trace line and no
    // action.
    const CAbility* ability = findAbilityInSlot(Kiv::Solvane::abilitySlotHash(slot), hero);
    if (!ability) {
        trace.line("  the hero has no %s ability", kSlots[slot]);
        return;
    }
    const uint32_t tag = getSlotTag(ability);
    // Starting from 0 makes the gain the same whatever charge the hero held: 0, then 0 + 1.
    ActionModifyAbilityCharge(ActorReference(hero), ActionModifyAbilityCharge::kSet, tag,
                              ActionModifyAbilityCharge::kNoRounding, false, 0.0f)
        .execute(false);
    ActionModifyAbilityCharge gain(ActorReference(hero), ActionModifyAbilityCharge::kAdd, tag,
                                   ActionModifyAbilityCharge::kNoRounding, false, 1.0f);
    // Only the second action is given the ability type, so the reset to 0 isn't marked as a gained
    // charge. Slot and type must name the same ability: the tool is looked up as
    // AbilityTray::kTool but announced as type 5.
    gain.setChargeGainedSlot(int32_t(type));
    gain.execute(false);
}

void setSlotEnabled(CActor* hero, uint32_t slot, bool enabled)
{
    using Kiv::Solvane::ActionSetAbilityEnabled;
    ActionSetAbilityEnabled action(ActionSetAbilityEnabled::BySlot{}, slot, enabled ? 1 : 0);
    // The constructor used here takes the slot and the flag but no actor, so the target must be
    // set before the action executes.
    action.mTarget = ActorReference(hero);
    action.execute(false);
}

// The level block of the tutorial's joystick demonstration for the type.
void joystickDemo(uint32_t type)
{
    Kiv::Solvane::LB_JoystickDemo block;
    // The block is run on its own with a fresh context, so its parameters are filled by hand. They
    // are reset first, and the type is the one value set.
    block.mParams.reset().setInt(int32_t(type));
    LevelLogicRunContext run;
    block.execute(run);
}

} // namespace

// Runs the host's side: set up the clock, roles and scene, attach the recorder, then play the HUD
// actions with a fixed number of frames after each. The inner block matters, because the scene and
// all that hangs on it are gone before the server and client roles are cleared. Those roles are
// global and would otherwise stay set for the next scenario.
void runHudTray(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    setServer(true);
    setClient(true);
    // A fixed seed makes std::rand give the same sequence in each run; the replay uses the same
    // one.
    std::srand(kSeed);
    MainQueueScope mainQueue;
    {
        Scene world(true, false);
        trace.line("host world");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.enemy, "Enemy");
            ScenarioWatch watch(trace);
            // Index 0 is the one bind passes to the HUD, so the game's local player and the tray's
            // agree.
            ActorHelpers::setLocalPlayerActor(world.hero, 0, 0);
            TrayBench bench(trace);
            // Declared after the bench and therefore destroyed before it, so this trace has
            // stopped listening by the time the HUD is taken down.
            TrayEvents events(trace);
            RecordingConnection remote;
            remote.recordFramesOf(trace, "hud-tray");
            // The recorder and this observer are attached before the peer is added, so a packet
            // sent to the peer from then on is both recorded and traced. The trace is captured by
            // reference and outlives the connection.
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()),
                           packet.name.c_str(), hexPacked(packet.bytes).c_str());
            });
            PeerInfo peer;
            // The remote peer is given the same hero that is local player 0 here. That's why the
            // replay can bind its own copy of Zevrakin to its tray.
            peer.mActor = getWorldId(world.hero);
            PeerInfoManager::addPeer(remote.id(), peer);
            uint32_t frame = 0;
            // A bench that couldn't be set up skips the steps, but the packet count and the
            // clean-up below still run.
            if (bench.ready()) {
                bench.bind(world.hero);
                trace.line("Zevrakin's tray");
                frames(trace, world, watch, bench, frame, 2);

                trace.line("the special and the dash buttons highlighted");
                Kiv::Solvane::ActionHighlightHudElement(kTypeSpecial, 1).execute(false);
                Kiv::Solvane::ActionHighlightHudElement(kTypeDash, 1).execute(false);
                // 12 frames at 1/60 s are 0.2 s of the highlight; the 20 and 40 frames of the next
                // two steps are about 0.33 s and 0.67 s.
                frames(trace, world, watch, bench, frame, 12);

                trace.line("a charge gained for the tool, then for the primary (which does not pulse)");
                gainCharge(trace, world.hero, AbilityTray::kTool, kTypeTool);
                gainCharge(trace, world.hero, AbilityTray::kPrimary, kTypePrimary);
                frames(trace, world, watch, bench, frame, 20);

                trace.line("the joystick demonstration of the special slot");
                joystickDemo(kTypeSpecial);
                frames(trace, world, watch, bench, frame, 40);

                trace.line("the special slot disabled");
                setSlotEnabled(world.hero, AbilityTray::kSpecial, false);
                frames(trace, world, watch, bench, frame, 3);
                trace.line("the special slot enabled again");
                setSlotEnabled(world.hero, AbilityTray::kSpecial, true);
                frames(trace, world, watch, bench, frame, 3);

                trace.line("the tutorial ends the demonstration (the tray's own call: the level's block has no "
                           "off)");
                // This call takes the tray's slot number, while joystickDemo above takes an
                // ability type.
                bench.tray().setJoystickDemo(AbilityTray::kSpecial, false, false);
                frames(trace, world, watch, bench, frame, 3);

                trace.line("host state");
                // Asking for the lines steps the UI without the world. The steps above add up to
                // 83 frames, so this shows the tray one UI frame after world frame 83.
                for (const std::string& line : bench.lines())
                    trace.line("%s", line.c_str());
            }
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            // The peers go while the connection registered for them still exists; it ends with
            // this branch.
            PeerInfoManager::removeAll();
        }
        // Runs on the failed path too, and before the closing brace destroys the scene, so no
        // local player entry is left pointing at a destroyed hero.
        ActorHelpers::clearLocalPlayers();
    }
    setServer(false);
    setClient(false);
}

// Builds the client's scene with the same clock settings, seed and tray bench as the host, then
// lets the recorded frames drive it. None of the host's steps are repeated here, so a change in
// this tray comes from the packets or from the client's own simulation.
void replayHudTray(ScenarioTrace& trace, const std::string& recorded)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    std::srand(kSeed);
    MainQueueScope mainQueue;
    {
        Scene world(false, false);
        trace.line("client world of Zevrakin");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.enemy, "Enemy");
            ActorHelpers::setLocalPlayerActor(world.hero, 0, 0);
            TrayBench bench(trace);
            TrayEvents events(trace);
            if (bench.ready()) {
                bench.bind(world.hero);
                // The callback hands over the bench's lines, and each call also runs a UI frame.
                // The step length is the host's kTick, so both traces advance at the same rate.
                replayToPeer(trace, recorded, {&world.scene, world.hero, [&] { return bench.lines(); }, kTick, 8});
            }
        }
        ActorHelpers::clearLocalPlayers();
        // The router is a process-wide instance, so its registrations are dropped here even when
        // the scene couldn't be built.
        PacketRouter::instance().unregisterAll();
    }
    setClient(false);
}

} // namespace Kiv::Testing
