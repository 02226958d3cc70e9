// The aim indicators of the local player's hero on a host at 60 frames a
// second on the fake clock. The hero's slots hold a circle (radius 3.3), a
// line (width 0.4, range 7.26), no indicator and a cone (52.5 degrees). The
// client player controller attaches before the hero has a loadout (nothing
// is equipped), the loadout is set (its controller message equips three
// hidden indicators), the hero is teleported three times (each reticle
// follows 0.6 above it), and a second loadout equips three more.
// Each changed frame shows, per slot, every indicator's reticle: hidden or
// shown, render layer, clip playing, and its place; each clip the reticles
// ask the animation runtime for; each packet the peer receives, in hex. The
// replay runs in a second process as the client whose own hero it is: its
// controller equips from the replicated loadouts, the reticles follow the
// replicated teleports, and the client sends nothing back.
#include "Client/App/GamePackets.h"
#include "Client/Components/CAimIndicator.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/CReticleIndicator.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "KivGameplay/Client/Presentation/CAnimation.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRasterizer/Animation/AnimClipLoader.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ChangedLines.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::CAimIndicator;
using Kiv::Solvane::CReticleIndicator;

constexpr float kDelta = 1.0f / 60.0f;
constexpr uint32_t kFrames = 20;
constexpr const char* kSlotNames[4] = {"primary", "special", "tool", "dash"};

TestAbility aimed(const char* name, const char* key, int32_t shape)
{
    TestAbility ability(name, key);
    ability.maxCharges = 100.0f;
    ability.baseRange = 7.26f;
    ability.aimIndicatorShape = shape;
    ability.aimIndicatorWidth = 0.4f;
    ability.aimIndicatorAngle = 52.5f;
    ability.aimIndicatorRadius = 3.3f;
    return ability;
}

TestActor heroDefinition()
{
    TestActor actor;
    actor.name = "AimingHero";
    actor.abilities = {aimed("Ring", "primary", 1), aimed("Beam", "special", 2), aimed("Gadget", "tool", 0),
                       aimed("Fan", "dash", 3)};
    return actor;
}

// The animation runtime's loader: each clip asked for is a line of the
// trace; nothing is loaded (the runtime keeps the clip unbound).
class ClipRequests : public Kiv::Rasterizer::AnimClipLoader {
public:
    explicit ClipRequests(ScenarioTrace& trace) : mTrace(trace)
    {
        mpManager = Kiv::Rasterizer::AnimationManager::getInstance();
        mbMadeManager = mpManager == nullptr;
        if (!mpManager)
            mpManager = Kiv::Rasterizer::AnimationManager::create();
        mpManager->setLoader(this);
    }
    ~ClipRequests() override
    {
        if (mpManager->getLoader() == this)
            mpManager->clearLoader();
        if (mbMadeManager)
            Kiv::Rasterizer::AnimationManager::destroy();
    }
    ClipRequests(const ClipRequests&) = delete;
    ClipRequests& operator=(const ClipRequests&) = delete;

    bool request(const char* name, Kiv::Rasterizer::AnimClipResource*) override
    {
        mTrace.line("  clip requested %s", name ? name : "-");
        return false;
    }

private:
    ScenarioTrace& mTrace;
    Kiv::Rasterizer::AnimationManager* mpManager = nullptr;
    bool mbMadeManager = false;
};

struct Watched {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr;
};
Watched gWatched;

void checkpoint()
{
    if (gWatched.mpConnection)
        gWatched.mpConnection->traceNewPackets(*gWatched.mpTrace, ScenarioWatch::phase());
}

// Per slot, the indicators under the ability, newest first (the order of
// the ability's children).
std::vector<std::string> indicatorLines(CActor* hero)
{
    std::vector<std::string> lines;
    auto* set = hero ? findChild<CAbilitySet>(hero) : nullptr;
    if (!set) {
        lines.push_back("no hero");
        return lines;
    }
    for (uint32_t slot = 0; slot < 4; ++slot) {
        CAbility* ability = set->findOwnAbility(Kiv::Solvane::abilitySlotHash(slot));
        Component* found[16];
        const uint32_t count =
            ability ? childrenOfType(ability, CAimIndicator::sTypeIndex, found, 16) : 0;
        char text[160];
        std::snprintf(text, sizeof text, "slot %s: %u indicator(s)", kSlotNames[slot], count);
        lines.push_back(text);
        for (uint32_t i = 0; i < count && i < 16; ++i) {
            auto* indicator = static_cast<CAimIndicator*>(found[i]);
            CReticleIndicator* reticle = indicator->reticle();
            if (!reticle || !reticle->mesh()) {
                lines.push_back("  no reticle");
                continue;
            }
            const float* m = reticle->mWorldTransform;
            const uint32_t layer = (reticle->mesh()->mFlags >> Kiv::Rasterizer::GeometryItem::kLayerShift) &
                                   Kiv::Rasterizer::GeometryItem::kLayerMask;
            std::snprintf(text, sizeof text, "  indicator %u: %s, layer %u, clip %s, follows %s, at (%.3f, %.3f, %.3f)",
                          i, reticle->mesh()->isHidden() ? "hidden" : "SHOWN", layer,
                          reticle->animation() && reticle->animation()->mpInstance ? "playing" : "none",
                          indicator->mHero.target() ? "the hero" : "nobody", double(m[12]), double(m[13]),
                          double(m[14]));
            lines.push_back(text);
        }
    }
    return lines;
}

struct AimScene {
    ActorScene scene{{heroDefinition()}, SceneRole{&registerScenarioProbe}};
    CActor* hero = nullptr;

    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        hero = scene.spawnStandard("AimingHero");
        if (!hero || !findChild<CAbilitySet>(hero)) {
            trace.line("spawn failed");
            return false;
        }
        trace.setName(hero, "hero");
        trace.line("hero %012llx", static_cast<unsigned long long>(getWorldId(hero)));
        return true;
    }
    ~AimScene()
    {
        ScenarioWatch::setCheckpoint(nullptr);
        gWatched = Watched{};
    }
};

void setLoadout(CActor* hero, const char* item)
{
    Kiv::Solvane::LoadoutRecord loadout;
    loadout.mSlots[0].mItem.mItemId = item;
    Kiv::Solvane::ActionSetLoadout(ActorRef(hero), loadout).execute(false);
}

void teleport(CActor* hero, const Kiv::Math::Vector3& at)
{
    ActionTeleport(ActorReference(hero), at, {0.0f, 0.0f, 1.0f}, -1, 0.0f).execute(false);
}

// The controller of this process's own hero, as the session's start gives
// it; the input map it listens to.
CClientPlayerController* attachController(ScenarioTrace& trace, CActor* hero)
{
    CClientPlayerController* controller = CClientPlayerController::attach(hero, 0);
    trace.line("controller %s", controller ? "attached" : "NOT ATTACHED");
    return controller;
}

} // namespace

void runAimIndicators(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        AimScene world;
        // A host: client and server in one process, one remote peer.
        setServer(true);
        setClient(true);
        RecordingConnection peer;
        peer.recordFramesOf(trace, "aim-indicators");
        ScenarioWatch watch(trace);
        watch.followClock(timebase);
        ClipRequests clips(trace);
        trace.line("setup");
        if (world.build(trace)) {
            Kiv::Solvane::InputMap::create();
            gWatched.mpConnection = &peer;
            ScenarioWatch::setCheckpoint(&checkpoint);
            ChangedLines state(trace);
            for (uint32_t frame = 1; frame <= kFrames; ++frame) {
                if (frame == 2)
                    attachController(trace, world.hero);
                if (frame == 4 || frame == 15) {
                    trace.line("frame %u loadout set", frame);
                    setLoadout(world.hero, frame == 4 ? "first-kit" : "second-kit");
                }
                if (frame == 6 || frame == 9 || frame == 12) {
                    const Kiv::Math::Vector3 places[3] = {{2.0f, 0.0f, 1.0f}, {2.0f, 0.5f, 4.0f}, {-3.0f, 0.0f, 4.0f}};
                    const Kiv::Math::Vector3& at = places[(frame - 6) / 3];
                    trace.line("frame %u teleport to (%.1f, %.1f, %.1f)", frame, double(at.x), double(at.y),
                               double(at.z));
                    teleport(world.hero, at);
                }
                watch.runFrame(world.scene, frame, kDelta);
                checkpoint();
                state.write(indicatorLines(world.hero));
            }
            ActorHelpers::clearLocalPlayers();
            Kiv::Solvane::InputMap::destroy();
            trace.line("peer received %zu packets", peer.count());
        }
        trace.line("end");
    }
}

void replayAimIndicators(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        AimScene world;
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        RecordingConnection own;
        ScenarioWatch watch(trace);
        ClipRequests clips(trace);
        trace.line("client world");
        if (world.build(trace)) {
            Kiv::Solvane::InputMap::create();
            // The replicated hero is this client's own.
            attachController(trace, world.hero);
            gWatched.mpConnection = &own;
            ChangedLines state(trace);
            checkpoint();
            uint32_t frame = 0;
            own.feedWithHostClock(
                trace, frames, kDelta, [&] { watch.runFrame(world.scene, ++frame, kDelta); },
                [&] {
                    ActionQueue::flush();
                    checkpoint();
                    state.write(indicatorLines(world.hero));
                });
            ActionQueue::flush();
            checkpoint();
            state.write(indicatorLines(world.hero));
            ActorHelpers::clearLocalPlayers();
            Kiv::Solvane::InputMap::destroy();
            trace.line("own connection received %zu packets", own.count());
        }
    }
    PacketRouter::instance().unregisterAll();
}

} // namespace Kiv::Testing
