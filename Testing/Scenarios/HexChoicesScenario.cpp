// The hex run choices on a host with one remote peer, on the fake clock and
// the shipped data ("hex-choices"): Praxton (this machine's) takes hexes
// and the trace shows what each takes away: the power category hexes take up
// to two counts of their tag (never below 0); the disabling hexes apply
// their player-facing buffs; the attribute hexes hold their modifiers while
// they last (the move speed's floor of 1.0 keeps the slow from showing); the
// fire-strike payload spawns its locator in the level (the stage then gets a
// session and level, and the heroes become spawned, targetable combatants)
// and strikes once for 20 within 4.0 of it. Every packet the peer gets is traced in
// hex; the replay feeds the frames into the peer's client, which ends with
// the host's state and sends nothing.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/ToolsStage.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CSolvaneTagManager;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kDelta = 0.05f;

std::vector<std::string> hexNames()
{
    std::vector<std::string> names;
    for (const auto& record : Kiv::Solvane::RunChoices::links().mBuffs)
        if (std::string(record.mpName).rfind("Buff_Hex_", 0) == 0)
            names.push_back(record.mpName);
    names.push_back("Buff_PlayerFacing_DisableSpecial");
    names.push_back("Buff_PlayerFacing_DisableTool");
    return names;
}

struct HexRoom {
    HexRoom(ScenarioTrace& trace, bool host)
        : log(), world({bodilessActor("Hero")}, hexNames(), host),
          cast(trace)
    {
        Kiv::Solvane::RunChoices::linkDefinitions();
        if (!world.ready() || !loadShippedDefinitions(0))
            return;
        const CastSpot layout[] = {
            {"Hero", "Praxton", {0, 0, 0}, 1},
            {"Hero", "Kettlejaw", {0, 0, 9}, 1},
        };
        const auto dress = [](CActor* actor, const CastSpot&) {
            CAttributeSet* set = equipFighter(actor);
            if (set) {
                set->setBase(1, 100.0f);
                set->setBase(0, 100.0f);
            }
            createComponent(actor, CSolvaneTagManager::sTypeIndex);
            return set != nullptr;
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        ready = true;
    }
    ~HexRoom() { unmountShippedData(); }
    HexRoom(const HexRoom&) = delete;
    HexRoom& operator=(const HexRoom&) = delete;

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    void attributes(ScenarioTrace& trace)
    {
        CActor* actor = cast.find("Praxton");
        const auto* set = actor ? findChild<CAttributeSet>(actor) : nullptr;
        if (set)
            trace.line("  Praxton multi-hit %.3f, move speed %.3f, critical damage %.3f", double(set->getValue(38)),
                       double(set->getValue(2)), double(set->getValue(36)));
    }

    void tags(ScenarioTrace& trace)
    {
        const CSolvaneTagManager* tags = CSolvaneTagManager::findOn(cast.find("Praxton"));
        if (tags)
            trace.line("  Praxton tags: flame (2) %d, water (7) %d, metal (56) %d", tags->count(2), tags->count(7),
                       tags->count(56));
    }

    // Every actor within 12 of the origin, spawned or not: its place and
    // health (the heroes by name; -1 without attributes).
    void actorsAround(ScenarioTrace& trace)
    {
        ActorQuery query;
        query.setCircle({0.0f, 0.0f, 0.0f}, 12.0f);
        query.includeWithoutStateFlag17();
        query.setRequireStateFlag5(false);
        CActor* found[16] = {};
        const uint32_t count = collectActorsMatching(query, found, 16, nullptr);
        for (uint32_t i = 0; i < count; ++i) {
            CActor* actor = found[i];
            const auto* set = findChild<CAttributeSet>(actor);
            std::string name = "other actor";
            for (const char* hero : {"Praxton", "Kettlejaw"})
                if (cast.find(hero) == actor)
                    name = hero;
            trace.line("  %s at (%.2f, %.2f) health %.1f", name.c_str(), double(actor->getPosition().x),
                       double(actor->getPosition().z),
                       set ? double(set->getValue(Kiv::Solvane::kAttributeHealth)) : -1.0);
        }
    }

    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        log.clear();
    }

    LogCapture log;
    LifeCycleWorld world;
    TrackedCast cast;
    bool ready = false;
};

void applyFor(ScenarioTrace& trace, HexRoom& room, const char* hero, const char* buff, float duration)
{
    trace.line("  -- %s gains %s for %.1f s", hero, buff, double(duration));
    CActor* target = room.cast.find(hero);
    ActionApplyBuff action(ActorReference{target}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, duration, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
}

void runHexSteps(ScenarioTrace& trace, HexRoom& room)
{
    trace.line("the power category hexes take two counts of their tag, never below 0");
    if (auto* tags = CSolvaneTagManager::findOn(room.cast.find("Praxton"))) {
        tags->raise(2);
        tags->raise(7);
        tags->raise(7);
        tags->raise(7);
    }
    room.tags(trace);
    applyFor(trace, room, "Praxton", "Buff_Hex_009", -1.0f);
    applyFor(trace, room, "Praxton", "Buff_Hex_010", -1.0f);
    applyFor(trace, room, "Praxton", "Buff_Hex_014", -1.0f);
    room.frames(trace, 1);
    room.tags(trace);

    trace.line("the disabling hexes");
    applyFor(trace, room, "Praxton", "Buff_Hex_003", -1.0f);
    applyFor(trace, room, "Praxton", "Buff_Hex_004", -1.0f);
    room.frames(trace, 1);

    trace.line("the attribute hexes hold their modifiers while they last");
    room.attributes(trace);
    applyFor(trace, room, "Praxton", "Buff_Hex_018", 0.5f);
    applyFor(trace, room, "Praxton", "Buff_Hex_019", 0.5f);
    applyFor(trace, room, "Praxton", "Buff_Hex_020", 0.5f);
    room.frames(trace, 1);
    room.attributes(trace);
    room.frames(trace, 12);
    room.attributes(trace);

    trace.line("Buff_Hex_002's payload: a locator within 3 of the hero, one strike of 20.0 within 4.0 at 1.0 s");
    // The strike spawns its locator in the level, and selects spawned,
    // targetable actors.
    if (!Kiv::Solvane::Testing::ToolsStage::prepareWorld())
        trace.line("  no level");
    for (const char* hero : {"Praxton", "Kettlejaw"})
        Kiv::Solvane::Testing::ToolsStage::makeTargetable(room.cast.find(hero));
    room.actorsAround(trace);
    applyFor(trace, room, "Praxton", "Buff_Hex_002_Payload", 1.0f);
    room.frames(trace, 1);
    room.actorsAround(trace);
    room.frames(trace, 22);
    room.actorsAround(trace);
    room.traceLog(trace);
    Kiv::Solvane::Testing::ToolsStage::clearStage();
}

} // namespace

void runHexChoices(ScenarioTrace& trace)
{
    HexRoom room(trace, true);
    if (!room.ready) {
        trace.line("world not loaded");
        return;
    }
    ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    room.traceLog(trace);
    RecordingConnection connection;
    connection.recordFramesOf(trace, "hex-choices");
    traceReceivedPackets(trace, connection);
    PeerInfo peer;
    peer.mActor = getWorldId(room.cast.find("Kettlejaw"));
    PeerInfoManager::addPeer(connection.id(), peer);
    room.frames(trace, 1);
    trace.line("host world");
    runHexSteps(trace, room);
    room.traceLog(trace);
    trace.line("connection received %zu packets", connection.count());
    PeerInfoManager::removePeer(connection.id());
    trace.line("end");
}

void replayHexChoices(ScenarioTrace& trace, const std::string& recorded)
{
    {
        HexRoom room(trace, false);
        replayIntoRoom(trace, room, recorded, kDelta);
        room.attributes(trace);
        room.actorsAround(trace);
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
