// Combat on a host, frame by frame on the fake clock (0.25 s frames): two
// actors created with preassigned world ids under the session's level and
// spawned with flags 3, a hit of 50 on the imp's barrier of 30 and health
// of 100 written in that frame's phase 6, a lethal hit by a wisp the knight
// owns (the kill is the knight's), the death's events in their order, a
// non-persistent buff ending while a persistent one stays, a revive and a
// destroy; on the way a hero-ready, a team, initial flags, a colour and a
// heal. Every packet's bytes are traced and compared with arrays written
// from its layout. The replay feeds the frames to a client world: the
// actors appear under the server's ids, the reports reach the victim's
// components, the death events fire once, the attributes follow and
// nothing is sent back.
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveHeal.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetInitialActorFlags.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/BuffRecorder.h"
#include "Testing/Scenarios/CombatSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.25f;
// Create packets carry these ids in full, so callbacks and values() can find an actor by the same
// id on the host and on the replay client. On the wire an id takes eight bytes, low byte first:
// 0x1001 becomes 01 10 followed by six zero bytes.
constexpr uint64_t kKnightId = 0x1000;
constexpr uint64_t kImpId = 0x1001;
constexpr uint64_t kWispId = 0x1002;
constexpr const char* kVigil = "Combat_Vigil"; // persistent
constexpr const char* kBurn = "Combat_Burn";   // ends with its bearer's death

// Both names share one builder, so the two test buffs differ through the descriptors that
// CombatWorld loads for them. CombatWorld folds these definitions in its constructor and clears
// them in its destructor.
BuffDefinitionLink gVigil(kVigil, &buildRecordedBuff);
BuffDefinitionLink gBurn(kBurn, &buildRecordedBuff);

// The bus and message callbacks are plain functions without a trace argument, so they write
// through this global. Most of them use it unchecked: it has to be set before a CombatWorld
// subscribes them, and has to stay set until that world is gone.
ScenarioTrace* gpTrace = nullptr;
// The address is the key under which every subscription of this scenario is made, and
// unsubscribeAll takes them all off by it. The value itself is not used.
int gSubscriber = 0;

std::string nameOf(const void* actor) { return actor ? gpTrace->nameOf(actor) : std::string("none"); }

// The scenario's actors by their world ids, the same in both processes.
const char* nameById(uint64_t id)
{
    switch (id) {
    case kKnightId:
        return "Knight";
    case kImpId:
        return "Imp";
    case kWispId:
        return "Wisp";
    default:
        return nullptr;
    }
}

// ---- what the actors' components are told

class CCombatProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
// onPostCreateActor hands this index to createComponent, so registerCombatScene must have
// registered the class before the first actor is created.
uint32_t CCombatProbe::sTypeIndex = kNoTypeIndex;

// Traces one message sent to a probe's actor. The hash alone tells which variadic arguments
// follow, so each case must read exactly the types its sender passes, in the same order; a wrong
// type is undefined behaviour. Floats arrive promoted, hence the double reads.
void onProbeMessage(Component* component, uint32_t hash, ...)
{
    if (!gpTrace)
        return;
    CActor* actor = findActor(component);
    // The name is set here as well as in onActorCreated, because a message may reach the probe
    // before that event has named the actor.
    if (const char* name = nameById(getWorldId(actor)))
        gpTrace->setName(actor, name);
    const std::string owner = nameOf(actor);
    const char* phase = ScenarioWatch::phase();
    va_list args;
    va_start(args, hash);
    switch (hash) {
    case ActorLifecycle::kMsgActorCreated:
        gpTrace->line("  %s %s got MsgActorCreated", phase, owner.c_str());
        break;
    case ActorLifecycle::kMsgReviveFull:
        gpTrace->line("  %s %s got MsgReviveFull flags %u", phase, owner.c_str(), va_arg(args, uint32_t));
        break;
    case ActorLifecycle::kMsgActorSpawnFlagged:
        gpTrace->line("  %s %s got MsgActorSpawnFlagged", phase, owner.c_str());
        break;
    case ActorLifecycle::kMsgHeroReady:
        gpTrace->line("  %s %s got MsgHeroReady", phase, owner.c_str());
        break;
    case ActorLifecycle::kMsgForceDeath:
    case ActorLifecycle::kMsgActorDied: {
        // Each argument is read in a statement of its own. C++ leaves the order in which call
        // arguments are evaluated open, so several va_arg reads inside one line() call could swap
        // the values. Cases that read inside the call have just one read there.
        auto* killer = va_arg(args, CActor*);
        const int32_t kind = va_arg(args, int32_t);
        const double weight = va_arg(args, double);
        const auto* direction = static_cast<const float*>(va_arg(args, const void*));
        gpTrace->line("  %s %s got %s: killer %s kind %d weight %g direction (%g %g %g), dead flag %s", phase,
                      owner.c_str(), hash == ActorLifecycle::kMsgForceDeath ? "MsgForceDeath" : "MsgActorDied",
                      nameOf(killer).c_str(), kind, weight, double(direction[0]), double(direction[1]),
                      double(direction[2]), (getWorldFlags(actor) & kActorFlagDead) ? "set" : "clear");
        break;
    }
    case ActorLifecycle::kMsgResetCombat: {
        auto* revived = va_arg(args, CActor*);
        gpTrace->line("  %s %s got MsgResetCombat (%s, mode %u)", phase, owner.c_str(), nameOf(revived).c_str(),
                      va_arg(args, uint32_t));
        break;
    }
    case ActorLifecycle::kMsgActorDestroying:
        gpTrace->line("  %s %s got MsgActorDestroying (%s)", phase, owner.c_str(),
                      nameOf(va_arg(args, CActor*)).c_str());
        break;
    case ActionPostReceiveDamage::kMsgOnReceivedDamage:
    case ActionPostReceiveDamage::kMsgOnDealtDamage: {
        const auto* record = va_arg(args, const DamageRecord*);
        // The record is const, so the handles are copied into locals and resolved there. A handle
        // whose actor is gone resolves to null and prints as "none".
        WeakHandle source = record->mSource;
        WeakHandle target = record->mTarget;
        gpTrace->line("  %s %s got %s: %s hit %s for %g, flags %llu", phase, owner.c_str(),
                      hash == ActionPostReceiveDamage::kMsgOnDealtDamage ? "OnDealtDamage" : "OnReceivedDamage",
                      nameOf(source.resolve()).c_str(), nameOf(target.resolve()).c_str(),
                      double(record->mResult[1]), static_cast<unsigned long long>(record->mFlags));
        break;
    }
    case ActionPostReceiveHeal::kMsgOnReceivedHeal: {
        auto* healer = va_arg(args, CActor*);
        gpTrace->line("  %s %s got OnReceivedHeal from %s: %g", phase, owner.c_str(), nameOf(healer).c_str(),
                      va_arg(args, double));
        break;
    }
    case ActionSetTeam::kMsgTeamSet:
        gpTrace->line("  %s %s got MsgTeamSet %u", phase, owner.c_str(), va_arg(args, uint32_t));
        break;
    case ActionSetUniformColor::kMsgSetUniformColor: {
        // Three reads, three statements, again to keep red, green and blue in the order they were
        // passed.
        const double red = va_arg(args, double);
        const double green = va_arg(args, double);
        const double blue = va_arg(args, double);
        gpTrace->line("  %s %s got MsgSetUniformColor %g %g %g", phase, owner.c_str(), red, green, blue);
        break;
    }
    default:
        break;
    }
    va_end(args);
}

void registerCombatScene(ComponentRegistry& registry)
{
    registerScenarioProbe(registry);
    registerComponentClass<CCombatProbe>(registry, "CCombatProbe", 16);
    // This list and the switch in onProbeMessage belong together. A hash that is missing here does
    // not reach the handler, and one without a case there ends in the default branch and leaves no
    // trace.
    for (uint32_t hash :
         {ActorLifecycle::kMsgActorCreated, ActorLifecycle::kMsgReviveFull, ActorLifecycle::kMsgActorSpawnFlagged,
          ActorLifecycle::kMsgHeroReady, ActorLifecycle::kMsgForceDeath, ActorLifecycle::kMsgActorDied,
          ActorLifecycle::kMsgResetCombat, ActorLifecycle::kMsgActorDestroying,
          ActionPostReceiveDamage::kMsgOnReceivedDamage, ActionPostReceiveDamage::kMsgOnDealtDamage,
          ActionPostReceiveHeal::kMsgOnReceivedHeal, ActionSetTeam::kMsgTeamSet,
          ActionSetUniformColor::kMsgSetUniformColor})
        registry.addMessageHandler(hash, &onProbeMessage);
}

// ---- the game-bus events

void onPostCreateActor(void*, CActor* actor) { createComponent(actor, CCombatProbe::sTypeIndex); }

// The game's actor set-up, by hand: the combat attributes and component.
void onActorCreated(void*, CActor* actor)
{
    // Naming comes first so that the lines below print "Imp" and the like. An id outside the three
    // known ones leaves the actor's name as it was.
    if (const char* name = nameById(getWorldId(actor)))
        gpTrace->setName(actor, name);
    gpTrace->line("  %s gameEvent_onActorCreated %s %012llx", ScenarioWatch::phase(), nameOf(actor).c_str(),
                  static_cast<unsigned long long>(getWorldId(actor)));
    // Runs on the host and on the replay client alike, since both subscribe to the event. Without
    // the attributes and the combat component added here, values() would print -1 for health,
    // barrier and state. A failure is traced and the scenario goes on.
    if (!equipCombatant(actor))
        gpTrace->line("  cannot equip %s", nameOf(actor).c_str());
}

void onActorSpawn(void*, CActor* actor, uint32_t flags)
{
    gpTrace->line("  %s gameEvent_onActorSpawn %s flags %u", ScenarioWatch::phase(), nameOf(actor).c_str(), flags);
}

void onHeroReady(void*, CActor* actor)
{
    gpTrace->line("  %s gameEvent_onHeroReady %s", ScenarioWatch::phase(), nameOf(actor).c_str());
}

// The handler's arguments do not say which event was raised, so the index is compiled in: 0, 1 and
// 2 give three separate functions for before, at and after the death. Each prints the dead flag,
// which shows between which two events it is set.
template <int Which>
void onDeathEvent(void*, CActor* victim, CActor* killer, int32_t kind, float weight, const void*)
{
    static const char* const kNames[] = {"gameEvent_onPreActorDeath", "gameEvent_onActorDeath",
                                         "gameEvent_onPostActorDeath"};
    gpTrace->line("  %s %s %s killed by %s kind %d weight %g, dead flag %s", ScenarioWatch::phase(), kNames[Which],
                  nameOf(victim).c_str(), nameOf(killer).c_str(), kind, double(weight),
                  (victim && (getWorldFlags(victim) & kActorFlagDead)) ? "set" : "clear");
}

void onActorRevive(void*, CActor* actor, uint32_t mode)
{
    gpTrace->line("  %s gameEvent_onActorRevive %s mode %u", ScenarioWatch::phase(), nameOf(actor).c_str(), mode);
}

void onTeamSet(void*, CActor* actor, int32_t team)
{
    gpTrace->line("  %s gameEvent_onTeamSet %s %d", ScenarioWatch::phase(), nameOf(actor).c_str(), team);
}

void subscribeEvents()
{
    // The post-create subscription is what puts a probe on an actor. An actor created before this
    // function has run would have neither a probe nor combat components.
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&gSubscriber, CActor::kEventOnPostCreateActor, &onPostCreateActor);
    bus.subscribe(&gSubscriber, ActorLifecycle::kOnActorCreated, &onActorCreated);
    bus.subscribe(&gSubscriber, ActorLifecycle::kOnActorSpawn, &onActorSpawn);
    bus.subscribe(&gSubscriber, ActorLifecycle::kOnHeroReady, &onHeroReady);
    bus.subscribe(&gSubscriber, ActorLifecycle::kOnPreActorDeath, &onDeathEvent<0>);
    bus.subscribe(&gSubscriber, ActorLifecycle::kOnActorDeath, &onDeathEvent<1>);
    bus.subscribe(&gSubscriber, ActorLifecycle::kOnPostActorDeath, &onDeathEvent<2>);
    bus.subscribe(&gSubscriber, ActorLifecycle::kOnActorRevive, &onActorRevive);
    bus.subscribe(&gSubscriber, ActionSetTeam::kEventOnTeamSet, &onTeamSet);
}

// ---- packets

using Bytes = std::vector<uint8_t>;

// The half of a float as the wire makes it, for zero and the normal values
// the scenario sends: sign, rebased exponent, the mantissa cut to 10 bits.
uint16_t halfOf(float value)
{
    // 0.5f has the bits 0x3f000000: the exponent field 126 becomes 126 - 127 + 15 = 14, and 14 <<
    // 10 gives 0x3800. 3.0f gives exponent 16 and mantissa 0x200, so 0x4200. The mantissa is cut,
    // not rounded, and values outside the normal range of a half are not handled.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t sign = (bits >> 16) & 0x8000u;
    // Zero needs its own path: its exponent field of 0 would be rebased to -112 and spill into the
    // other bits. Negative zero keeps its sign and gives 0x8000.
    if ((bits & 0x7fffffffu) == 0)
        return uint16_t(sign);
    const int32_t exponent = int32_t((bits >> 23) & 0xff) - 127 + 15;
    return uint16_t(sign | (uint32_t(exponent) << 10) | ((bits >> 13) & 0x3ffu));
}

// An expected packet, written field by field at the layout's offsets.
class Layout {
public:
    // The packet id fills bytes 0 and 1, so fields start at offset 2. The rest begins as zero and
    // is compared too, which means that a byte no put() writes is expected to be zero in the sent
    // packet.
    Layout(uint16_t id, size_t size) : mBytes(size, 0) { put(0, id, 2); }
    // Writes the low byte first whatever the machine's own byte order: put(10, 0x4000, 8) stores
    // 00 40 and six zeros. Bits above the width are dropped. The caller must keep offset + width
    // within the size given to the constructor, as the vector's index is not checked.
    Layout& put(size_t offset, uint64_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            mBytes[offset + i] = uint8_t(value >> (8 * i));
        return *this;
    }
    // Takes the float's bits unchanged, through memcpy because reading them by a pointer cast
    // would break the aliasing rules. 50.0f is 0x42480000 and goes out as 00 00 48 42.
    Layout& f32(size_t offset, float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return put(offset, bits, 4);
    }
    Layout& half3(size_t offset, const Vector3& v)
    {
        return put(offset, halfOf(v.x), 2).put(offset + 2, halfOf(v.y), 2).put(offset + 4, halfOf(v.z), 2);
    }
    const Bytes& bytes() const { return mBytes; }

private:
    Bytes mBytes;
};

// "PktModifyAttribute" setting a base value.
Layout setBase(uint64_t actor, uint8_t attribute, float value)
{
    // Byte 12 and bytes 17 to 24 are left unwritten, so the comparison demands zeros there.
    return Layout(13, 25).put(2, actor, 8).put(10, 2, 1).put(11, attribute, 1).f32(13, value);
}

// Traces the packets the connection got since the last call, each compared
// with the expected layout at its position.
size_t gSeen = 0;
// Must be called right after the step it checks, since it takes everything sent since gSeen. The
// comparison goes by position: with gSeen at 2 and six packets in all, packets 2 to 5 meet
// expected[0] to expected[3]. One extra packet in the middle therefore makes the following ones
// differ as well.
void tracePackets(const RecordingConnection& connection, const std::vector<Layout>& expected, bool check = true)
{
    const std::vector<SentPacket> packets = connection.packets();
    if (packets.size() == gSeen)
        gpTrace->line("  nothing sent");
    for (size_t i = gSeen; i < packets.size(); ++i) {
        gpTrace->line("  sent %s: %s", packets[i].name.c_str(), Kiv::Testing::hexPacked(packets[i].bytes).c_str());
        const size_t index = i - gSeen;
        // Without the check the packets are still traced and counted into gSeen, so they do not
        // turn up as unexpected in the next call.
        if (!check)
            continue;
        if (index < expected.size())
            gpTrace->line("  %s its layout", packets[i].bytes == expected[index].bytes() ? "matches" : "DIFFERS FROM");
        else
            gpTrace->line("  UNEXPECTED packet");
    }
    // Also reached when nothing was sent at all: "nothing sent" is then followed by the number of
    // packets missing.
    if (check && packets.size() - gSeen < expected.size())
        gpTrace->line("  MISSING %zu packets", expected.size() - (packets.size() - gSeen));
    gSeen = packets.size();
}

// ---- the world both processes build

struct CombatWorld {
    // The scene loads first, and the buff descriptors are loaded only if that worked, so
    // "described" is false when either fails. Failures are not reported here; the caller has to
    // ask ready() before using the world.
    CombatWorld()
        : scene({{"Knight", 0.5f, {}, {}, ""}, {"Imp", 0.25f, {}, {}, ""}, {"Wisp", 0.1f, {}, {}, ""}},
                Kiv::Testing::SceneRole{&registerCombatScene}),
          described(scene.loaded() && loadBuffDescriptors({{kVigil, 0, 1, false, true, false},
                                                           {kBurn, 0, 1, false, false, false}}))
    {
        foldBuffDefinitions();
        BuffRecorder::reset();
        session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        // The create action is given no level, so the session must know its level before the first
        // actor is created.
        if (session)
            session->setLevel(level);
        subscribeEvents();
    }
    ~CombatWorld()
    {
        // Unsubscribing comes first, while the scene member still exists: the destructor's body
        // runs before the members are destroyed, so their teardown raises no event in these
        // callbacks.
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
        BuffRecorder::reset();
        clearBuffDefinitions();
    }
    CombatWorld(const CombatWorld&) = delete;
    CombatWorld& operator=(const CombatWorld&) = delete;

    bool ready() const
    {
        if (!described || !session || !level) {
            gpTrace->line("world not loaded");
            return false;
        }
        return true;
    }

    // Health, barrier, combat state, dead flag and buffs of each actor.
    void values() const
    {
        // Looks the actors up by id each time instead of keeping pointers, so it can be called
        // before the wisp exists and after the imp is destroyed. A missing actor gets a line of
        // its own, and -1 stands for a missing component.
        for (uint64_t id : {kKnightId, kImpId, kWispId}) {
            CActor* actor = findActorByGuid(id);
            if (!actor) {
                gpTrace->line("  values: no actor %012llx", static_cast<unsigned long long>(id));
                continue;
            }
            auto* attributes = findChild<CAttributeSet>(actor);
            auto* combat = findChild<CCombatable>(actor);
            CBuffSet* buffs = findChild<CBuffSet>(actor);
            std::string active;
            if (buffs) {
                for (CBuff* buff : buffs->listBuffs()) {
                    // The set can list buffs that are not active; leaving them out makes the line
                    // show the burn ending while the vigil stays.
                    if (buff->isActive())
                        active += std::string(" ") + (buff->getName() ? buff->getName() : "?");
                }
            }
            gpTrace->line("  values: %s %012llx health %g barrier %g state %d team %d flags %#llx buffs:%s",
                          nameOf(actor).c_str(), static_cast<unsigned long long>(getWorldId(actor)),
                          attributes ? double(attributes->getValue(kAttrHealth)) : -1.0,
                          attributes ? double(attributes->getValue(kAttrBarrier)) : -1.0,
                          combat ? int(combat->getState()) : -1, actor->getTeam(),
                          static_cast<unsigned long long>(getWorldFlags(actor)),
                          active.empty() ? " none" : active.c_str());
        }
    }

    // The declaration order matters: members are initialised in this order, and the initialiser of
    // "described" asks the scene whether it has loaded.
    ActorScene scene;
    bool described;
    CGameSession* session = nullptr;
    CLevel* level = nullptr;
};

CActor* create(const char* definition, uint64_t id, const Vector3& position, const Vector3& facing)
{
    ActionActorCreate action(StandardActorArchetype, hashFnv1a(definition), hashFnv1a(definition), id, position,
                             facing, 1);
    // Executed at once, not queued, so the handle can be resolved on the next line. A failed
    // create shows as a null result, which the callers test.
    action.execute(false);
    return action.mActor.resolve();
}

Layout createLayout(const char* definition, uint64_t id, const Vector3& position, const Vector3& facing)
{
    // The fields fill all 35 bytes without a gap: id 2 to 9, three 4-byte values from 10 to 21,
    // two half vectors of six bytes each at 22 and 28, and the last byte at 34. The 1 there
    // matches the last argument of the action in create().
    return Layout(8, 35)
        .put(2, id, 8)
        .put(10, StandardActorArchetype, 4)
        .put(14, hashFnv1a(definition), 4)
        .put(18, hashFnv1a(definition), 4)
        .half3(22, position)
        .half3(28, facing)
        .put(34, 1, 1);
}

DamageRecord hitOf(CActor* source, CActor* victim, float amount, uint32_t kind, const Vector3& direction)
{
    DamageRecord record;
    // The record names the direct source, here and in mSourceGuid below. For the wisp's hit both
    // are the wisp, although the expected report and death packets carry the knight's id; the
    // owner is looked up after this point.
    record.mSource.set(source);
    record.mTarget.set(victim);
    record.mBaseAmount[0] = record.mBaseAmount[1] = amount;
    record.mResult[0] = record.mResult[1] = amount;
    record.mFlags = kind;
    // The direction travels in the hit position fields. It comes back in the death packet: (0, 0,
    // -1) of the lethal hit is expected there at offsets 26, 30 and 34.
    record.mHitPosition[0] = direction.x;
    record.mHitPosition[1] = direction.y;
    record.mHitPosition[2] = direction.z;
    record.mSourceGuid = getWorldId(source);
    return record;
}

// The hit as the damage pipeline's last stage delivers it, then its report.
void hit(CActor* source, CActor* victim, float amount, uint32_t kind, const Vector3& direction)
{
    gpTrace->line("  -- %s hits %s for %g, kind %u", nameOf(source).c_str(), nameOf(victim).c_str(), double(amount),
                  kind);
    DamageRecord record = hitOf(source, victim, amount, kind, direction);
    // The stage puts the hit on the victim, but the attributes are written in the next frame. That
    // is why the expected packets right after hit() hold the report alone, and the barrier and
    // health writes are expected after runFrame.
    applyStage(record);
    ActionPostReceiveDamage(record).execute(false);
}

} // namespace

void runCombat(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    // The counter is global while the connection below is new and starts empty, so a value left
    // from an earlier run would skip this run's first packets.
    gSeen = 0;
    {
        // The inner block destroys the world and the connection before gpTrace is cleared, as the
        // callbacks still need the trace until then.
        CombatWorld world;
        // Both roles are set, which makes this process a host. The connection must exist and
        // record before the first action, or the create packets would be lost to the comparison
        // and the replay.
        setServer(true);
        setClient(true);
        RecordingConnection connection;
        connection.recordFramesOf(trace, "combat");
        trace.line("setup");
        if (world.ready()) {
            ScenarioWatch watch(trace);
            const Vector3 knightAt{0.0f, 0.0f, 0.0f};
            const Vector3 impAt{3.0f, 0.0f, 4.0f};
            const Vector3 east{1.0f, 0.0f, 0.0f};
            const Vector3 west{-1.0f, 0.0f, 0.0f};

            trace.line("create the knight and the imp with the server's ids");
            CActor* knight = create("Knight", kKnightId, knightAt, east);
            CActor* imp = create("Imp", kImpId, impAt, west);
            tracePackets(connection, {createLayout("Knight", kKnightId, knightAt, east),
                                      createLayout("Imp", kImpId, impAt, west)});
            if (!knight || !imp) {
                trace.line("create failed");
                return;
            }

            trace.line("spawn both with flags 3");
            ActionActorSpawn(knight, {1.0f, 0.0f, 2.0f}, east, 3).execute(false);
            ActionActorSpawn(imp, {3.0f, 0.0f, 4.0f}, west, 3).execute(false);
            // Each spawn's revive writes the maximum health after it.
            tracePackets(connection,
                         {Layout(10, 23).put(2, kKnightId, 8).half3(10, {1.0f, 0.0f, 2.0f}).half3(16, east).put(22, 3, 1),
                          setBase(kKnightId, kAttrHealth, 100.0f),
                          Layout(10, 23).put(2, kImpId, 8).half3(10, {3.0f, 0.0f, 4.0f}).half3(16, west).put(22, 3, 1),
                          setBase(kImpId, kAttrHealth, 100.0f)});

            trace.line("the knight is a ready hero of team 1; the imp gets team 2, flag 0x4000 and a colour");
            ActionHeroReady(knight).execute(false);
            ActionSetTeam(knight, 1).execute(false);
            ActionSetTeam(imp, 2).execute(false);
            ActionSetInitialActorFlags(imp, 0x4000).execute(false);
            ActionSetUniformColor(imp, 1.0f, 0.5f, 0.25f).execute(false);
            // The colour's halves are written out as constants, independent of halfOf: 0x3c00 is
            // 1.0, 0x3800 is 0.5 and 0x3400 is 0.25.
            tracePackets(connection, {Layout(11, 10).put(2, kKnightId, 8), Layout(57, 11).put(2, kKnightId, 8).put(10, 1, 1),
                                      Layout(57, 11).put(2, kImpId, 8).put(10, 2, 1),
                                      Layout(56, 18).put(2, kImpId, 8).put(10, 0x4000, 8),
                                      Layout(17, 16).put(2, kImpId, 8).put(10, 0x3c00, 2).put(12, 0x3800, 2).put(14, 0x3400, 2)});

            trace.line("two buffs on the imp: a persistent vigil and a burn");
            ActionApplyBuff(knight, imp, hashFnv1a(kVigil), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
            ActionApplyBuff(knight, imp, hashFnv1a(kBurn), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
                .execute(false);
            tracePackets(connection, {}, false);

            watch.runFrame(world.scene, 1, kDelta);
            trace.line("  first write of each combatant's health:");
            // The imp is expected before the knight, the reverse of their creation, and the
            // comparison depends on that order.
            tracePackets(connection, {setBase(kImpId, kAttrHealth, 100.0f), setBase(kKnightId, kAttrHealth, 100.0f)});
            world.values();

            trace.line("the imp's barrier: 30");
            ActionModifyAttribute(imp, ActionModifyAttribute::kSetBase, kAttrBarrier, 0, 30.0f).execute(false);
            tracePackets(connection, {setBase(kImpId, kAttrBarrier, 30.0f)});

            trace.line("a hit of 50: barrier 0, then health 80 in this frame's phase 6");
            hit(knight, imp, 50.0f, 7, {0.0f, 0.0f, 2.0f});
            tracePackets(connection, {Layout(14, 30).put(2, kKnightId, 8).put(10, kImpId, 8).f32(18, 50.0f).put(22, 7, 8)});
            watch.runFrame(world.scene, 2, kDelta);
            // The barrier takes 30 of the 50 and the remaining 20 come off the health: 100 - 20 =
            // 80. The barrier's write is expected first.
            tracePackets(connection, {setBase(kImpId, kAttrBarrier, 0.0f), setBase(kImpId, kAttrHealth, 80.0f)});
            world.values();

            trace.line("a heal of 5 reported by the knight");
            // This reports a heal and does not perform one: no attribute packet is expected here
            // or in the next frame, so the imp goes into the lethal hit with 80 health.
            ActionPostReceiveHeal(knight, imp, 5.0f).execute(false);
            tracePackets(connection, {Layout(16, 22).put(2, kKnightId, 8).put(10, kImpId, 8).f32(18, 5.0f)});

            trace.line("the knight summons a wisp it owns");
            CActor* wisp = create("Wisp", kWispId, {2.0f, 0.0f, 3.0f}, east);
            tracePackets(connection, {createLayout("Wisp", kWispId, {2.0f, 0.0f, 3.0f}, east)});
            // The wisp is created but not spawned, so its first health write comes with the next
            // frame and not with a revive.
            auto* owner = wisp ? componentAs<COwner>(createComponent(wisp, COwner::sTypeIndex)) : nullptr;
            if (!owner) {
                trace.line("no wisp");
                return;
            }
            // The owner has to be set before the wisp hits, because the credit for hit and kill
            // depends on it. The next frame's expected packets hold nothing about the ownership; a
            // client learns of the knight's part from the ids in the reports.
            owner->setOwner(knight);
            watch.runFrame(world.scene, 3, kDelta);
            tracePackets(connection, {setBase(kWispId, kAttrHealth, 100.0f)});

            trace.line("the wisp's lethal hit of 90: reported as the knight's, the kill is the knight's");
            hit(wisp, imp, 90.0f, 9, {0.0f, 0.0f, -1.0f});
            tracePackets(connection, {Layout(14, 30).put(2, kKnightId, 8).put(10, kImpId, 8).f32(18, 90.0f).put(22, 9, 8)});
            watch.runFrame(world.scene, 4, kDelta);
            // 90 against 80 health and no barrier ends at 0, not at -10, while the death packet
            // keeps the full 90. The health write has to precede the death.
            tracePackets(connection, {setBase(kImpId, kAttrHealth, 0.0f),
                                      Layout(54, 38)
                                          .put(2, kImpId, 8)
                                          .put(10, kKnightId, 8)
                                          .put(18, 9, 4)
                                          .f32(22, 90.0f)
                                          .f32(26, 0.0f)
                                          .f32(30, 0.0f)
                                          .f32(34, -1.0f)});
            world.values();

            trace.line("revive the imp and spawn it again");
            ActionActorRevive(imp, 1).execute(false);
            // The revive alone is expected to send no attribute. The health returns to 100 with
            // the spawn that follows, even though its flags are 1 this time and not 3.
            tracePackets(connection, {Layout(55, 11).put(2, kImpId, 8).put(10, 1, 1)});
            ActionActorSpawn(imp, {3.0f, 0.0f, 4.0f}, west, 1).execute(false);
            tracePackets(connection,
                         {Layout(10, 23).put(2, kImpId, 8).half3(10, {3.0f, 0.0f, 4.0f}).half3(16, west).put(22, 1, 1),
                          setBase(kImpId, kAttrHealth, 100.0f)});
            world.values();

            trace.line("destroy the imp");
            // From here on the local pointer to the imp must not be used; values() goes by the id
            // instead.
            ActionActorDestroy(kImpId, true).execute(false);
            tracePackets(connection, {Layout(9, 10).put(2, kImpId, 8)});
            trace.line("destroy an id no actor has");
            ActionActorDestroy(0x7777, true).execute(false);
            // An empty list with the check on means silence is required: any packet would be
            // traced as unexpected.
            tracePackets(connection, {});
            watch.runFrame(world.scene, 5, kDelta);
            tracePackets(connection, {});
            world.values();
        }
        trace.line("connection received %zu packets", connection.count());
    }
    trace.line("end");
    gpTrace = nullptr;
}

void replayCombat(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    {
        CombatWorld world;
        // Comes after the world is built and before any frame is fed, so that the recorded packets
        // are handled in the client role.
        becomeReplayClient();
        // Feeds the recorded frames and also catches whatever this client sends itself; its count
        // at the end shows whether anything went back.
        RecordingConnection own;
        trace.line("client world");
        if (world.ready()) {
            ScenarioWatch watch(trace);
            own.feed(trace, frames, [&] {
                // Flushed before the values are read, so that actions queued by the frame just fed
                // already show in the printed state.
                ActionQueue::flush();
                world.values();
            });
            trace.line("one client frame: the destroyed imp goes");
            watch.runFrame(world.scene, 1, kDelta);
            world.values();
            trace.line("own connection received %zu packets", own.count());
        }
    }
    // The router is a single instance that outlives the block above, so its registrations are
    // dropped by hand.
    PacketRouter::instance().unregisterAll();
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
