// The in-game HUD's context buttons on a host with two local heroes and a
// remote peer on a recording connection: marker buffs are put on and taken
// off, and each press lists the screens it asked the in-game view for, the
// HUD elements it changed and the packets that went out (every frame in hex
// with the peers reached). Its frames replay into a fresh client world,
// which applies them and sends nothing back.
#include "Client/App/GamePackets.h"
#include "Client/Flows/InGame/HudButtonRules.h"
#include "Client/Flows/InGame/InGameHUDMC.h"
#include "Common/Actions/HudActions.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/RecordingInGameScreens.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPlayerInfo;
using Kiv::Solvane::InGameHUDMC;
using Kiv::Solvane::InGameHUDVC;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace Rules = Kiv::Solvane::HudButtonRules;

std::vector<std::string> markerBuffs()
{
    std::vector<std::string> names;
    for (const Rules::MarkerBuff& marker : Rules::kMarkers)
        names.emplace_back(marker.mpName);
    return names;
}

struct Spot {
    uint32_t archetype;
    CastSpot place;
};
const Spot kCast[] = {
    {Kiv::Solvane::Archetype::kPlayerHero, {"*Praxton*", "Praxton", {0, 0, 0}, 1}},
    {Kiv::Solvane::Archetype::kPlayerHero, {"*Zevrakin*", "Zevrakin", {2, 0, 0}, 1}},
    {Kiv::Solvane::Archetype::kPassiveActor, {"*GenericPermaUpgradeActor*", "ChoiceNear", {1, 0, 1}, 2}},
    {Kiv::Solvane::Archetype::kPassiveActor, {"*PermaUpgradeActor_Artifact*", "ChoiceFar", {0, 0, 6}, 2}},
};
constexpr uint64_t kCastIdBase = 0x1000;
constexpr float kDelta = 0.05f;

struct ButtonWorld {
    ButtonWorld(ScenarioTrace& trace, bool host) : world({}, markerBuffs(), host, {}, true), cast(trace)
    {
        if (!world.ready())
            return;
        ArchetypeRegistry* registry = getArchetypeRegistry();
        if (!addSessionLevel() || !registry)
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
            if (spot.place.team == 2 && !createComponent(actor, Kiv::Solvane::CFlexHexChoice::sTypeIndex))
                return;
            cast.track(actor, spot.place.name);
        }
        ready = true;
    }
    ~ButtonWorld() { Kiv::Solvane::SessionGlobals::instance().reset(); }
    ButtonWorld(const ButtonWorld&) = delete;
    ButtonWorld& operator=(const ButtonWorld&) = delete;

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    LifeCycleWorld world;
    TrackedCast cast;
    bool ready = false;
};

// What a press changed: the view's requests and the HUD's element bits.
class PressLog {
public:
    PressLog(ScenarioTrace& trace, InGameHUDMC& hud, RecordingInGameScreens& screens)
        : mTrace(trace), mHud(hud), mScreens(screens)
    {
        remember();
    }
    void remember()
    {
        mCalls = mScreens.mCalls.size();
        const uint8_t* mask = mHud.getViewController().getElementMask();
        mMask.assign(mask, mask + InGameHUDVC::kElementBytes);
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
        mTrace.line("  screens:%s elements:%s", calls.empty() ? " none" : calls.c_str(),
                    elements.empty() ? " none" : elements.c_str());
        remember();
    }

private:
    ScenarioTrace& mTrace;
    InGameHUDMC& mHud;
    RecordingInGameScreens& mScreens;
    size_t mCalls = 0;
    std::vector<uint8_t> mMask;
};

// The pickup and the artifacts-closed presses of this machine, as its level
// logic hears them.
class HeardPresses {
public:
    HeardPresses(ScenarioTrace& trace, ButtonWorld& buttons) : mTrace(trace), mButtons(buttons)
    {
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Solvane::kOnPickupPressed, &onPickup);
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Solvane::kOnArtifactsClosed, &onArtifactsClosed);
    }
    ~HeardPresses() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    HeardPresses(const HeardPresses&) = delete;
    HeardPresses& operator=(const HeardPresses&) = delete;

private:
    static void onPickup(void* self, CActor* actor) { static_cast<HeardPresses*>(self)->heard("pickup", actor); }
    static void onArtifactsClosed(void* self, CActor* actor)
    {
        static_cast<HeardPresses*>(self)->heard("artifacts closed", actor);
    }
    void heard(const char* what, CActor* actor)
    {
        const char* name = "nobody";
        for (const char* known : {"Praxton", "Zevrakin"})
            if (actor && actor == mButtons.cast.find(known))
                name = known;
        mTrace.line("  heard %s for %s", what, name);
    }

    ScenarioTrace& mTrace;
    ButtonWorld& mButtons;
};

void apply(ScenarioTrace& trace, CActor* target, Rules::Marker marker)
{
    trace.line("  -- apply %s", Rules::kMarkers[marker].mpName);
    LifeCycleWorld::apply(target, Rules::kMarkers[marker].mpName);
}

// Takes the marker off as content does: the cancel goes out to the peers.
void takeOff(ScenarioTrace& trace, CActor* target, Rules::Marker marker)
{
    trace.line("  -- take off %s", Rules::kMarkers[marker].mpName);
    ActionCancelBuff(ActorReference(target), hashFnv1a(Rules::kMarkers[marker].mpName)).execute(false);
}

// The dark coins (statistic 2) of the hero's run, which the dragon-coin
// pickup grants.
void traceDarkCoins(ScenarioTrace& trace, CActor* hero)
{
    const CPlayerInfo* info = findChild<CPlayerInfo>(hero);
    trace.line("  -- Praxton's dark coins %.0f", info ? double(info->mRunStats.getValue(2, 0)) : -1.0);
}

void runPresses(ScenarioTrace& trace, ButtonWorld& buttons, InGameHUDMC& hud, RecordingInGameScreens& screens)
{
    CActor* praxton = buttons.cast.find("Praxton");
    PressLog log(trace, hud, screens);
    const auto press = [&](const char* what, const auto& action) {
        trace.line("press %s", what);
        action();
        log.report();
        buttons.frames(trace, 1);
        log.remember();
    };

    press("pickup without the buff", [&] { hud.onPickupButtonPressed(praxton); });
    apply(trace, praxton, Rules::kPickup);
    buttons.frames(trace, 1);
    log.remember();
    if (CBuff* pickup = LifeCycleWorld::buffOf(praxton, Rules::kMarkers[Rules::kPickup].mpName)) {
        pickup->setIntParam1(int32_t(InGameHUDMC::kDragonCoinPickup));
        pickup->setIntParam3(7);
        trace.line("  -- the pickup buff carries the dragon coins and 7");
    }
    traceDarkCoins(trace, praxton);
    press("pickup with the dragon-coin buff", [&] { hud.onPickupButtonPressed(praxton); });
    traceDarkCoins(trace, praxton);

    hud.getViewController().setElementVisible(15, true, false);
    log.remember();
    press("reward offer", [&] { hud.onRewardOfferButtonPressed(praxton); });
    press("shop without the buff", [&] { hud.onShopButtonPressed(praxton); });
    apply(trace, praxton, Rules::kShop);
    buttons.frames(trace, 1);
    log.remember();
    press("shop with the buff", [&] { hud.onShopButtonPressed(praxton); });

    press("upgrade 1 without the fortune buff", [&] { hud.onUpgradeButtonPressed(praxton, 1); });
    apply(trace, praxton, Rules::kFortune);
    buttons.frames(trace, 1);
    press("upgrade 1 with the fortune buff, light coins locked", [&] { hud.onUpgradeButtonPressed(praxton, 1); });
    if (CPlayerInfo* info = findChild<CPlayerInfo>(praxton)) {
        // Five runs started: light coins are unlocked.
        info->mLifetimeStats.setValue(10, 0, 5.0f);
        trace.line("  -- Praxton has started five runs");
    }
    hud.getViewController().remindPlayers(1);
    hud.getViewController().setElementVisible(24, true, false);
    log.remember();
    press("upgrade 1 with the fortune buff", [&] { hud.onUpgradeButtonPressed(praxton, 1); });
    trace.line("  reminder 1 pending %d", int(hud.getViewController().getReminder()->isPending(1)));
    press("upgrade 0 without a buff", [&] { hud.onUpgradeButtonPressed(praxton, 0); });
    apply(trace, praxton, Rules::kVonnels);
    buttons.frames(trace, 1);
    log.remember();
    press("upgrade 0 with the Vonnels buff", [&] { hud.onUpgradeButtonPressed(praxton, 0); });
    press("upgrade 2", [&] { hud.onUpgradeButtonPressed(praxton, 2); });
    // The Vonnels marker taken off: nothing opens the combat screen until
    // the combat marker is put on.
    takeOff(trace, praxton, Rules::kVonnels);
    buttons.frames(trace, 1);
    hud.getViewController().setElementVisible(23, true, false);
    log.remember();
    press("upgrade 0 with neither buff", [&] { hud.onUpgradeButtonPressed(praxton, 0); });
    apply(trace, praxton, Rules::kCombat);
    buttons.frames(trace, 1);
    log.remember();
    press("upgrade 0 with the combat buff", [&] { hud.onUpgradeButtonPressed(praxton, 0); });

    press("artifacts without the buff", [&] { hud.onArtifactsButtonPressed(praxton); });
    apply(trace, praxton, Rules::kArtifact);
    buttons.frames(trace, 1);
    log.remember();
    press("artifacts with the buff", [&] { hud.onArtifactsButtonPressed(praxton); });
    // The artifacts screen closes for a named player, then for nobody (the
    // player of the device in use); each close refreshes the elements.
    press("artifacts closed by Zevrakin", [&] {
        Kiv::Base::gClientEventBus.publish(InGameHUDMC::kCloseArtifacts, buttons.cast.find("Zevrakin"));
    });
    press("artifacts closed by nobody", [&] {
        Kiv::Base::gClientEventBus.publish(InGameHUDMC::kCloseArtifacts, static_cast<CActor*>(nullptr));
    });

    // Praxton, a local player, now carries the shop and the artifact
    // markers: the shop's gate fails.
    hud.getViewController().setElementVisible(17, true, false);
    log.remember();
    press("shop with the shop and the artifact buffs", [&] { hud.onShopButtonPressed(praxton); });

    press("interaction without the buff", [&] { hud.onInteractionButtonPressed(praxton); });
    apply(trace, praxton, Rules::kInteraction);
    buttons.frames(trace, 1);
    log.remember();
    press("interaction with the buff", [&] { hud.onInteractionButtonPressed(praxton); });

    press("lifetime statistics without the buff", [&] { hud.onLifetimeStatsButtonPressed(praxton); });
    apply(trace, praxton, Rules::kLifetimeStats);
    buttons.frames(trace, 1);
    log.remember();
    press("lifetime statistics with the buff", [&] { hud.onLifetimeStatsButtonPressed(praxton); });

    press("swap without the buff", [&] { hud.onSwapPlayerButtonPressed(praxton); });
    apply(trace, praxton, Rules::kSwapPlayer);
    buttons.frames(trace, 1);
    log.remember();
    press("swap with the buff", [&] { hud.onSwapPlayerButtonPressed(praxton); });

    const struct {
        const char* mpName;
        Rules::Marker mMarker;
        void (InGameHUDMC::*mPress)(CActor*);
    } arena[] = {{"docks", Rules::kArenaDocks, &InGameHUDMC::onArenaDocksButtonPressed},
                 {"city", Rules::kArenaCity, &InGameHUDMC::onArenaCityButtonPressed},
                 {"sewers", Rules::kArenaSewers, &InGameHUDMC::onArenaSewersButtonPressed}};
    for (const auto& button : arena) {
        press((std::string("arena ") + button.mpName + " without the buff").c_str(),
              [&] { (hud.*button.mPress)(praxton); });
        apply(trace, praxton, button.mMarker);
        buttons.frames(trace, 1);
        log.remember();
        press((std::string("arena ") + button.mpName + " with the buff").c_str(),
              [&] { (hud.*button.mPress)(praxton); });
    }

    press("ceremony done", [&] { hud.onCeremonyDone(); });

    apply(trace, praxton, Rules::kFlexHex);
    buttons.frames(trace, 1);
    log.remember();
    press("flex-hex next to the near choice", [&] { hud.onFlexHexButtonPressed(praxton); });
    press("flex-hex at the same place", [&] { hud.onFlexHexButtonPressed(praxton); });
    praxton->setTransformFromFacing({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f});
    trace.line("  -- Praxton moves next to the far choice");
    press("flex-hex next to the far choice", [&] { hud.onFlexHexButtonPressed(praxton); });
}

} // namespace

void runHudButtons(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    ButtonWorld buttons(trace, true);
    if (!buttons.ready) {
        trace.line("world not loaded");
        return;
    }
    ActorHelpers::setLocalPlayerActor(buttons.cast.find("Praxton"), 0, 0);
    ActorHelpers::setLocalPlayerActor(buttons.cast.find("Zevrakin"), 1, 1);
    RecordingInGameScreens screens;
    InGameHUDMC hud;
    hud.setView(&screens);
    RecordingConnection connection;
    connection.recordFramesOf(trace, "hud-buttons");
    traceReceivedPackets(trace, connection);
    buttons.frames(trace, 1);
    trace.line("host world, two local heroes");
    HeardPresses heard(trace, buttons);
    runPresses(trace, buttons, hud, screens);
    trace.line("connection received %zu packets", connection.count());
    ActorHelpers::clearLocalPlayers();
    trace.line("end");
}

void replayHudButtons(ScenarioTrace& trace, const std::string& recorded)
{
    MainQueueScope mainQueue;
    {
        ButtonWorld buttons(trace, false);
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        if (buttons.ready) {
            ActorHelpers::setLocalPlayerActor(buttons.cast.find("Zevrakin"), 0, 0);
            RecordingInGameScreens screens;
            InGameHUDMC hud;
            hud.setView(&screens);
            buttons.frames(trace, 1);
            trace.line("client world");
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            HeardPresses heard(trace, buttons);
            own.feed(trace, recorded, [&]() { buttons.cast.listChanges(); });
            ActionQueue::flush();
            std::string calls;
            for (const std::string& call : screens.mCalls)
                calls += " [" + call + "]";
            trace.line("client screens:%s", calls.empty() ? " none" : calls.c_str());
            trace.line("own connection received %zu packets", own.count());
            ActorHelpers::clearLocalPlayers();
        }
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
