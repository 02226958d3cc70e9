// A host changes script variables of every scope: an ability's, an actor's,
// a buff's, the level's and a team's, in each value type (integer, 64-bit,
// float, hashed string, two and three floats). The trace shows the message
// or game event each change raises and the packet it sends, compared with
// bytes written from the packets' layouts, then every table's contents. The
// replay runs in a second process as the client would: the recorded frames
// go through the router, the integer, 64-bit, float and hashed-string
// changes apply with the same messages and events, the vector packets are
// dropped, and nothing is sent back.
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityScript.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffScript.h"
#include "KivGameplay/Common/Actions/ActionModifyLevelScript.h"
#include "KivGameplay/Common/Actions/ActionModifyTeamScript.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Bytes = std::vector<uint8_t>;

// The message handler and the event callbacks take no trace argument, so they reach the trace
// through this pointer and use it without a null check. It is set before the scene is constructed
// and cleared after the scene is destroyed.
ScenarioTrace* gpTrace = nullptr;

// A child of the keeper that traces the three change messages.
class CVariablesProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
// Starts as kNoTypeIndex. build() passes it to createComponent, so registerVariablesScene must
// have run by then.
uint32_t CVariablesProbe::sTypeIndex = kNoTypeIndex;

// One handler serves three messages whose variadic arguments differ, so the hash decides how they
// are read. The ability and buff messages carry a pointer and then the key, the actor message just
// the key.
void traceMessage(Component*, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    // Reading a pointer from the actor message would consume its key and leave nothing valid for
    // the next va_arg. The null subject then also selects the shorter trace line below.
    const void* subject = hash == kMsgActorScriptVarChanged ? nullptr : va_arg(arguments, void*);
    const uint32_t key = va_arg(arguments, uint32_t);
    va_end(arguments);
    const char* name = hash == kMsgAbilityScriptVarChanged ? "AbilityScriptVarChanged"
                       : hash == kMsgBuffScriptVarChanged  ? "BuffScriptVarChanged"
                                                           : "ActorScriptVarChanged";
    if (subject)
        gpTrace->line("  message %s (%s, %08x)", name, gpTrace->nameOf(subject).c_str(), key);
    else
        gpTrace->line("  message %s (%08x)", name, key);
}

void registerVariablesScene(ComponentRegistry& registry)
{
    registerComponentClass<CVariablesProbe>(registry, "CVariablesProbe", 4);
    for (uint32_t hash : {kMsgAbilityScriptVarChanged, kMsgActorScriptVarChanged, kMsgBuffScriptVarChanged})
        registry.addMessageHandler(hash, &traceMessage);
}

void onActorVariable(void*, CActor* actor, BehaviorMemory*, uint32_t key)
{
    gpTrace->line("  event gameEvent_onModifyActorScriptVar (%s, %08x)", gpTrace->nameOf(actor).c_str(), key);
}
void onLevelVariable(void*, BehaviorMemory*, uint32_t key)
{
    gpTrace->line("  event gameEvent_onModifyLevelScriptVar (%08x)", key);
}
void onTeamVariable(void*, int32_t team, BehaviorMemory*, uint32_t key)
{
    gpTrace->line("  event gameEvent_onModifyTeamScriptVar (team %d, %08x)", team, key);
}

// The keys of the six types, the same in every table.
const char* const kTypeWords[] = {"Int", "Uint64", "Float", "HashedString", "Vector2", "Vector3"};
// Hashes "var" plus the type's word, so type 0 gives the key of "varInt". The type indexes
// kTypeWords unchecked and must be 0 to 5.
uint32_t keyOf(int type) { return Kiv::Base::hashFnv1a((std::string("var") + kTypeWords[type]).c_str()); }

// The operand of each type: its value, its wire bytes, its type number.
template <class T>
struct Operand;
// kType does three jobs: it indexes kTypeWords, selects the case in valueText and is added to a
// scope's first packet number. The numbering must therefore follow the order of kTypeWords. The
// negative value puts the sign bits on the wire: -7 becomes f9 ff ff ff.
template <>
struct Operand<int32_t> {
    static constexpr int kType = 0;
    static int32_t value() { return -7; }
};
// The value needs more than 32 bits, so a cut to 32 bits anywhere on the way would show as
// 0x23456789 in the trace.
template <>
struct Operand<uint64_t> {
    static constexpr int kType = 1;
    static uint64_t value() { return 0x0000000123456789ull; }
};
// 2.5 has an exact binary form, so its bytes (00 00 20 40) and its %g text are both free of
// rounding. The vector components below are exact too.
template <>
struct Operand<float> {
    static constexpr int kType = 2;
    static float value() { return 2.5f; }
};
template <>
struct Operand<HashedString> {
    static constexpr int kType = 3;
    static HashedString value() { return HashedString{Kiv::Base::hashFnv1a("Gold")}; }
};
template <>
struct Operand<Vector2> {
    static constexpr int kType = 4;
    static Vector2 value() { return {1.5f, -2.0f}; }
};
template <>
struct Operand<Vector3> {
    static constexpr int kType = 5;
    static Vector3 value() { return {1.0f, 2.0f, 3.0f}; }
};

// Copies the object's memory as it stands, so T must be trivially copyable and free of padding, or
// the expected bytes would hold stray values.
template <class T>
Bytes bytesOf(const T& value)
{
    Bytes bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T)); // little-endian host
    return bytes;
}

// Writes the low width bytes of value, lowest first: 0x0123 with width 2 gives 23 01. The vector
// must already reach at + width, since nothing here grows it, and width must not exceed 8.
void putLittle(Bytes& bytes, size_t at, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Overwrites in place like putLittle, so the whole part must fit inside the vector's present size.
void putBytes(Bytes& bytes, size_t at, const Bytes& part) { std::memcpy(bytes.data() + at, part.data(), part.size()); }

// The slot carries no type of its own: the caller's type number decides how many bytes are read
// and how they print. Copying with memcpy keeps the read valid whatever the slot's alignment.
std::string valueText(int type, const void* slot)
{
    char text[96];
    switch (type) {
    case 0: {
        int32_t value;
        std::memcpy(&value, slot, sizeof value);
        std::snprintf(text, sizeof text, "%d", value);
        break;
    }
    case 1: {
        uint64_t value;
        std::memcpy(&value, slot, sizeof value);
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
        break;
    }
    case 2: {
        float value;
        std::memcpy(&value, slot, sizeof value);
        std::snprintf(text, sizeof text, "%g", double(value));
        break;
    }
    // A hashed string is read as its 32-bit hash and printed with a leading #, which sets it apart
    // from the integer and 64-bit texts.
    case 3: {
        uint32_t value;
        std::memcpy(&value, slot, sizeof value);
        std::snprintf(text, sizeof text, "#%08x", value);
        break;
    }
    case 4: {
        Vector2 value;
        std::memcpy(&value, slot, sizeof value);
        std::snprintf(text, sizeof text, "(%g, %g)", double(value.x), double(value.y));
        break;
    }
    default: {
        Vector3 value;
        std::memcpy(&value, slot, sizeof value);
        std::snprintf(text, sizeof text, "(%g, %g, %g)", double(value.x), double(value.y), double(value.z));
        break;
    }
    }
    return text;
}

// The scene both processes build: the same actor, buff, level and team, so
// the same world ids.
struct VariablesScene {
    // Constructed before build() is called, and given the function that registers the probe class
    // and the handlers. The pointers below stay null until build() fills them.
    ActorScene scene{{TestActor{"Keeper", 0.5f, {}, {{"Bolt", ""}}, ""}}, Kiv::Testing::SceneRole{&registerVariablesScene}};
    CActor* keeper = nullptr;
    CAbility* bolt = nullptr;
    CBuff* mark = nullptr;
    CLevel* level = nullptr;
    BehaviorMemory* teamTable = nullptr;

    // Creates the components in a fixed order and lets a failure run on as null pointers to the
    // one check near the end. The replayed packets name the keeper and the buff by world id, so
    // both processes must go through the same steps here.
    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        keeper = scene.spawnStandard("Keeper");
        CAbilitySet* set = keeper ? findChild<CAbilitySet>(keeper) : nullptr;
        bolt = set ? set->findChildAbility(Kiv::Base::hashFnv1a("Bolt")) : nullptr;
        CBuffSet* buffs = keeper ? findChild<CBuffSet>(keeper) : nullptr;
        // A keeper that already has a buff set keeps it. One is created just when none is found,
        // so that the mark has a parent.
        if (!buffs && keeper)
            buffs = static_cast<CBuffSet*>(createComponent(keeper, CBuffSet::sTypeIndex));
        if (buffs) {
            mark = static_cast<CBuff*>(createComponent(buffs, CBuff::sTypeIndex));
            if (mark) {
                mark->init(0, "Mark", nullptr, 0, 1, -1.0f);
                buffs->appendBuff(mark);
            }
        }
        level = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        auto* team = level ? static_cast<CTeam*>(createComponent(level, CTeam::sTypeIndex)) : nullptr;
        if (team) {
            // Must equal the team number runSets hands to the team action and writes into byte 2
            // of the expected packet.
            team->setTeam(2);
            teamTable = getOrAddScriptMemory(team);
        }
        if (keeper)
            createComponent(keeper, CVariablesProbe::sTypeIndex);
        // The keeper needs no test of its own: without it bolt is null as well.
        if (!bolt || !mark || !level || !teamTable) {
            trace.line("spawn failed");
            return false;
        }
        trace.setName(keeper, "keeper");
        trace.setName(bolt, "Bolt");
        trace.setName(mark, "Mark");
        // Printing the ids lets the two processes' traces be compared, since a differing id would
        // explain packets that find no target in the replay.
        trace.line("keeper %012llx, Bolt %08x, Mark %012llx", static_cast<unsigned long long>(getWorldId(keeper)),
                   bolt->getId(), static_cast<unsigned long long>(getWorldId(mark)));
        return true;
    }

    // Dereferences bolt, mark and level, so it may be called only after build() returned true.
    void dump(ScenarioTrace& trace) const
    {
        struct Table {
            const char* name;
            BehaviorMemory* table;
        };
        // The tables are looked up at dump time, except the team's, which build() obtained. The
        // actor's comes from a plain find and may be null.
        const Table tables[] = {{"ability", bolt->getScriptMemory()},
                                {"actor", findScriptMemory(keeper)},
                                {"buff", &mark->mVariables},
                                {"level", &level->mVariables},
                                {"team", teamTable}};
        for (const Table& entry : tables) {
            std::string line = std::string("  ") + entry.name + ":";
            for (int type = 0; type < 6; ++type) {
                // A missing table and a missing key both end as a null slot, printed as "-". A
                // stored integer of -7 prints as "Int=-7".
                const void* slot = entry.table ? entry.table->find(keyOf(type), false) : nullptr;
                line += std::string(" ") + kTypeWords[type] + "=" + (slot ? valueText(type, slot) : "-");
            }
            trace.line("%s", line.c_str());
        }
    }
};

// Traces the packets the connection got since the last call; the first new
// one is compared with the expected bytes when they are given.
size_t gSeen = 0;
// gSeen is the index of the first packet not yet traced. If an action sends two packets, both are
// printed but only the first is compared. An empty expected vector skips the comparison.
void tracePackets(ScenarioTrace& trace, const RecordingConnection& connection, const Bytes& expected)
{
    const std::vector<SentPacket> packets = connection.packets();
    if (packets.size() == gSeen)
        trace.line("  nothing sent");
    for (size_t i = gSeen; i < packets.size(); ++i) {
        trace.line("  sent %s: %s", packets[i].name.c_str(), Kiv::Testing::hexPacked(packets[i].bytes).c_str());
        if (i == gSeen && !expected.empty())
            trace.line("  %s its layout", packets[i].bytes == expected ? "matches" : "DIFFERS FROM");
    }
    gSeen = packets.size();
}

// The operation each type's step uses: the 64-bit and three-float steps add
// to a missing variable (which creates it), the others set.
template <class T>
uint8_t operationOf()
{
    // The conditional binds last, so this reads (type is 1 or 5) ? 2 : 1. Types 0, 2, 3 and 4 get
    // operation 1.
    return Operand<T>::kType == 1 || Operand<T>::kType == 5 ? 2 : 1;
}

// Runs one value type through the five scopes. The expected bytes are assembled by hand rather
// than by the packet code, so a change in that code's layout shows up as a difference. Each scope
// owns six consecutive packet numbers, one per type: a float change on an actor is 73 + 2 = 75.
template <class T>
void runSets(ScenarioTrace& trace, VariablesScene& world, const RecordingConnection& connection)
{
    const int type = Operand<T>::kType;
    const uint32_t key = keyOf(type);
    const T value = Operand<T>::value();
    const Bytes operand = bytesOf(value);
    const size_t width = operand.size();
    const uint8_t op = operationOf<T>();
    const uint64_t guid = getWorldId(world.keeper);
    const uint64_t buffId = getWorldId(world.mark);
    const uint32_t abilityId = world.bolt->getId();

    trace.line("ability %s: op %u on var%s", kTypeWords[type], op, kTypeWords[type]);
    ActionModifyAbilityScript<T> ability(world.keeper, abilityId, op, key, value);
    // Set before execute() because the expected packet ends with this id.
    ability.mSourceActorGuid = guid;
    ability.execute(false);
    // The 18 leading bytes are packet number 2, actor id 8, ability id 4 and key 4. After the
    // operand come one operation byte and the 8-byte source id. A 4-byte integer gives 31 bytes,
    // with the operation at 22 and the source id from 23.
    Bytes abilityBytes(18 + width + 9);
    putLittle(abilityBytes, 0, 67 + type, 2);
    putLittle(abilityBytes, 2, guid, 8);
    putLittle(abilityBytes, 10, abilityId, 4);
    putLittle(abilityBytes, 14, key, 4);
    putBytes(abilityBytes, 18, operand);
    abilityBytes[18 + width] = op;
    putLittle(abilityBytes, 19 + width, guid, 8);
    tracePackets(trace, connection, abilityBytes);

    trace.line("actor %s: op %u on var%s", kTypeWords[type], op, kTypeWords[type]);
    ActionModifyActorScript<T> actor(world.keeper, op, key, value);
    actor.mSourceActorGuid = guid;
    actor.execute(false);
    // Without an ability id the operand starts at 14, so a 4-byte integer makes 27 bytes.
    Bytes actorBytes(14 + width + 9);
    putLittle(actorBytes, 0, 73 + type, 2);
    putLittle(actorBytes, 2, guid, 8);
    putLittle(actorBytes, 10, key, 4);
    putBytes(actorBytes, 14, operand);
    actorBytes[14 + width] = op;
    putLittle(actorBytes, 15 + width, guid, 8);
    tracePackets(trace, connection, actorBytes);

    trace.line("buff %s: op %u on var%s", kTypeWords[type], op, kTypeWords[type]);
    ActionModifyBuffScript<T> buff(world.keeper, buffId, op, key, value);
    buff.mSourceActorGuid = guid;
    buff.execute(false);
    // The buff is named by its 8-byte world id, which moves the key to 18 and the operand to 22. A
    // 4-byte integer makes 35 bytes.
    Bytes buffBytes(22 + width + 9);
    putLittle(buffBytes, 0, 79 + type, 2);
    putLittle(buffBytes, 2, guid, 8);
    putLittle(buffBytes, 10, buffId, 8);
    putLittle(buffBytes, 18, key, 4);
    putBytes(buffBytes, 22, operand);
    buffBytes[22 + width] = op;
    putLittle(buffBytes, 23 + width, guid, 8);
    tracePackets(trace, connection, buffBytes);

    trace.line("level %s: op %u on var%s", kTypeWords[type], op, kTypeWords[type]);
    ActionModifyLevelScript<T>(op, key, value).execute(false);
    // No actor is named at either end: number 2, key 4, operand, operation. The 64-bit value gives
    // 15 bytes, with the operation at 14.
    Bytes levelBytes(6 + width + 1);
    putLittle(levelBytes, 0, 85 + type, 2);
    putLittle(levelBytes, 2, key, 4);
    putBytes(levelBytes, 6, operand);
    levelBytes[6 + width] = op;
    tracePackets(trace, connection, levelBytes);

    trace.line("team 2 %s: op %u on var%s", kTypeWords[type], op, kTypeWords[type]);
    ActionModifyTeamScript<T>(2, op, key, value).execute(false);
    // The team takes a single byte, which puts the key at the odd offset 3 and the operand at 7. A
    // float gives 12 bytes.
    Bytes teamBytes(7 + width + 1);
    putLittle(teamBytes, 0, 91 + type, 2);
    teamBytes[2] = 2;
    putLittle(teamBytes, 3, key, 4);
    putBytes(teamBytes, 7, operand);
    teamBytes[7 + width] = op;
    tracePackets(trace, connection, teamBytes);
}

// Holds the three subscriptions for the life of a scope. They are made under this object's
// address, which the destructor uses to drop them together; a copy would have an address with no
// subscriptions, hence the deleted copies.
class Listening {
public:
    Listening()
    {
        Kiv::Base::gGameEventBus.subscribe(this, kEventOnModifyActorScriptVar, &onActorVariable);
        Kiv::Base::gGameEventBus.subscribe(this, kEventOnModifyLevelScriptVar, &onLevelVariable);
        Kiv::Base::gGameEventBus.subscribe(this, kEventOnModifyTeamScriptVar, &onTeamVariable);
    }
    ~Listening() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
};

} // namespace

void runVariables(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    // A new connection counts from zero. A larger index left from an earlier run would match no
    // packet count at first, and tracePackets would print neither a packet nor "nothing sent".
    gSeen = 0;
    {
        // The inner block destroys the connection and the world while gpTrace is still set, so a
        // callback raised during teardown still has a trace to write to.
        VariablesScene world;
        // Both roles are set before build(), so the components are spawned as on a host.
        setServer(true);
        setClient(true);
        RecordingConnection connection;
        // Recording starts before build(). gSeen is still 0 at the first tracePackets call, so a
        // packet sent while building would be the one compared with the ability layout.
        connection.recordFramesOf(trace, "variables");
        trace.line("setup");
        if (world.build(trace)) {
            // Created after build(), so events raised while spawning are not traced, and destroyed
            // before the connection and the world.
            Listening listening;
            runSets<int32_t>(trace, world, connection);
            runSets<uint64_t>(trace, world, connection);
            runSets<float>(trace, world, connection);
            runSets<HashedString>(trace, world, connection);
            runSets<Vector2>(trace, world, connection);
            runSets<Vector3>(trace, world, connection);

            trace.line("actor Int: add 0 to varInt");
            // Relies on runSets<int32_t> having stored -7: adding 0 leaves the value as it was.
            // The empty expected vector means whatever is sent gets traced without a comparison.
            ActionModifyActorScriptInt(world.keeper, 2, keyOf(0), 0).execute(false);
            tracePackets(trace, connection, {});
            trace.line("level HashedString: set varHashedString to the hash it holds");
            // Sets the same hash of "Gold" that runSets<HashedString> stored, so this step too
            // must follow the runs above.
            ActionModifyLevelScriptHashedString(1, keyOf(3), Operand<HashedString>::value()).execute(false);
            tracePackets(trace, connection, {});
            trace.line("tables");
            world.dump(trace);
            trace.line("connection received %zu packets", connection.count());
        }
    }
    trace.line("end");
    gpTrace = nullptr;
}

void replayVariables(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    {
        VariablesScene world;
        // Comes before build(), so the scene is spawned under the client's role.
        becomeReplayClient();
        RecordingConnection own;
        trace.line("client world");
        if (world.build(trace)) {
            Listening listening;
            // The callback flushes the action queue for feed(), so that actions queued by received
            // frames have run before dump() reads the tables.
            own.feed(trace, frames, [] { ActionQueue::flush(); });
            trace.line("tables");
            world.dump(trace);
            // tracePackets is not used in the replay; this count is what shows whether the client
            // sent anything.
            trace.line("own connection received %zu packets", own.count());
        }
    }
    // The router is a single shared instance that outlives the block, so its registrations are
    // cleared by hand once the connection and the world are gone.
    PacketRouter::instance().unregisterAll();
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
