// The arena: a host runs one arena challenge from the selection holder to
// its successful end, with the C library generator seeded and the arena's
// records in memory. The trace shows the stage list, every draw, the level
// logics started in order, the stage-index variable's writes, the analytics
// events and every packet to the one remote peer (the three analytics
// packets compared with their layouts). Its frames replay in a client world,
// which raises the same analytics events.
#include "Client/App/GamePackets.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyLevelScript.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ArenaSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::BehaviorMemory;

using Bytes = std::vector<uint8_t>;

// One id ties the run together: buildDesign registers it, runArena selects it and the expected
// packets are built from it, so a new value here carries through to the layout checks too.
constexpr uint32_t kChallenge = 4242;
// Goes to std::srand just before the selection is made, so repeated runs on the same C library
// draw alike; another seed changes the draws and with them the trace.
constexpr unsigned kSeed = 20261217;
// Indexed by the number of the stage type, so the order must follow the enum. Index 6, "Complete",
// is the type that ends the loop in runArena.
const char* const kTypeNames[] = {"None", "Shop", "Combat", "Miniboss", "Boss", "PreferredCombat", "Complete"};

// The draw hook and the event handlers reach the trace through this pointer and do not test it. It
// must be set before they are registered and cleared after they are removed, as both runs do.
ScenarioTrace* gpTrace = nullptr;
// Its address identifies the subscriber, so one unsubscribeAll call drops all four subscriptions;
// the value is not read.
int gSubscriber = 0;

// The cast to unsigned turns a negative value into a large one, so a single comparison sends
// anything outside the table to "?". The 7 must stay the length of kTypeNames.
const char* typeName(ArenaStageType type)
{
    const auto index = static_cast<uint32_t>(type);
    return index < 7 ? kTypeNames[index] : "?";
}

// Writes the low byte first: 4242 is 0x1092, so at width 4 the bytes are 92 10 00 00. Indexing
// does not grow the vector, so the caller must have sized it to at least at + width.
void putLittle(Bytes& bytes, size_t at, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Copies no terminator: the vector starts zero-filled, and the bytes left over end and pad the
// text. The text must fit in the room behind its offset.
void putText(Bytes& bytes, size_t at, const std::string& text) { std::memcpy(bytes.data() + at, text.data(), text.size()); }

// The analytics packets as their layouts lay them out.
Bytes gameStartBytes(uint32_t challenge)
{
    // Two bytes of packet id and four of challenge.
    Bytes bytes(6);
    putLittle(bytes, 0, 233, 2);
    putLittle(bytes, 2, challenge, 4);
    return bytes;
}

Bytes stageStartBytes(uint32_t challenge, uint32_t stage, uint32_t level, const std::string& room)
{
    // The id and three 32-bit numbers take 2 + 4 + 4 + 4 = 14 bytes, which leaves 64 for the room
    // name from offset 14.
    Bytes bytes(78);
    putLittle(bytes, 0, 234, 2);
    putLittle(bytes, 2, challenge, 4);
    putLittle(bytes, 6, stage, 4);
    putLittle(bytes, 10, level, 4);
    putText(bytes, 14, room);
    return bytes;
}

Bytes gameEndBytes(uint32_t challenge, uint8_t players, const std::string& result)
{
    // The id, the challenge and one byte of player count take 7 bytes, which leaves 32 for the
    // result text from offset 7.
    Bytes bytes(39);
    putLittle(bytes, 0, 235, 2);
    putLittle(bytes, 2, challenge, 4);
    bytes[6] = players;
    putText(bytes, 7, result);
    return bytes;
}

void onDraw(int draw) { gpTrace->line("  draw %d", draw); }

void onLevelVariable(void*, BehaviorMemory* table, uint32_t key)
{
    // The event comes for other level variables as well, so anything but the stage index is
    // dropped, as is a call without a table.
    if (key != kScriptVar_Arena_StageIndex || !table)
        return;
    // Stays 0 when the table has no entry for the key, so a missing variable is traced as 0.
    int32_t value = 0;
    if (const void* stored = table->find(key, false))
        std::memcpy(&value, stored, sizeof value);
    gpTrace->line("  kScriptVar_Arena_StageIndex = %d", value);
}

void onGameStart(void*, uint32_t challenge) { gpTrace->line("  event gameEvent_ArenaGameStart %u", challenge); }

void onStageStart(void*, uint32_t challenge, uint32_t stage, const char* room, uint32_t level)
{
    gpTrace->line("  event gameEvent_ArenaStageStart %u stage %u room \"%s\" level %u", challenge, stage, room, level);
}

void onGameEnd(void*, uint32_t challenge, int32_t players, const char* result)
{
    gpTrace->line("  event gameEvent_ArenaGameEnd %u players %d \"%s\"", challenge, players, result);
}

// Host run and client replay share these subscriptions, so their event lines have the same wording
// and can be compared. Each caller has to undo them with unsubscribeAll before it clears gpTrace.
void subscribeEvents()
{
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&gSubscriber, Kiv::Gameplay::kEventOnModifyLevelScriptVar, &onLevelVariable);
    bus.subscribe(&gSubscriber, kEventArenaGameStart, &onGameStart);
    bus.subscribe(&gSubscriber, kEventArenaStageStart, &onStageStart);
    bus.subscribe(&gSubscriber, kEventArenaGameEnd, &onGameEnd);
}

// The arena's rooms, encounters and one challenge: segments of six stages
// with two shops, a miniboss and a boss; random preferred combats.
void buildDesign(ArenaDesign& design)
{
    // runArena names these same three wall buffs to the logic log, so the two lists have to be
    // kept in step.
    design.blocker("Blocker_Gate", {"Buff_Wall_Thorns", "Buff_Wall_Stone", "Buff_Wall_Fire"}, "Locator_Gate");
    design.blocker("Blocker_Side", {"Buff_Wall_Stone"}, "Locator_Side");
    for (const char* shop : {"Shop_Market", "Shop_Bazaar"})
        design.room(shop, std::string(shop) + "_Portal", {}, {});
    design.room("Combat_Docks", "Combat_Docks_Portal", {"Blocker_Gate"}, {"Docks_Spawn_A", "Docks_Spawn_B"});
    design.room("Combat_Alley", "Combat_Alley_Portal", {"Blocker_Side", "Blocker_Gate"}, {"Alley_Spawn"});
    design.room("Special_Pit", "Special_Pit_Portal", {}, {"Pit_Spawn"});
    // The second name is the level logic of the encounter. encounterLogics repeats the four, so a
    // new encounter needs an entry there as well.
    design.encounter("Enc_Rats", "Encounter_Rats", 1.0f, 1.0f, 1.0f);
    design.encounter("Enc_Crows", "Encounter_Crows", 1.2f, 1.1f, 1.0f);
    design.encounter("Enc_Brute", "Encounter_Brute", 1.5f, 1.0f, 1.25f);
    design.encounter("Enc_King", "Encounter_King", 2.0f, 1.0f, 1.5f);

    ArenaRoomSetDesc set;
    set.shops = {"Shop_Market", "Shop_Bazaar"};
    set.combats = {"Combat_Docks", "Combat_Alley"};
    set.specials = {"Special_Pit"};
    set.config = {7, 2, 1, 0, 1, 1, 0, 1, 2, false};
    const float scaling[9] = {1.0f, 1.0f, 1.0f, 0.05f, 0.25f, 0.1f, 1.2f, 2.0f, 1.5f};
    // Copies all nine factors, so set.scaling must have room for nine.
    std::copy(std::begin(scaling), std::end(scaling), set.scaling);
    // Each entry pairs an encounter with room names: Enc_Rats lists both combat rooms here,
    // Enc_Crows the alley alone, and in the next pool Enc_Rats lists none.
    set.pools[0] = {1, {{"Enc_Rats", {"Combat_Docks", "Combat_Alley"}}, {"Enc_Crows", {"Combat_Alley"}}}};
    set.pools[1] = {0, {{"Enc_Rats", {}}}};
    set.pools[2] = {0, {{"Enc_Brute", {"Special_Pit"}}}};
    set.pools[3] = {0, {{"Enc_King", {"Special_Pit"}}}};
    design.roomSet("RoomSet_Arena", set);
    // The challenge reaches the rest by name: it names the room set, the set names rooms and
    // encounters, and the combat rooms name their blockers. A renamed piece must be renamed
    // wherever it is listed.
    design.challenge(kChallenge, {"RoomSet_Arena"}, "Rules_Arena");
}

std::vector<std::string> encounterLogics() { return {"Encounter_Rats", "Encounter_Crows", "Encounter_Brute", "Encounter_King"}; }

void traceStages(ScenarioTrace& trace, const CArenaManager& arena)
{
    trace.line("stages %u", arena.mStages.count());
    for (uint32_t i = 0; i < arena.mStages.count(); ++i) {
        const ArenaStage& stage = arena.mStages[i];
        trace.line("  %u %s room \"%s\" encounter \"%s\" x %.2f %.2f %.2f", i, typeName(stage.mType),
                   stage.mRoomName.c_str(), stage.mEncounterName.c_str(), double(stage.mMovementSpeed),
                   double(stage.mHealth), double(stage.mDamage));
    }
}

// Index of the first packet not yet traced. A new run has a new peer with an empty record, so
// runArena sets it back to 0; otherwise the first packets of a second run would be skipped.
size_t gSeen = 0;

// The level logics started and the packets sent since the last call; an
// analytics packet is compared with its layout.
void traceEffects(ScenarioTrace& trace, ArenaLogicLog& log, const RecordingConnection& peer, uint32_t players)
{
    for (const std::string& start : log.take())
        trace.line("  logic %s", start.c_str());
    const std::vector<SentPacket> packets = peer.packets();
    // The expected stage-start packet is built from the manager's state now, not from its state at
    // sending. traceEffects therefore has to follow each step before the next one moves the stage
    // index.
    const CArenaManager* arena = findArenaManager();
    for (size_t i = gSeen; i < packets.size(); ++i) {
        const SentPacket& packet = packets[i];
        trace.line("  sent %s: %s", packet.name.c_str(), Kiv::Testing::hexPacked(packet.bytes).c_str());
        // The first two bytes are the id, low byte first: EA 00 gives 234. A packet shorter than
        // that gets 0, which matches none of the three layouts.
        const uint32_t id = packet.bytes.size() >= 2 ? uint32_t(packet.bytes[0] | packet.bytes[1] << 8) : 0;
        Bytes expected;
        if (id == 233)
            expected = gameStartBytes(kChallenge);
        else if (id == 234 && arena)
            expected = stageStartBytes(kChallenge, arena->mCurrentStageIndex, 0, arena->mCurrentStage.mRoomName);
        else if (id == 235)
            expected = gameEndBytes(kChallenge, uint8_t(players), "success");
        // Empty means that no layout applies, so the packet is traced in hex without a verdict.
        if (!expected.empty())
            trace.line("  %s its layout", packet.bytes == expected ? "matches" : "DIFFERS FROM");
    }
    gSeen = packets.size();
}

void traceState(ScenarioTrace& trace, const CArenaManager& arena)
{
    trace.line("  index %u %s entry %08x respawn %08x portal %08x spawn %08x bounds %08x portal type %u",
               arena.mCurrentStageIndex, typeName(arena.mCurrentStage.mType), arena.getEntryLocator(),
               arena.getRespawnLocator(), arena.getPortalLocator(), arena.getSpawnLocator(), arena.getBoundsName(),
               arena.getPortalType());
    trace.line("  entered %u modifiers %.4f %.4f %.4f", arena.getStagesEntered(),
               double(arena.getMovementSpeedModifier()), double(arena.getHealthModifier()),
               double(arena.getDamageModifier()));
}

} // namespace

void runArena(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    gSeen = 0;
    registerStartupTypes();
    {
        // The block destroys the world, the peer and the log before the server role is dropped and
        // gpTrace is cleared.
        Kiv::Solvane::Testing::DesignWorld world;
        Kiv::Gameplay::setServer(true);
        RecordingConnection peer;
        peer.recordFramesOf(trace, "arena");
        ArenaLogicLog log(encounterLogics());
        ArenaDesign design;
        buildDesign(design);
        for (const char* buff : {"Buff_Wall_Thorns", "Buff_Wall_Stone", "Buff_Wall_Fire"})
            log.nameBuff(buff);
        trace.line("setup");
        world.addLevel();
        CArenaManager* arena = world.addArena();
        world.addPlayer();
        // Must equal the number of addPlayer calls, since it becomes the player byte of the
        // expected game-end packet.
        const uint32_t players = 1;
        // The design loads after the first two tests have passed. When the line below reads
        // "ready" and "made", it was load() that returned false.
        if (!world.ready() || !arena || !design.load()) {
            trace.line("no arena (world %s, manager %s)", world.ready() ? "ready" : "missing", arena ? "made" : "missing");
        } else {
            subscribeEvents();
            GameRandom::setDrawLog(&onDraw);
            std::srand(kSeed);
            ArenaChallengeSelection::create();
            ArenaChallengeSelection::select(kChallenge);

            trace.line("start from the selection");
            arena->startFromSelection();
            traceEffects(trace, log, peer, players);
            traceStages(trace, *arena);
            traceState(trace, *arena);

            // The limit of 16 rounds ends the run even if the Complete stage is never reached.
            for (uint32_t round = 0; round < 16 && !arena->isCurrentStageOfType(6); ++round) {
                trace.line("stage %u: room transition", arena->mCurrentStageIndex);
                arena->onRoomTransitionStart();
                traceEffects(trace, log, peer, players);
                trace.line("stage %u: enter", arena->mCurrentStageIndex);
                arena->enterCurrentStage();
                traceEffects(trace, log, peer, players);
                traceState(trace, *arena);
                // Read before advanceStage, which moves the current stage on; asked afterwards,
                // the question would be about the next stage. The shop's portal is then made after
                // the advance.
                const bool shop = arena->isCurrentStageShop();
                trace.line("stage %u: advance", arena->mCurrentStageIndex);
                arena->advanceStage();
                if (shop)
                    arena->createPortalFromShop();
                traceEffects(trace, log, peer, players);
                traceState(trace, *arena);
            }
            trace.line("end the challenge");
            // The layout check of packet 235 expects the text "success", which goes with the true
            // passed here.
            arena->endChallenge(true);
            traceEffects(trace, log, peer, players);
            trace.line("peer received %zu packets", peer.count());
            ArenaChallengeSelection::destroy();
            // onDraw uses gpTrace untested, so the hook has to go before the pointer is cleared.
            GameRandom::setDrawLog(nullptr);
            Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
        }
    }
    // Stands outside the block, so the role is dropped on the "no arena" path as well.
    Kiv::Gameplay::setServer(false);
    trace.line("end");
    gpTrace = nullptr;
}

void replayArena(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    {
        Kiv::Solvane::Testing::DesignWorld world;
        becomeReplayClient();
        // The packet types are registered before the feed, so that the router knows them when the
        // recorded frames arrive.
        Kiv::Solvane::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        world.addLevel();
        // The host's player, which a client knows as the host knows it.
        world.addPlayer();
        subscribeEvents();
        // The callback flushes the action queue, so actions queued by the packets run within the
        // feed and their events fall between the right trace lines.
        own.feed(trace, frames, [] { Kiv::Gameplay::ActionQueue::flush(); });
        trace.line("own connection received %zu packets", own.count());
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
    }
    // The router is a single shared instance that outlives the world above, so its registrations
    // are removed by hand.
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
