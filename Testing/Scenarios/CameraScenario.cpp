// The run flow's camera. First the couch co-op camera: "Rogue_CameraController"
// in three sessions (two local players on the authority, one local player,
// an online client) hears both heroes get ready; only the first session gets
// a "*CameraActor*", one, at the first hero's x and z at height 0. Then the
// Docks boss room on a host with one remote peer: "RogueTransitions" starts
// the transition in, whose camera intro raises the narrative lock before it
// hides the seven HUD elements and flies the camera. The peer's
// "PktCameraAnimate" is checked: its three bytes, its lengths and its
// inflated keyframes against the intro's table written out here (its zlib
// bytes, which follow the library's build, are not printed). The frames are
// printed in hex; the replay feeds them to a client, which gets the same
// keyframes as its camera request and sends nothing.
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueCamera.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Client/Camera/CameraRequests.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace G = Kiv::Gameplay;
using S::Testing::RogueFlowWorld;

constexpr uint32_t kCameraActor = Kiv::Base::hashFnv1a("*CameraActor*");
constexpr uint32_t kLockWatch = Kiv::Base::hashFnv1a("Test_CameraLockWatch");
constexpr uint16_t kCameraAnimateId = 107;
constexpr size_t kCameraAnimateHeader = 13;

// The intro's flight as its table gives it: three 80-byte keyframes (time,
// interpolation, position, distance, flags 0x12), everything else zero.
std::vector<uint8_t> introKeyframes()
{
    struct Row {
        float time;
        int32_t interpolation;
        float x, y, z, distance;
    };
    const Row rows[] = {{0.0f, 0, -623.28296f, 0.000031f, -133.227f, 220.0f},
                        {3.0f, 7, -624.5f, -4.61f, -85.7f, 35.0f},
                        {4.0f, 7, -624.5f, -4.61f, -85.7f, 35.0f}};
    std::vector<uint8_t> bytes(240, 0);
    for (size_t i = 0; i < 3; ++i) {
        uint8_t* at = bytes.data() + i * 80;
        std::memcpy(at, &rows[i].time, 4);
        std::memcpy(at + 8, &rows[i].interpolation, 4);
        std::memcpy(at + 24, &rows[i].x, 4);
        std::memcpy(at + 28, &rows[i].y, 4);
        std::memcpy(at + 32, &rows[i].z, 4);
        std::memcpy(at + 56, &rows[i].distance, 4);
        at[72] = 0x12;
    }
    return bytes;
}

std::vector<G::CActor*> cameraActors()
{
    std::vector<G::Component*> all(512);
    const uint32_t n = G::enumerateComponents(all.data(), 512, G::CActor::sTypeIndex, false);
    std::vector<G::CActor*> cameras;
    for (uint32_t i = 0; i < n; ++i)
        if (auto* actor = G::componentAs<G::CActor>(all[i]); actor && actor->mDefinitionId == kCameraActor)
            cameras.push_back(actor);
    return cameras;
}

std::string buffsOf(G::CActor* actor)
{
    std::string text;
    const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
    for (const G::CBuff* buff = set ? set->mpFirst : nullptr; buff; buff = buff->mpNext)
        if (buff->isActive())
            text += std::string(" ") + buff->getName();
    return text;
}

// The camera actor has no definition record here: a standard actor that can
// carry buffs, at the spawn's place, with the state a camera has (an actor
// of the world that nothing collides with).
G::Component* createCameraActor(const uint32_t*, const void* record)
{
    const auto* params = static_cast<const G::ActorSpawnParams*>(record);
    auto* actor = params ? G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr)) : nullptr;
    if (!actor)
        return nullptr;
    actor->mDefinitionId = params->mDefinitionId;
    actor->setTransformFromFacing(params->mPosition, params->mFacing);
    G::changeWorldFlags(actor, G::ActorQuery::kStateFlag5 | G::ActorStateFlags::Intangible, true);
    G::createComponent(actor, G::CBuffSet::sTypeIndex);
    return actor;
}

void couchCoop(ScenarioTrace& trace)
{
    struct Session {
        const char* name;
        int32_t localPlayers;
        bool authority;
    };
    const Session sessions[] = {
        {"couch co-op: two local players on the authority", 2, true},
        {"single player", 1, true},
        {"online client with two local players", 2, false},
    };
    for (const Session& session : sessions) {
        trace.line("%s", session.name);
        RogueFlowWorld flow("Sewers", 1);
        if (!flow.ready()) {
            trace.line("  world not ready");
            continue;
        }
        loadBuffDescriptors({{"Buff_CouchCoopCameraControl"}});
        G::foldBuffDefinitions();
        // Spawned actors join the session's level.
        if (G::CGameSession* live = flow.world().addSession())
            live->setLevel(G::CLevel::findLive());
        flow.world().mbAuthority = session.authority;
        if (G::ArchetypeRegistry* registry = G::getArchetypeRegistry())
            registry->registerFactory(0, &createCameraActor);
        G::CActor* heroes[2] = {flow.world().addPlayer(), flow.world().addPlayer()};
        if (!heroes[0] || !heroes[1]) {
            trace.line("  no heroes");
            continue;
        }
        const float places[2][3] = {{4.0f, 3.0f, -2.0f}, {-7.0f, 1.0f, 9.0f}};
        for (int i = 0; i < 2; ++i) {
            heroes[i]->mTransform.m[12] = places[i][0];
            heroes[i]->mTransform.m[13] = places[i][1];
            heroes[i]->mTransform.m[14] = places[i][2];
            if (i < session.localPlayers)
                G::ActorHelpers::setLocalPlayerActor(heroes[i], i, i);
        }
        trace.line("  local co-op authority: %s", S::SessionHelpers::isLocalCoopAuthority() ? "yes" : "no");
        flow.instantiate("Rogue_CameraController");
        for (int i = 0; i < 2; ++i) {
            trace.line("  hero %d ready at (%.1f, %.1f, %.1f)", i + 1, places[i][0], places[i][1], places[i][2]);
            Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, heroes[i]);
            flow.frame(0.05f);
            G::ActionQueue::flush();
        }
        const std::vector<G::CActor*> cameras = cameraActors();
        trace.line("  camera actors: %zu", cameras.size());
        for (G::CActor* camera : cameras) {
            const Kiv::Math::Vector3 at = camera->getPosition();
            trace.line("    *CameraActor* at (%.1f, %.1f, %.1f), buffs:%s", at.x, at.y, at.z, buffsOf(camera).c_str());
        }
        G::ActorHelpers::clearLocalPlayers();
    }
}

// What the intro did, in order.
std::vector<std::string>& seen()
{
    static std::vector<std::string> lines;
    return lines;
}

uint32_t noteLock(G::LevelLogicRunContext&, int32_t)
{
    seen().push_back("narrative lock");
    return 1;
}

void buildLockWatch(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    if (auto* node =
            G::createCallback<G::LevelLogicCallback_Custom>(logic, S::NarrativeControl::RogueEvent_OnNarrativeLock)) {
        G::CallbackParams params;
        params.setCallback(&noteLock, 0);
        node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

struct HudWatch {
    HudWatch() { Kiv::Base::gGameEventBus.subscribe(this, S::kEventHudElementVisibility, &on); }
    ~HudWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    HudWatch(const HudWatch&) = delete;
    HudWatch& operator=(const HudWatch&) = delete;
    static void on(void*, int32_t element, bool visible)
    {
        seen().push_back(std::string(visible ? "show HUD " : "hide HUD ") + std::to_string(element));
    }
};

// The header and the inflated keyframes of a "PktCameraAnimate".
void checkAnimate(ScenarioTrace& trace, const std::vector<uint8_t>& packet)
{
    if (packet.size() < kCameraAnimateHeader) {
        trace.line("  PktCameraAnimate too short: %zu bytes", packet.size());
        return;
    }
    const uint32_t compressed = Kiv::Base::readU32(packet.data() + 5);
    const uint32_t inflated = Kiv::Base::readU32(packet.data() + 9);
    trace.line("  PktCameraAnimate: id %u, bytes %d %d %u, compressed length %s the packet, %u inflated",
               unsigned(Kiv::Base::readU16(packet.data())), int(int8_t(packet[2])), int(int8_t(packet[3])),
               unsigned(packet[4]), compressed == packet.size() - kCameraAnimateHeader ? "fits" : "DOES NOT FIT",
               inflated);
    std::vector<uint8_t> keyframes(inflated);
    uint32_t length = inflated;
    const bool ok = compressed == packet.size() - kCameraAnimateHeader &&
                    Kiv::Base::zUncompress(keyframes.data(), length, packet.data() + kCameraAnimateHeader, compressed);
    keyframes.resize(ok ? length : 0);
    trace.line("  keyframes %s the intro's table (%zu bytes inflated)",
               keyframes == introKeyframes() ? "match" : "DIFFER from", keyframes.size());
    trace.line("  keyframes: %s", hexPacked(keyframes).c_str());
}

void bossRoomIntro(ScenarioTrace& trace)
{
    trace.line("Docks boss room on a host with one remote peer");
    RogueFlowWorld flow("Docks", 2);
    if (!flow.ready()) {
        trace.line("  world not ready");
        return;
    }
    G::LevelLogicDefinitionRegistry::registerDefinition(kLockWatch, &buildLockWatch);
    flow.at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(1, 3), RogueFlowWorld::room(2, 6)}, 2);
    G::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "camera");
    flow.instantiate("Test_CameraLockWatch");
    flow.instantiate("RogueTransitions");
    seen().clear();
    {
        HudWatch hud;
        trace.line("  raise RogueEvent_OnRoomTransitionInStart");
        flow.raiseOnAll(S::RoomEvents::RogueEvent_OnRoomTransitionInStart);
        for (int frame = 0; frame < 4; ++frame) {
            flow.frame(0.05f);
            G::ActionQueue::flush();
        }
    }
    for (const std::string& line : seen())
        trace.line("  %s", line.c_str());
    // The camera animation's compressed bytes and their length depend on the
    // zlib build: its header is printed up to the lengths, then checked.
    const std::vector<SentPacket> packets = peer.packets();
    for (const SentPacket& packet : packets) {
        const char* name = enginePacketName(packet.bytes);
        const bool animate = packet.bytes.size() >= kCameraAnimateHeader &&
                             Kiv::Base::readU16(packet.bytes.data()) == kCameraAnimateId;
        const std::vector<uint8_t> shown(packet.bytes.begin(),
                                         animate ? packet.bytes.begin() + 5 : packet.bytes.end());
        trace.line("  sent %s: %s%s", name ? name : packet.name.c_str(), hexPacked(shown).c_str(),
                   animate ? " (lengths and zlib data follow)" : "");
        if (animate)
            checkAnimate(trace, packet.bytes);
    }
    trace.line("  peer received %zu packets", peer.count());
    G::CameraRequests::takeAll();
    G::setServer(false);
}

} // namespace

void runCamera(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    couchCoop(trace);
    bossRoomIntro(trace);
}

void replayCamera(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        // A client world: its start registers the client's packets, the
        // camera's among them.
        RogueFlowWorld flow("Docks", 2, S::GameRole::kClient);
        if (!flow.ready()) {
            trace.line("world not ready");
            return;
        }
        becomeReplayClient();
        G::CameraRequests::takeAll();
        RecordingConnection own;
        own.takeStateAtClose(trace);
        trace.line("client world");
        // The frames' sizes follow the zlib build: the feed's own lines stay
        // out of the trace.
        ScenarioTrace feedLines;
        G::setNetworkedSession(true);
        own.feed(feedLines, frames, [] { G::ActionQueue::flush(); });
        G::setNetworkedSession(false);
        trace.line("fed %zu frames", feedLines.lines().size());
        for (const G::CameraRequest& request : G::CameraRequests::takeAll()) {
            if (request.mKind != G::CameraRequest::Kind::Animate)
                continue;
            trace.line("client camera animation: %d %d, %zu keyframe bytes, %s the intro's table", int(request.mFirst),
                       int(request.mSecond), request.mKeyframes.size(),
                       request.mKeyframes == introKeyframes() ? "matching" : "DIFFERING from");
        }
        trace.line("own connection received %zu packets", own.count());
    }
    G::PacketRouter::instance().unregisterAll();
    G::setClient(false);
}

} // namespace Kiv::Testing
