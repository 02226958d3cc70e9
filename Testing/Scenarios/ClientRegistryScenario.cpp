// The game's fourteen client component classes in a host world started as
// the game starts: one hero carries one instance of each (the match
// analytics below the actor-rep delegate, to show the walk going down, the
// others directly below the actor; the aim indicator makes its own reticle
// below it), and the message and phase handlers the classes
// registered are stood in for by recorders that write (class, key) or
// (class, phase) with the running phase, so the trace shows what reaches
// which class and when, without the classes' own behaviour. The actor's own
// type gets a recorder for every key it does not handle, which shows where
// the actor itself is sent a message (only hero ready, which names the actor
// and its whole tree).
// The replicated actions of the senders' table then run on the hero one
// frame after the other (spawn, set team, modify visibility, aim at, aim
// cancel, enter and leave a visibility volume, hero ready, die), each frame
// the remote peer (the hero's player) receives written in hex (the aim
// travels from the aiming player to the server and on to the other players,
// so the hero's own player is sent none of it). The replay
// applies the frames in a client world built the same way: the same
// classes hear the same keys in the same order, and the client sends
// nothing back.
#include "Client/Components/CActorRepDeathSinker.h"
#include "Client/Components/CAimIndicator.h"
#include "Client/Components/CCapturePointRep.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/CClientTransformation.h"
#include "Client/Components/CFenActorRepDelegate.h"
#include "Client/Components/CFlexHexChoiceClient.h"
#include "Client/Components/CHeroAnimGraphController.h"
#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Components/CPingPlaqueAttachment.h"
#include "Client/Components/CPlatformFamilyPlaqueIcon.h"
#include "Client/Components/CReticleIndicator.h"
#include "Client/Components/CRingIndicator.h"
#include "Client/Components/GameBuffCounterPlaque.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionAimAt.h"
#include "KivGameplay/Common/Actions/ActionAimCancel.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionModifyVisibility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

constexpr float kDelta = 1.0f / 60.0f;

struct ClassRow {
    const char* mpName;
    const uint32_t* mpTypeIndex;
};

// The registration order.
const ClassRow kClasses[] = {
    {"CAimIndicator", &Kiv::Solvane::CAimIndicator::sTypeIndex},
    {"CActorRepDeathSinker", &Kiv::Solvane::CActorRepDeathSinker::sTypeIndex},
    {"CBuffCounterPlaque", &Kiv::Solvane::CBuffCounterPlaque::sTypeIndex},
    {"CCapturePointRep", &CCapturePointRep::sTypeIndex},
    {"CClientPlayerController", &CClientPlayerController::sTypeIndex},
    {"CClientTransformation", &CClientTransformation::sTypeIndex},
    {"CHeroAnimGraphController", &CHeroAnimGraphController::sTypeIndex},
    {"CInMatchAnalytics", &CInMatchAnalytics::sTypeIndex},
    {"CFlexHexChoiceClient", &CFlexHexChoiceClient::sTypeIndex},
    {"CPingPlaqueAttachment", &Kiv::Solvane::CPingPlaqueAttachment::sTypeIndex},
    {"CPlatformFamilyPlaqueIcon", &CPlatformFamilyPlaqueIcon::sTypeIndex},
    {"CRingIndicator", &Kiv::Solvane::CRingIndicator::sTypeIndex},
    {"CReticleIndicator", &Kiv::Solvane::CReticleIndicator::sTypeIndex},
    {"CFenActorRepDelegate", &CFenActorRepDelegate::sTypeIndex},
};

// The keys the senders' table names, for the actor's own recorder.
const uint32_t kSentKeys[] = {0x163803be, 0x156b0391, 0x4afa074c, 0x0d7402aa, 0x1d71043b,
                              0x7a1f097c, 0x78d9096b, 0x1e770461, 0x236c04bd, 0x3ced0663};

struct Watched {
    ScenarioTrace* mpTrace = nullptr;
    RecordingConnection* mpConnection = nullptr;
    size_t mPackets = 0;
    bool mbPhases = false;
};
Watched gWatched;

const char* classOf(const Component* component)
{
    const ComponentType* type = Component::typeOf(component);
    if (!type)
        return "?";
    if (type->mTypeIndex == CActor::sTypeIndex)
        return "the actor";
    for (const ClassRow& row : kClasses) {
        if (*row.mpTypeIndex == type->mTypeIndex)
            return row.mpName;
    }
    return "?";
}

void recordMessage(Component* component, uint32_t key, ...)
{
    gWatched.mpTrace->line("  %s %s got %08x", ScenarioWatch::phase(), classOf(component), key);
}

template <uint32_t Phase>
void recordPhase(Component* component)
{
    if (gWatched.mbPhases)
        gWatched.mpTrace->line("  phase %u %s", Phase, classOf(component));
}

// The fourteen classes' handlers of phases 3 to 6 and messages become
// recorders; the actor's type hears the senders' keys it does not handle.
void installRecorders(ScenarioTrace& trace)
{
    static const InstanceHandler kPhaseRecorders[kPhaseCount] = {
        nullptr, nullptr, nullptr, &recordPhase<3>, &recordPhase<4>, &recordPhase<5>, &recordPhase<6>};
    for (const ClassRow& row : kClasses) {
        ComponentType* type = getComponentType(*row.mpTypeIndex);
        if (!type) {
            trace.line("%s not registered", row.mpName);
            continue;
        }
        std::string line = row.mpName;
        char text[64];
        std::snprintf(text, sizeof text, " type %u", type->mTypeIndex);
        line += text;
        for (uint32_t phase = 3; phase < kPhaseCount; ++phase) {
            if (type->mInstanceHandlers[phase] || type->mBatchHandlers[phase]) {
                type->mInstanceHandlers[phase] = kPhaseRecorders[phase];
                type->mBatchHandlers[phase] = nullptr;
                std::snprintf(text, sizeof text, " phase %u", phase);
                line += text;
            }
        }
        for (uint32_t i = 0; i < type->mMessageHandlerCount && i < kMaxMessageHandlers; ++i) {
            type->mMessageHandlers[i].mpHandler = &recordMessage;
            std::snprintf(text, sizeof text, " %08x", type->mMessageHandlers[i].mHash);
            line += text;
        }
        trace.line("%s", line.c_str());
    }
    ComponentType* actorType = getComponentType(CActor::sTypeIndex);
    if (!actorType)
        return;
    for (uint32_t key : kSentKeys) {
        if (actorType->findMessageHandler(key) || actorType->mMessageHandlerCount >= kMaxMessageHandlers)
            continue;
        actorType->mMessageHandlers[actorType->mMessageHandlerCount++] = {key, &recordMessage};
    }
}

// Each packet the connection got since the last look.
void checkpoint()
{
    if (!gWatched.mpConnection)
        return;
    const std::vector<SentPacket> packets = gWatched.mpConnection->packets();
    for (size_t i = gWatched.mPackets; i < packets.size(); ++i) {
        const char* name = enginePacketName(packets[i].bytes);
        gWatched.mpTrace->line("  %s connection %d received %s: %s", ScenarioWatch::phase(),
                               int(gWatched.mpConnection->id()), name ? name : packets[i].name.c_str(),
                               hexPacked(packets[i].bytes).c_str());
    }
    gWatched.mPackets = packets.size();
}

TestActor actorNamed(const char* name)
{
    TestActor actor;
    actor.name = name;
    return actor;
}

// The ability the aim names.
constexpr const char* kAimedAbility = "RegistryStrike";

TestActor heroDefinition()
{
    TestActor actor = actorNamed("RegistryHero");
    actor.abilities = {TestAbility(kAimedAbility, "primary")};
    return actor;
}

struct RegistryScene {
    explicit RegistryScene(const SceneRole& role) : scene({heroDefinition(), actorNamed("Watcher")}, role)
    {
    }
    ActorScene scene;
    CActor* hero = nullptr;
    CActor* watcher = nullptr;

    // The hero and its fourteen children; the watcher the visibility
    // message names.
    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        hero = scene.spawnStandard("RegistryHero");
        watcher = scene.spawnStandard("Watcher", {3.0f, 0.0f, 0.0f});
        if (!hero || !watcher) {
            trace.line("spawn failed");
            return false;
        }
        trace.setName(hero, "hero");
        trace.setName(watcher, "watcher");
        trace.line("hero %012llx watcher %012llx", static_cast<unsigned long long>(getWorldId(hero)),
                   static_cast<unsigned long long>(getWorldId(watcher)));
        installRecorders(trace);
        Component* delegate = nullptr;
        for (const ClassRow& row : kClasses) {
            if (*row.mpTypeIndex == CInMatchAnalytics::sTypeIndex)
                continue;
            Component* made = createComponent(hero, *row.mpTypeIndex);
            if (!made)
                trace.line("no %s", row.mpName);
            if (*row.mpTypeIndex == CFenActorRepDelegate::sTypeIndex)
                delegate = made;
        }
        if (!delegate || !createComponent(delegate, CInMatchAnalytics::sTypeIndex))
            trace.line("no CInMatchAnalytics below the delegate");
        // The tree, depth first.
        std::function<void(Component*, int)> show = [&](Component* node, int depth) {
            for (Component* child = node->firstChild(); child; child = child->nextSibling()) {
                const char* name = classOf(child);
                if (std::string(name) != "?")
                    trace.line("%*s%s", 2 + 2 * depth, "", name);
                show(child, depth + 1);
            }
        };
        trace.line("the hero's tree, depth first (the fourteen only)");
        show(hero, 0);
        return true;
    }
};

// One action a frame, as the host runs them.
struct Step {
    const char* mpWhat;
    std::function<void(CActor* hero, CActor* watcher)> mRun;
};

std::vector<Step> steps()
{
    return {
        {"actor spawn (notify)",
         [](CActor* hero, CActor*) {
             ActionActorSpawn(ActorReference(hero), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                              ActionActorSpawn::kSpawnFlagNotify)
                 .execute(false);
         }},
        {"set team 2", [](CActor* hero, CActor*) { ActionSetTeam(ActorReference(hero), 2).execute(false); }},
        {"modify visibility of the watcher to the hero, visible",
         [](CActor* hero, CActor* watcher) {
             ActionModifyVisibility(ActorReference(hero), ActorReference(watcher), 1).execute(false);
         }},
        {"aim at 1 0 3",
         [](CActor* hero, CActor*) {
             ActionAimAt(ActorReference(hero), {1.0f, 0.0f, 3.0f}, Kiv::Base::hashFnv1a(kAimedAbility), 0)
                 .execute(false);
         }},
        {"aim cancel", [](CActor* hero, CActor*) { ActionAimCancel(ActorReference(hero)).execute(false); }},
        {"enter visibility volume",
         [](CActor* hero, CActor*) { ActionEnterVisibilityVolume(ActorReference(hero)).execute(false); }},
        {"leave visibility volume",
         [](CActor* hero, CActor*) { ActionLeaveVisibilityVolume(ActorReference(hero)).execute(false); }},
        {"hero ready", [](CActor* hero, CActor*) { ActionHeroReady(ActorReference(hero)).execute(false); }},
        {"actor die",
         [](CActor* hero, CActor*) {
             ActionActorDie(ActorReference(hero), ActorReference::fromGuid(0), 0, {0.0f, 0.0f, 1.0f}, 0.0f)
                 .execute(false);
         }},
    };
}

void stateLines(ScenarioTrace& trace, const char* heading, CActor* hero)
{
    trace.line("%s", heading);
    trace.line("  hero team %d dead %d", int(hero->getTeam()), (getWorldFlags(hero) & 0x800) ? 1 : 0);
}

} // namespace

void runClientRegistry(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        RegistryScene world(SceneRole{&registerScenarioProbe, hostOrClient(true)});
        RecordingConnection peer;
        peer.recordFramesOf(trace, "client-registry");
        ScenarioWatch watch(trace);
        watch.followClock(timebase);
        trace.line("setup: host with one remote peer, the hero's player");
        if (world.build(trace)) {
            peer.addGuestPeer(trace, getWorldId(world.hero));
            gWatched.mpConnection = &peer;
            ScenarioWatch::setCheckpoint(&checkpoint);
            // The phases of one frame, in type order.
            gWatched.mbPhases = true;
            watch.runFrame(world.scene, 1, kDelta);
            gWatched.mbPhases = false;
            uint32_t frame = 1;
            for (const Step& step : steps()) {
                trace.line("%s", step.mpWhat);
                step.mRun(world.hero, world.watcher);
                checkpoint();
                watch.runFrame(world.scene, ++frame, kDelta);
            }
            ActionQueue::flush();
            checkpoint();
            trace.line("peer received %zu packets", peer.count());
            stateLines(trace, "host state", world.hero);
        }
        ScenarioWatch::setCheckpoint(nullptr);
        trace.line("end");
    }
    gWatched = Watched{};
}

void replayClientRegistry(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gWatched = Watched{};
    gWatched.mpTrace = &trace;
    {
        RegistryScene world(SceneRole{&registerScenarioProbe, Kiv::Solvane::GameRole::kClient});
        becomeReplayClient();
        RecordingConnection own;
        ScenarioWatch watch(trace);
        trace.line("client world");
        if (world.build(trace)) {
            gWatched.mpConnection = &own;
            uint32_t frame = 0;
            own.feedWithHostClock(trace, frames, kDelta, [&] { watch.runFrame(world.scene, ++frame, kDelta); },
                                  [] {
                                      ActionQueue::flush();
                                      checkpoint();
                                  });
            ActionQueue::flush();
            checkpoint();
            trace.line("own connection received %zu packets", own.count());
            stateLines(trace, "client state", world.hero);
        }
    }
    gWatched = Watched{};
    PacketRouter::instance().unregisterAll();
}

} // namespace Kiv::Testing
