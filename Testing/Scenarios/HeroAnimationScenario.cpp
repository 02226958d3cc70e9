// The hero animation graph controller on a host with one remote peer
// ("hero-animation"), on the fake clock at 60 fps with a fixed draw
// sequence: a hero on the floor with an authoritative movement controller,
// its animation graph built from the shipped hero animation definition
// (loaded into definition pool 0) over fixture clips as long as the shipped
// clips, and the controller beside it. The host announces the hero ready,
// walks it with a move order, aims its ability while it runs and cancels
// the aim, stops it, takes it into brush and out again, kills it, and the
// hero's own presentation asks for the respawn animation on each peer.
// Every frame prints the parameters the controller wrote, each machine's
// state, the playback speed and the hero's yaw. The replay feeds the
// recorded frames to a client world with the same hero on the host's
// clock: it reaches the same states and parameters and sends nothing. The
// hero is a guest's on the host, so that its aim goes out to the peer.
#include "Client/Components/CHeroAnimGraphController.h"
#include "Client/Components/HeroAnimGraph.h"
#include "Client/Components/HeroAnimTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionAimAt.h"
#include "KivGameplay/Common/Actions/ActionAimCancel.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionStopAt.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRasterizer/Animation/AnimStateMachine.h"
#include "Testing/AnimGraphFixture.h"
#include "Testing/ShippedData.h"
#include "Testing/SourceTree.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/MovableActor.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace Keys = Kiv::Solvane::HeroAnimGraph;

constexpr float kDelta = 1.0f / 60.0f;
constexpr uint32_t kFrames = 330;
constexpr uint32_t kReadyFrame = 5;
constexpr uint32_t kWalkFrame = 20;
constexpr uint32_t kAimFrame = 50;
constexpr uint32_t kAimCancelFrame = 80;
constexpr uint32_t kStopFrame = 110;
constexpr uint32_t kBrushInFrame = 140;
constexpr uint32_t kBrushOutFrame = 170;
constexpr uint32_t kDeathFrame = 200;
constexpr uint32_t kRespawnFrame = 240;
constexpr const char* kDefinition = "HeroAnimation";
constexpr const char* kDocument = "build://Definitions/HeroAnimation.def";
const NavAgentDefinition kAgent{kFloorMesh, {3.0f, 5.0f, 0.0f, 0.0f}, {0, 1, 0}, {}};

const char* const kMachines[] = {"TopLevelStates", "Movement", "Idle", "Run"};
const char* const kStates[] = {"START",     "FROM_RUN",  "IDLE",          "FROM_RUN_BRUSH", "BRUSH_IDLE",
                               "FROM_IDLE", "RUN",       "TURN_LEFT",     "TURN_RIGHT",     "TURN_BACK",
                               "FAST_TURN", "FROM_IDLE_BRUSH", "RUN_BRUSH", "SPAWN",        "MOVEMENT",
                               "SCRIPTED_ANIM", "DEAD"};
struct Parameter {
    const char* mpName;
    uint32_t mKey;
};
const Parameter kParameters[] = {{"moving", Keys::kMovingTime},     {"standing", Keys::kStandingTime},
                                 {"alive", Keys::kIsAlive},         {"speed", Keys::kMoveSpeed},
                                 {"actual", Keys::kActualSpeed},    {"move_offset", Keys::kMoveOffset},
                                 {"aim_offset", Keys::kAimOffset},  {"brush", Keys::kInBrush},
                                 {"weapon", Keys::kHoldingWeapon}, {"scripted", Keys::kPlayScriptedAnim}};

TestActor animatedHero()
{
    TestActor actor;
    actor.name = "HeroAnimationHero";
    actor.abilities = {TestAbility("Strike")};
    actor.navMesh = kFloorMesh;
    return actor;
}

// The shipped clip's length: its keys over its rate; 1 s when the source
// cannot be read.
float clipLength(const std::string& url)
{
    const std::string prefix = "build://";
    std::ifstream source(sourcePath("Data/" + url.substr(prefix.size())));
    float rate = 0.0f;
    float keys = 0.0f;
    for (std::string line; std::getline(source, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "rate")
            words >> rate;
        else if (word == "keys")
            words >> keys;
    }
    return rate > 0.0f && keys > 0.0f ? keys / rate : 1.0f;
}

std::string stateOf(CAnimGraph* graph, const char* machineName)
{
    auto* machine = static_cast<Kiv::Rasterizer::AnimStateMachineNode*>(graph->findNode(hashFnv1a(machineName)));
    if (!machine || machine->currentState() < 0)
        return "-";
    const uint32_t hash = machine->states()[size_t(machine->currentState())].mNameHash;
    for (const char* name : kStates)
        if (hashFnv1a(name) == hash)
            return name;
    return "?";
}

// The world of one side: the hero with its movement, graph and controller.
struct HeroWorld {
    explicit HeroWorld(ScenarioTrace& trace)
    {
        if (!mScene.loaded())
            return;
        if (!loadShippedDocumentsIntoWorld({kDocument})) {
            trace.line("the hero animation definition did not load");
            return;
        }
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const DefinitionPools* pools = getDefinitionPools();
        const void* record = pools ? pools->find(0, hashFnv1a(kDefinition), &type) : nullptr;
        if (!record || type != &Kiv::Solvane::gHeroAnimGraphTuningType.value) {
            trace.line("no hero animation record in pool 0");
            return;
        }
        mpRecord = static_cast<const Kiv::Solvane::HeroAnimGraphTuning*>(record);
        float seed = 0.0f;
        for (const AnimGraphClip* const* at = mpRecord->mAnimations; at && *at; ++at)
            mClips.addClip((*at)->mpClip, clipLength((*at)->mpClip), seed += 0.1f);
        mpHero = mScene.spawnStandard("HeroAnimationHero", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        if (!mpHero || !makeMovable(mpHero, &kAgent))
            return;
        // Move orders are taken from an actor that accepts them.
        changeWorldFlags(mpHero, 0x20000, true);
        trace.setName(mpHero, "hero");
        mpGraph = componentAs<CAnimGraph>(createComponent(mpHero, CAnimGraph::sTypeIndex));
        mpController =
            componentAs<CHeroAnimGraphController>(createComponent(mpHero, CHeroAnimGraphController::sTypeIndex));
        if (!mpGraph || !mpController)
            return;
        mpGraph->build(nullptr, reinterpret_cast<const AnimGraphTuning*>(mpRecord), hashFnv1a(kDefinition), 0);
        // As the decorator does.
        mpController->setGraph(mpGraph);
    }
    ~HeroWorld()
    {
        if (mpHero)
            freeComponent(mpHero->type(), mpHero);
        NavigationManager::destroy();
    }
    HeroWorld(const HeroWorld&) = delete;
    HeroWorld& operator=(const HeroWorld&) = delete;

    bool ready() const { return mpController != nullptr; }

    // One world frame and its line.
    void frame(ScenarioTrace& trace, uint32_t number)
    {
        if (number == kRespawnFrame) {
            // The hero's presentation asks for the respawn animation.
            trace.line("frame %u: the respawn animation is requested", number);
            sendToChildren(mpHero, CHeroAnimGraphController::kMsgAnimRequested, CHeroAnimGraphController::kRespawnKey,
                           0u, 1.0, 0u, 0u);
        }
        mScene.advance(kDelta);
        updateWorld();
        lateUpdateWorld();
        ActionQueue::flush();
        std::string line;
        char item[64];
        for (const Parameter& parameter : kParameters) {
            const float value = mpGraph->mPlayer.parameters().get(parameter.mKey, 0.0f);
            std::snprintf(item, sizeof item, " %s %.3f", parameter.mpName, double(value));
            line += item;
        }
        std::string states;
        for (const char* machine : kMachines)
            states += " " + stateOf(mpGraph, machine);
        const Vector3 forward = mpHero->getForward();
        const float yaw = std::atan2(forward.z, forward.x) * 180.0f / std::numbers::pi_v<float>;
        trace.line("frame %u:%s |%s | layer %.3f yaw %.2f", number, line.c_str(), states.c_str(),
                   double(mpGraph->mPlayer.speedScales()[0]), double(yaw));
    }

    ScopedTimebase mTimebase{1, 1, true};
    ScopedDrawSequence mDraws{{0x50000000, 0x10000000, 0x70000000, 0x30000000, 0x60000000}};
    AnimGraphFixture mClips{8};
    ActorScene mScene{{animatedHero()}, SceneRole{}};
    const Kiv::Solvane::HeroAnimGraphTuning* mpRecord = nullptr;
    CActor* mpHero = nullptr;
    CAnimGraph* mpGraph = nullptr;
    CHeroAnimGraphController* mpController = nullptr;
};

} // namespace

void runHeroAnimation(ScenarioTrace& trace)
{
    {
        HeroWorld world(trace);
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        CActor* hero = world.mpHero;
        // The hero is a guest's: aiming goes out to every other peer.
        RecordingConnection guest;
        guest.addGuestPeer(trace, getWorldId(hero));
        RecordingConnection peer;
        peer.recordFramesOf(trace, "hero-animation");
        peer.traceSentPackets(trace);
        const uint32_t strike = hashFnv1a("Strike");
        for (uint32_t number = 0; number < kFrames; ++number) {
            if (number == kReadyFrame) {
                trace.line("frame %u: the hero is ready", number);
                ActionHeroReady(hero).execute(false);
            } else if (number == kWalkFrame) {
                const bool taken =
                    requestMoveToPoint(hero, hero->getPosition(), {8.0f, 0.0f, 4.0f}, nextMoveSequence());
                trace.line("frame %u: walk toward (8, 4): %s", number, taken ? "taken" : "REFUSED");
            } else if (number == kAimFrame) {
                trace.line("frame %u: aim the strike toward (0, -6)", number);
                ActionAimAt(hero, {0.0f, 0.0f, -6.0f}, strike, 1).execute(false);
            } else if (number == kAimCancelFrame) {
                trace.line("frame %u: aim cancelled", number);
                ActionAimCancel(hero).execute(false);
            } else if (number == kStopFrame) {
                const Vector3 at = hero->getPosition();
                trace.line("frame %u: stop", number);
                ActionStopAt(hero, at, {at.x + 1.0f, at.y, at.z}, nextMoveSequence()).execute(false);
            } else if (number == kBrushInFrame) {
                trace.line("frame %u: into brush", number);
                ActionEnterVisibilityVolume(hero).execute(false);
            } else if (number == kBrushOutFrame) {
                trace.line("frame %u: out of brush", number);
                ActionLeaveVisibilityVolume(hero).execute(false);
            } else if (number == kDeathFrame) {
                trace.line("frame %u: the hero dies", number);
                ActionActorDie(hero, ActorReference(), 0, {0.0f, 0.0f, 1.0f}, 1.0f).execute(false);
            }
            world.frame(trace, number);
        }
        trace.line("the peer received %zu packets", peer.count());
    }
    PacketRouter::instance().unregisterAll();
}

void replayHeroAnimation(ScenarioTrace& trace, const std::string& frames)
{
    {
        HeroWorld world(trace);
        becomeReplayClient();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection own;
        own.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            trace.line("  the client sent %s", packet.name.c_str());
        });
        uint32_t number = 0;
        const bool timed = own.feedWithHostClock(
            trace, frames, kDelta, [&] { world.frame(trace, number++); }, [] { ActionQueue::flush(); });
        if (!timed)
            trace.line("the host's frame times are missing");
        while (number < kFrames)
            world.frame(trace, number++);
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    setClient(false);
}

} // namespace Kiv::Testing
