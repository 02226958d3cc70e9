/*
 * Decodes script-variable changes with one handler template per scope, instantiated for four
 * operand types. The Operand traits give the width and the decoding of the value, and the handlers
 * derive the offsets of the fields behind it from that width. The registration table ties each
 * instantiation to its packet layout, and postReceived applies the rebuilt action.
 */
#include "KivGameplay/Common/Actions/ScriptVariablePacketReceivers.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityScript.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffScript.h"
#include "KivGameplay/Common/Actions/ActionModifyLevelScript.h"
#include "KivGameplay/Common/Actions/ActionModifyTeamScript.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"

namespace Kiv::Gameplay {

namespace {

// The operand at the offset, and its width on the wire.
template <class T>
struct Operand;
// The primary template has no definition, so a handler instantiated for a type without a
// specialisation fails to compile. In each specialisation kSize must equal the number of bytes
// read consumes, because the handlers find the next field with it.
template <>
struct Operand<int32_t> {
    static constexpr uint32_t kSize = 4;
    // Keeps the bit pattern: 0xFFFFFFFF on the wire becomes -1.
    static int32_t read(const uint8_t* at) { return static_cast<int32_t>(Kiv::Base::readU32(at)); }
};
template <>
struct Operand<uint64_t> {
    static constexpr uint32_t kSize = 8;
    static uint64_t read(const uint8_t* at) { return Kiv::Base::readU64(at); }
};
template <>
struct Operand<float> {
    static constexpr uint32_t kSize = 4;
    static float read(const uint8_t* at) { return Kiv::Base::readF32(at); }
};
template <>
struct Operand<HashedString> {
    static constexpr uint32_t kSize = 4;
    // Only the 32-bit hash travels, so the text of the string cannot be recovered from the packet.
    static HashedString read(const uint8_t* at) { return HashedString{Kiv::Base::readU32(at)}; }
};

// 2 actor, 10 ability id, 14 key, 18 operand, then the operation and the
// source actor.
template <class T>
void receiveAbility(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // A four-byte operand puts the operation at 22 and the source actor at 23; an eight-byte one
    // moves them to 26 and 27.
    constexpr uint32_t kOperation = 18 + Operand<T>::kSize;
    ActionModifyAbilityScript<T> action(receivedActor(packet + 2), Kiv::Base::readU32(packet + 10), packet[kOperation],
                                        Kiv::Base::readU32(packet + 14), Operand<T>::read(packet + 18));
    // The constructor takes no source actor, so it is filled in here, before the post applies the
    // action.
    action.mSourceActorGuid = Kiv::Base::readU64(packet + kOperation + 1);
    postReceived(action, connectionId);
}

// 2 actor, 10 key, 14 operand, then the operation and the source actor.
template <class T>
void receiveActor(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // There is no ability id here, so key and operand sit four bytes earlier than in
    // receiveAbility. The operation is at 18 for a four-byte operand and at 22 for a uint64_t.
    constexpr uint32_t kOperation = 14 + Operand<T>::kSize;
    ActionModifyActorScript<T> action(receivedActor(packet + 2), packet[kOperation], Kiv::Base::readU32(packet + 10),
                                      Operand<T>::read(packet + 14));
    action.mSourceActorGuid = Kiv::Base::readU64(packet + kOperation + 1);
    postReceived(action, connectionId);
}

// 2 actor, 10 buff id, 18 key, 22 operand, then the operation and the source
// actor.
template <class T>
void receiveBuff(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The buff id takes eight bytes, against four for an ability id, which moves the key to 18.
    // The operation is then at 26 or 30, with the source actor in the byte after it.
    constexpr uint32_t kOperation = 22 + Operand<T>::kSize;
    ActionModifyBuffScript<T> action(receivedActor(packet + 2), Kiv::Base::readU64(packet + 10), packet[kOperation],
                                     Kiv::Base::readU32(packet + 18), Operand<T>::read(packet + 22));
    action.mSourceActorGuid = Kiv::Base::readU64(packet + kOperation + 1);
    postReceived(action, connectionId);
}

// 2 key, 6 operand, then the operation.
template <class T>
void receiveLevel(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The operation is at 10 for a four-byte operand and at 14 for an eight-byte one. The
    // constructor wants it first, although it comes last in the packet. No source actor is read
    // for this scope.
    ActionModifyLevelScript<T> action(packet[6 + Operand<T>::kSize], Kiv::Base::readU32(packet + 2),
                                      Operand<T>::read(packet + 6));
    postReceived(action, connectionId);
}

// 2 i8 team, 3 key, 7 operand, then the operation.
template <class T>
void receiveTeam(int32_t connectionId, const uint8_t* packet, uint32_t)
{
    // The team is one signed byte, so 0xFF gives team -1. It leaves the key at the odd offset 3
    // and the operation at 11 or 15.
    ActionModifyTeamScript<T> action(static_cast<int8_t>(packet[2]), packet[7 + Operand<T>::kSize],
                                     Kiv::Base::readU32(packet + 3), Operand<T>::read(packet + 7));
    postReceived(action, connectionId);
}

struct Receiver {
    const PacketLayout& layout;
    PacketHandler handler;
};

} // namespace

void registerScriptVariablePacketReceivers(PacketRouter& router)
{
    // The operand type in a row must match its packet. The compiler cannot check this, since the
    // instantiations share one function type, and the size check does not help between types of
    // equal width: a float 1.0 read as int32_t would arrive as 1065353216.
    const Receiver receivers[] = {
        {Packets::kModifyAbilityScriptInt, &receiveAbility<int32_t>},
        {Packets::kModifyAbilityScriptUint64, &receiveAbility<uint64_t>},
        {Packets::kModifyAbilityScriptFloat, &receiveAbility<float>},
        {Packets::kModifyAbilityScriptHashedString, &receiveAbility<HashedString>},
        {Packets::kModifyActorScriptInt, &receiveActor<int32_t>},
        {Packets::kModifyActorScriptUint64, &receiveActor<uint64_t>},
        {Packets::kModifyActorScriptFloat, &receiveActor<float>},
        {Packets::kModifyActorScriptHashedString, &receiveActor<HashedString>},
        {Packets::kModifyBuffScriptInt, &receiveBuff<int32_t>},
        {Packets::kModifyBuffScriptUint64, &receiveBuff<uint64_t>},
        {Packets::kModifyBuffScriptFloat, &receiveBuff<float>},
        {Packets::kModifyBuffScriptHashedString, &receiveBuff<HashedString>},
        {Packets::kModifyLevelScriptInt, &receiveLevel<int32_t>},
        {Packets::kModifyLevelScriptUint64, &receiveLevel<uint64_t>},
        {Packets::kModifyLevelScriptFloat, &receiveLevel<float>},
        {Packets::kModifyLevelScriptHashedString, &receiveLevel<HashedString>},
        {Packets::kModifyTeamScriptInt, &receiveTeam<int32_t>},
        {Packets::kModifyTeamScriptUint64, &receiveTeam<uint64_t>},
        {Packets::kModifyTeamScriptFloat, &receiveTeam<float>},
        {Packets::kModifyTeamScriptHashedString, &receiveTeam<HashedString>},
    };
    for (const Receiver& entry : receivers)
        router.registerPacket(entry.layout.mId, entry.handler, PacketRouter::kRoleWorld, entry.layout.mSize,
                              entry.layout.mpName);
}

} // namespace Kiv::Gameplay
