// Room exits on a host with one remote peer: two heroes and a hard portal
// (type 3) whose exit locator stands at (12, 0, -7). One hero steps into the
// portal, the exit logic counts ten seconds down, a narrative pause holds the
// count for a second, and at the end the portal sends the heroes on with
// their transition buffs. Every frame of 0.1 s writes the exit variables that
// changed, the heroes' buffs and the peer's frames in hex. The replay feeds
// the frames to a client world with the same actors, which ends with the
// same registered variables and buffs and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/LevelLogic/PortalActor.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Behaviors/LevelLogic/RoomExitCountdown.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace P = Kiv::Solvane::RoguePortals;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kStep = 0.1f;

const std::vector<std::string> kBuffs = {
    "Buff_Vonnel", "Buff_Rogue_Portal_Exit", "Buff_Rogue_Portal_Logic_RoomExit", "Buff_Rogue_Portal_Logic_Marker",
    "Buff_Rogue_Portal_PreventPortalUsage", "Buff_Rogue_Portal_QueueTeleport",
    "Buff_Rogue_Portal_Logic_ReadyToMove_Applicator", "Buff_Rogue_Portal_Logic_ReadyToMove_Marker",
    "Buff_Rogue_Portal_ActorTeleported", "Buff_HideHeroIndicator", "Buff_PortalType_Hard", "Buff_Radar_GauntletPortal",
    "Buff_Radar_ShimmeringPortal", "Buff_PointToBestower", "Buff_QueueRoomTransitionAbility",
    "Buff_QueueRoomTransitionAbilityAnimationMarker", "Buff_RoguePortal_TookGauntletPortal",
    "Buff_RoguePortal_TookShimmeringPortal", "Buff_RoguePortal_ExitingBreakRoom"};

Kiv::Testing::TestActor plain(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

struct Variable {
    const char* mpName;
    uint32_t mKey;
};
// Registered: their writes reach the peer.
const Variable kRegistered[] = {
    {"PortalType", S::kScriptVar_Transitions_PortalType},
    {"IsHardPortal", S::kScriptVar_Transitions_IsHardPortal},
    {"AnimType", S::kScriptVar_Transitions_AnimType},
    {"MoveToNextRoom", S::kScriptVar_Transitions_MoveToNextRoom},
    {"ExitLogicActive", S::kScriptVar_Transitions_ExitLogicActive},
    {"PlayersNearExit", S::kScriptVar_Transitions_PlayersNearExit},
    {"ExitTimerCount", S::kScriptVar_Transitions_ExitTimerCount},
    {"LatestPortalType", S::kScriptVar_Transitions_LatestProximitiedPortalType},
    {"PendingChallenge", S::kRogueVar_PortalChallengeActivated},
};

constexpr int32_t kAbsent = -12345;

int32_t levelInt(uint32_t key)
{
    Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::CLevel::findLiveMemory();
    const void* value = memory ? memory->find(key, false) : nullptr;
    int32_t out = kAbsent;
    if (value)
        std::memcpy(&out, value, sizeof out);
    return out;
}

void setLevelInt(uint32_t key, int32_t value)
{
    Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::CLevel::findLiveMemory();
    void* slot = memory ? memory->find(key, true) : nullptr;
    if (slot)
        std::memcpy(slot, &value, sizeof value);
}

std::string valueText(uint32_t key)
{
    const int32_t value = levelInt(key);
    return value == kAbsent ? std::string("-") : std::to_string(value);
}

std::string buffsOf(CActor* actor)
{
    std::string text;
    const Kiv::Gameplay::CBuffSet* set = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor) : nullptr;
    for (const Kiv::Gameplay::CBuff* buff = set ? set->mpFirst : nullptr; buff; buff = buff->mpNext)
        if (buff->isActive())
            text += std::string(" ") + buff->getName();
    return text;
}

// The two heroes and the portal, spawned in one order on host and client so
// their ids match.
struct Cast {
    CActor* mpHeroes[2] = {nullptr, nullptr};
    CActor* mpPortal = nullptr;
    bool ready() const { return mpHeroes[0] && mpHeroes[1] && mpPortal; }
};

Cast castOf(LifeCycleWorld& world)
{
    Cast cast;
    cast.mpHeroes[0] = world.spawn("Hero", {10.5f, 0.0f, 0.0f});
    cast.mpHeroes[1] = world.spawn("Hero", {-20.0f, 0.0f, 0.0f});
    cast.mpPortal = world.spawn("Portal", {10.0f, 0.0f, 0.0f}, 0);
    for (CActor* actor : {cast.mpHeroes[0], cast.mpHeroes[1], cast.mpPortal})
        if (actor)
            Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
    return cast;
}

Kiv::Gameplay::Component* levelOf()
{
    Kiv::Gameplay::Component* level = Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr);
    Kiv::Gameplay::LevelLogicDefinitionRegistry::registerAll();
    return level;
}

void startLogic(Kiv::Gameplay::Component* level, const char* definition)
{
    using namespace Kiv::Gameplay;
    auto* logic = componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex));
    if (logic)
        logic->start(nullptr, Kiv::Base::hashFnv1a(definition));
}

class Recorder {
public:
    Recorder(ScenarioTrace& trace, const Cast& cast, const RecordingConnection* peer)
        : mTrace(trace), mCast(cast), mpPeer(peer)
    {
        for (std::string& value : mValues)
            value = "-";
    }
    void frame(const std::string& heading)
    {
        std::string line;
        for (size_t i = 0; i < std::size(kRegistered); ++i) {
            const std::string value = valueText(kRegistered[i].mKey);
            if (value != mValues[i])
                line += std::string(" ") + kRegistered[i].mpName + "=" + value;
            mValues[i] = value;
        }
        std::vector<std::string> lines;
        if (!line.empty())
            lines.push_back("  variables:" + line);
        CActor* const actors[3] = {mCast.mpHeroes[0], mCast.mpHeroes[1], mCast.mpPortal};
        const char* const names[3] = {"hero 1", "hero 2", "portal"};
        for (int i = 0; i < 3; ++i) {
            const std::string buffs = buffsOf(actors[i]);
            if (buffs != mBuffs[i])
                lines.push_back(std::string("  ") + names[i] + " buffs:" + buffs);
            mBuffs[i] = buffs;
        }
        if (mpPeer) {
            const std::vector<SentPacket> packets = mpPeer->packets();
            for (; mPackets < packets.size(); ++mPackets) {
                const char* name = enginePacketName(packets[mPackets].bytes);
                lines.push_back(std::string("  sent ") + (name ? name : packets[mPackets].name.c_str()) + ": " +
                                hexPacked(packets[mPackets].bytes));
            }
        }
        if (lines.empty())
            return;
        mTrace.line("%s", heading.c_str());
        for (const std::string& text : lines)
            mTrace.line("%s", text.c_str());
    }

private:
    ScenarioTrace& mTrace;
    const Cast& mCast;
    const RecordingConnection* mpPeer;
    std::string mValues[std::size(kRegistered)];
    std::string mBuffs[3];
    size_t mPackets = 0;
};

void writeEnd(ScenarioTrace& trace, const Cast& cast)
{
    for (const Variable& variable : kRegistered)
        trace.line("  %s %s", variable.mpName, valueText(variable.mKey).c_str());
    for (int i = 0; i < 2; ++i)
        trace.line("  hero %d buffs:%s", i + 1, buffsOf(cast.mpHeroes[i]).c_str());
}

} // namespace

void runPortals(ScenarioTrace& trace)
{
    LifeCycleWorld world({plain("Hero"), plain("Portal")}, kBuffs);
    Kiv::Gameplay::Component* level = levelOf();
    const Cast cast = castOf(world);
    if (!world.ready() || !level || !cast.ready()) {
        trace.line("world not ready");
        return;
    }
    RecordingConnection peer;
    peer.recordFramesOf(trace, "portals");
    Recorder recorder(trace, cast, &peer);
    setLevelInt(P::kRogueVar_PortalsReady, 1);
    setLevelInt(S::RogueVar_CurrentPlayerCount, 2);
    for (CActor* hero : cast.mpHeroes)
        world.apply(hero, "Buff_Vonnel");
    // The second hero stays away; the first is kept out for half a second.
    world.apply(cast.mpHeroes[0], "Buff_Rogue_Portal_PreventPortalUsage", 0.45f);
    startLogic(level, "Rogue_Portal_Exit_Logic");
    trace.line("a hard portal at (10, 0, 0), its exit at (12, 0, -7)");
    Kiv::Gameplay::ActionApplyBuff apply(Kiv::Gameplay::ActorReference{cast.mpPortal},
                                         Kiv::Gameplay::ActorReference{cast.mpPortal}, P::kBuffPortalExit, 0, 0, 0, 0,
                                         -1.0f, 1, 12.0f, -7.0f, 0.0f, 3, 0);
    apply.execute(false);
    for (int frame = 1; frame <= 120; ++frame) {
        if (frame == 40) {
            trace.line("a narrative pause for 1 s");
            setLevelInt(P::kRogueVar_NarrativePaused, 1);
        }
        if (frame == 50) {
            trace.line("the pause ends");
            setLevelInt(P::kRogueVar_NarrativePaused, 0);
        }
        world.frame(kStep);
        recorder.frame("frame " + std::to_string(frame) + ":");
    }
    if (CActor* hero = cast.mpHeroes[0]) {
        const Kiv::Gameplay::CBuff* teleport = LifeCycleWorld::buffOf(hero, "Buff_Rogue_Portal_QueueTeleport");
        trace.line("hero 1 teleport target %s", teleport ? "kept past its end" : "gone after its 0.2 s");
    }
    trace.line("host end");
    writeEnd(trace, cast);
    trace.line("peer received %zu packets", peer.count());
}

void replayPortals(ScenarioTrace& trace, const std::string& frames)
{
    {
        LifeCycleWorld world({plain("Hero"), plain("Portal")}, kBuffs, false);
        becomeReplayClient();
        // A networked peer that simulates none of the host's actors: it shows
        // what it is sent and sends nothing back.
        Kiv::Gameplay::setNetworkedSession(true);
        S::registerGamePackets();
        Kiv::Gameplay::Component* level = levelOf();
        const Cast cast = castOf(world);
        if (!world.ready() || !level || !cast.ready()) {
            trace.line("world not ready");
            Kiv::Gameplay::PacketRouter::instance().unregisterAll();
            Kiv::Gameplay::setNetworkedSession(false);
            Kiv::Gameplay::setClient(false);
            return;
        }
        RecordingConnection own;
        trace.line("client world");
        own.feed(trace, frames, [] { Kiv::Gameplay::ActionQueue::flush(); });
        trace.line("client end");
        writeEnd(trace, cast);
        trace.line("own connection received %zu packets", own.count());
        for (const SentPacket& packet : own.packets()) {
            const char* name = enginePacketName(packet.bytes);
            trace.line("  %s: %s", name ? name : packet.name.c_str(), hexPacked(packet.bytes).c_str());
        }
    }
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setNetworkedSession(false);
    Kiv::Gameplay::setClient(false);
}

} // namespace Kiv::Testing
