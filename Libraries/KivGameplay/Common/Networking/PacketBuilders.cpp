#include "KivGameplay/Common/Networking/PacketBuilders.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Networking/FrameCodec.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Networking/SessionKeys.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

namespace {

using namespace Kiv::Base;
using Kiv::Math::Vector2;

// The largest fixed-size packet is the hello.
constexpr uint32_t kLargestFixedPacket = 553;

// A cleared packet of one layout, its id written, packed field by field.
class Packer {
public:
    explicit Packer(const PacketLayout& layout) : mLayout(layout)
    {
        static_assert(sizeof(mBytes) == kLargestFixedPacket, "the hello is the largest fixed packet");
        std::memset(mBytes, 0, mLayout.mSize);
        writeU16(mBytes, mLayout.mId);
    }

    Packer& u8(uint32_t at, uint8_t value) { return put(at, 1), writeU8(mBytes + at, value), *this; }
    Packer& i8(uint32_t at, int8_t value) { return u8(at, uint8_t(value)); }
    Packer& u16(uint32_t at, uint16_t value) { return put(at, 2), writeU16(mBytes + at, value), *this; }
    Packer& i16(uint32_t at, int16_t value) { return u16(at, uint16_t(value)); }
    Packer& u32(uint32_t at, uint32_t value) { return put(at, 4), writeU32(mBytes + at, value), *this; }
    Packer& i32(uint32_t at, int32_t value) { return u32(at, uint32_t(value)); }
    Packer& u64(uint32_t at, uint64_t value) { return put(at, 8), writeU64(mBytes + at, value), *this; }
    Packer& f32(uint32_t at, float value) { return put(at, 4), writeF32(mBytes + at, value), *this; }
    Packer& actor(uint32_t at, uint64_t worldId)
    {
        if (at < mActorAt) {
            mActorAt = at;
            mActor = worldId;
        }
        return put(at, 8), Wire::writeActor(mBytes + at, worldId), *this;
    }
    Packer& half(uint32_t at, float value) { return put(at, 2), Wire::writeHalf(mBytes + at, value), *this; }
    Packer& half3(uint32_t at, const Vector3& value)
    {
        return put(at, 6), Wire::writeHalf3(mBytes + at, value), *this;
    }
    Packer& vector2(uint32_t at, const Vector2& value) { return f32(at, value.x).f32(at + 4, value.y); }
    Packer& vector3(uint32_t at, const Vector3& value)
    {
        return f32(at, value.x).f32(at + 4, value.y).f32(at + 8, value.z);
    }
    Packer& text(uint32_t at, uint32_t size, const char* value)
    {
        return put(at, size), Wire::writeText(mBytes + at, size, value), *this;
    }
    Packer& bytes(uint32_t at, const void* source, uint32_t count)
    {
        return put(at, count), std::memcpy(mBytes + at, source, count), *this;
    }

    void send(int32_t target) const
    {
        if (maySend())
            sendPacket(target, mBytes, mLayout.mSize, mLayout.mpName);
    }
    void send(int32_t target, int32_t originator) const
    {
        if (maySend())
            sendReplicated(target, originator, mBytes, mLayout.mSize, mLayout.mpName);
    }

private:
    static constexpr uint32_t kNoActor = ~0u;

    // A packet that names actors is sent in the name of the first one it
    // names (the one the server checks); a process that is only a client
    // sends none for an actor it does not control.
    bool maySend() const
    {
        if (mActorAt == kNoActor || ActorHelpers::maySendFor(mActor))
            return true;
        KIV_LOG(Kiv::Base::kLogDebug, "%s not sent: this client does not control actor %llx", mLayout.mpName,
                (unsigned long long)mActor);
        return false;
    }

    void put(uint32_t at, uint32_t width) const
    {
        (void)at;
        (void)width;
        assert(at >= 2 && at + width <= mLayout.mSize);
    }

    const PacketLayout& mLayout;
    uint8_t mBytes[kLargestFixedPacket];
    uint32_t mActorAt = kNoActor; // the lowest offset of an actor field
    uint64_t mActor = 0;
};

void packUuid(const PacketLayout& layout, int32_t target, const char* uuid)
{
    Packer(layout).text(2, 37, uuid).send(target);
}

// "PktApplyBuff" is needed when a value only it carries is not zero; -0
// counts as zero, a NaN does not.
bool needsFullApplyBuff(const ApplyBuffFields& fields)
{
    const auto nonZero = [](float value) { return !(value == 0.0f); };
    return nonZero(fields.mF) || nonZero(fields.mG) || nonZero(fields.mH) || fields.mD != 0 || fields.mE != 0 ||
           fields.mI != 0 || fields.mJ != 0;
}

void packProjectile(Packer& packer, const ProjectileFields& fields, uint32_t at)
{
    packer.u64(2, fields.mShotId).actor(10, fields.mOwner).actor(18, fields.mShooter);
    packer.i32(at, fields.mDefinitionHash)
        .u32(at + 4, fields.mLocatorHash)
        .i32(at + 8, fields.mAbilityReference)
        .i32(at + 12, fields.mDesignId)
        .bytes(at + 16, fields.mExtra, sizeof(fields.mExtra))
        .u8(at + 32, fields.mFlags);
}

} // namespace

// Session.

void sendHello(int32_t connectionId, const char* uuid, const char* playerName, const SecretBytes& signature,
               const char* version, const char* hostName, uint16_t port)
{
    char signatureText[SecretBytes::kCapacity + 1] = {};
    std::memcpy(signatureText, signature.data(), signature.size());
    Packer hello(Packets::kHello);
    hello.text(2, 37, uuid).text(39, kHelloPlayerNameSize, playerName).text(167, 128, signatureText);
    hello.text(295, 128, version).text(423, 128, hostName).u16(551, port);
    explicit_bzero(signatureText, sizeof(signatureText));
    hello.send(connectionId);
}

void sendPeerLeft(int32_t target, const char* uuid) { packUuid(Packets::kPeerLeft, target, uuid); }

void sendPeerSetActor(int32_t target, const char* uuid, uint64_t actor, uint8_t flags)
{
    Packer(Packets::kPeerSetActor).text(2, 37, uuid).u64(39, actor).u8(47, flags).send(target);
}

void sendEmptyPacket5(int32_t target) { Packer(Packets::kLeaveRequest).send(target); }

void sendPlayerLeave(int32_t target, const char* uuid, uint64_t value, uint8_t flag)
{
    Packer(Packets::kPlayerLeave).text(2, 37, uuid).u64(39, value).u8(47, flag).send(target);
}

void sendNetworkPing(int32_t target, float timeStamp) { Packer(Packets::kNetworkPing).f32(2, timeStamp).send(target); }

// Actors.

void sendActorCreate(int32_t target, uint64_t actor, uint32_t archetypeHash, uint32_t definitionId, uint32_t nameHash,
                     const Vector3& position, const Vector3& facing, uint8_t spawnFlags)
{
    Packer(Packets::kActorCreate)
        .actor(2, actor)
        .u32(10, archetypeHash)
        .u32(14, definitionId)
        .u32(18, nameHash)
        .half3(22, position)
        .half3(28, facing)
        .u8(34, spawnFlags)
        .send(target);
}

void sendActorDestroy(int32_t target, uint64_t actor) { Packer(Packets::kActorDestroy).actor(2, actor).send(target); }

void sendActorSpawn(int32_t target, uint64_t actor, const Vector3& position, const Vector3& facing, uint8_t spawnFlags)
{
    Packer(Packets::kActorSpawn).actor(2, actor).half3(10, position).half3(16, facing).u8(22, spawnFlags).send(target);
}

void sendHeroReady(int32_t target, uint64_t actor) { Packer(Packets::kHeroReady).actor(2, actor).send(target); }

void sendModifyVisibility(int32_t target, uint64_t from, uint64_t to, uint8_t visibility)
{
    Packer(Packets::kModifyVisibility).actor(2, from).actor(10, to).u8(18, visibility).send(target);
}

void sendModifyAttribute(int32_t target, uint64_t actor, int8_t operation, uint8_t attributeIndex, int8_t modifierSlot,
                         float value, uint64_t header, int32_t originator)
{
    Packer(Packets::kModifyAttribute)
        .actor(2, actor)
        .i8(10, operation)
        .u8(11, attributeIndex)
        .i8(12, modifierSlot)
        .f32(13, value)
        .u64(17, header)
        .send(target, originator);
}

void sendPostReceiveDamage(int32_t target, uint64_t source, uint64_t damaged, float amount, uint64_t damageValue,
                           int32_t originator)
{
    Packer(Packets::kPostReceiveDamage)
        .actor(2, source)
        .actor(10, damaged)
        .f32(18, amount)
        .u64(22, damageValue)
        .send(target, originator);
}

void sendReceiveDamage(int32_t target, uint64_t source, uint64_t damaged, float amount, float secondAmount,
                       const uint8_t (&recordTail)[kReceiveDamageRecordTail])
{
    Packer(Packets::kReceiveDamage)
        .actor(2, source)
        .actor(10, damaged)
        .f32(18, amount)
        .f32(22, secondAmount)
        .bytes(26, recordTail, kReceiveDamageRecordTail)
        .send(target);
}

void sendPostReceiveHeal(int32_t target, uint64_t source, uint64_t healed, float amount)
{
    Packer(Packets::kPostReceiveHeal).actor(2, source).actor(10, healed).f32(18, amount).send(target);
}

void sendSetUniformColor(int32_t target, uint64_t actor, float red, float green, float blue)
{
    Packer(Packets::kSetUniformColor).actor(2, actor).half(10, red).half(12, green).half(14, blue).send(target);
}

void sendMoveTo(int32_t target, uint64_t actor, const Vector3& destination, const Vector3& direction, uint32_t value)
{
    Packer(Packets::kMoveTo).actor(2, actor).half3(10, destination).half3(16, direction).u32(22, value).send(target);
}

void sendStopAt(int32_t target, uint64_t actor, const Vector3& position, const Vector3& direction, uint32_t value)
{
    Packer(Packets::kStopAt).actor(2, actor).half3(10, position).half3(16, direction).u32(22, value).send(target);
}

void sendMoveToCorrection(int32_t target, uint64_t actor, const Vector3& position, const Vector3& direction)
{
    Packer(Packets::kMoveToCorrection).actor(2, actor).half3(10, position).half3(16, direction).send(target);
}

void sendAutoMoveTo(int32_t target, uint64_t actor, const Vector3& start, const Vector3& destination,
                    const Vector3& facing, float speed, uint8_t ignoreNavigation, int8_t movementKind,
                    uint64_t targetActor)
{
    Packer(Packets::kAutoMoveTo)
        .actor(2, actor)
        .half3(10, start)
        .half3(16, destination)
        .half3(22, facing)
        .half(28, speed)
        .u8(30, ignoreNavigation)
        .i8(31, movementKind)
        .actor(32, targetActor)
        .send(target);
}

void sendTeleport(int32_t target, uint64_t actor, const Vector3& position, const Vector3& facing, float value)
{
    Packer(Packets::kTeleport).actor(2, actor).half3(10, position).half3(16, facing).f32(22, value).send(target);
}

void sendJump(int32_t target, uint64_t actor, const Vector3& destination, const Vector3& second, float value)
{
    Packer(Packets::kJump).actor(2, actor).half3(10, destination).half3(16, second).f32(22, value).send(target);
}

void sendActorDie(int32_t target, uint64_t actor, uint64_t other, int32_t value, float amount, const Vector3& vector)
{
    Packer(Packets::kActorDie)
        .actor(2, actor)
        .actor(10, other)
        .i32(18, value)
        .f32(22, amount)
        .vector3(26, vector)
        .send(target);
}

void sendActorRevive(int32_t target, uint64_t actor, uint8_t flags)
{
    Packer(Packets::kActorRevive).actor(2, actor).u8(10, flags).send(target);
}

void sendSetInitialActorFlags(int32_t target, uint64_t actor, uint64_t flags)
{
    Packer(Packets::kSetInitialActorFlags).actor(2, actor).u64(10, flags).send(target);
}

void sendSetTeam(int32_t target, uint64_t actor, int8_t team)
{
    Packer(Packets::kSetTeam).actor(2, actor).i8(10, team).send(target);
}

void sendEnterVisibilityVolume(int32_t target, uint64_t actor)
{
    Packer(Packets::kEnterVisibilityVolume).actor(2, actor).send(target);
}

void sendLeaveVisibilityVolume(int32_t target, uint64_t actor)
{
    Packer(Packets::kLeaveVisibilityVolume).actor(2, actor).send(target);
}

void sendLockNavigation(int32_t target, uint64_t actor, int16_t value, uint64_t header, uint8_t flags,
                        int32_t originator)
{
    Packer(Packets::kLockNavigation)
        .actor(2, actor)
        .i16(10, value)
        .u64(12, header)
        .u8(20, flags)
        .send(target, originator);
}

void sendStateChanged(int32_t target, uint64_t actor, uint32_t stateKey, uint32_t stateValue)
{
    Packer(Packets::kStateChanged).actor(2, actor).u32(10, stateKey).u32(14, stateValue).send(target);
}

void sendActorDebugString(int32_t target, uint64_t actor, const char* text, float value)
{
    Packer(Packets::kActorDebugString).actor(2, actor).text(10, 256, text).f32(266, value).send(target);
}

void sendShowFlyoutText(int32_t target, uint64_t actor, uint64_t header, int32_t amount, int8_t kind)
{
    Packer(Packets::kShowFlyoutText).actor(2, actor).u64(10, header).i32(18, amount).i8(22, kind).send(target);
}

// Level and match.

void sendLevelCreate(int32_t target, uint64_t value, uint32_t second, uint32_t third)
{
    Packer(Packets::kLevelCreate).u64(2, value).u32(10, second).u32(14, third).send(target);
}

void sendSetLevelMeshShaderParam(int32_t target, uint32_t firstKey, uint32_t secondKey, const uint32_t* values,
                                 int32_t count)
{
    // The packet holds four values.
    const int32_t kept = values ? (count < 0 ? 0 : (count > 4 ? 4 : count)) : 0;
    Packer packet(Packets::kSetLevelMeshShaderParam);
    packet.u32(2, firstKey).u32(6, secondKey);
    for (int32_t i = 0; i < kept; ++i)
        packet.u32(10 + 4 * uint32_t(i), values[i]);
    packet.i8(26, int8_t(kept)).u8(27, 255).send(target);
}

void sendSetLevelMeshShaderParamSingle(int32_t target, uint32_t firstKey, uint32_t secondKey, uint8_t value)
{
    Packer(Packets::kSetLevelMeshShaderParam).u32(2, firstKey).u32(6, secondKey).i8(26, 0).u8(27, value).send(target);
}

void sendSwitchGameMode(int32_t target, const char* gameModeName)
{
    Packer(Packets::kSwitchGameMode).text(2, 64, gameModeName).send(target);
}

void sendMatchEnd(int32_t target, int8_t first, int8_t second)
{
    Packer(Packets::kMatchEnd).i8(2, first).i8(3, second).send(target);
}

void sendPostMatchCelebration(int32_t target) { Packer(Packets::kPostMatchCelebration).send(target); }

void sendCloseGame(int32_t target) { Packer(Packets::kCloseGame).send(target); }

void sendPlaySoundResponse(int32_t target, const char* text, uint32_t value, float first, float second)
{
    Packer(Packets::kPlaySoundResponse)
        .text(2, 128, text)
        .u32(130, value)
        .f32(134, first)
        .f32(138, second)
        .send(target);
}

void sendSoundResponseFinished(int32_t target) { Packer(Packets::kSoundResponseFinished).send(target); }

// Projectiles.

void sendFireProjectileAtActor(int32_t target, const ProjectileFields& fields, uint64_t targetActor, float angle,
                               int32_t originator)
{
    Packer packet(Packets::kFireProjectileAtActor);
    packProjectile(packet, fields, 34);
    packet.actor(26, targetActor).f32(67, angle).f32(71, fields.mRadius).f32(75, fields.mHeight);
    packet.u64(79, fields.mHeader);
    packet.send(target, originator);
}

void sendFireProjectileToLocation(int32_t target, const ProjectileFields& fields, const Vector3& location,
                                  int32_t originator)
{
    Packer packet(Packets::kFireProjectileToLocation);
    packProjectile(packet, fields, 32);
    packet.half3(26, location).f32(65, fields.mRadius).f32(69, fields.mHeight).u64(73, fields.mHeader);
    packet.send(target, originator);
}

void sendFireProjectileInDirection(int32_t target, const ProjectileFields& fields, const Vector3& direction,
                                   int32_t originator)
{
    Packer packet(Packets::kFireProjectileInDirection);
    packProjectile(packet, fields, 32);
    packet.half3(26, direction).f32(65, fields.mRadius).f32(69, fields.mHeight).u64(73, fields.mHeader);
    packet.send(target, originator);
}

void sendDetonateProjectile(int32_t target, uint64_t shotId, const Vector3& position, uint8_t value, uint64_t header,
                            int32_t originator)
{
    Packer(Packets::kDetonateProjectile)
        .u64(2, shotId)
        .half3(10, position)
        .u8(16, value)
        .u64(17, header)
        .send(target, originator);
}

// Abilities.

void sendPlayAbility(int32_t target, uint64_t actor, uint64_t targetActor, const Vector3& targetPosition,
                     uint32_t abilityId, int8_t value, uint8_t first, uint8_t second, uint8_t third, uint64_t header,
                     int32_t originator)
{
    Packer(Packets::kPlayAbility)
        .actor(2, actor)
        .actor(10, targetActor)
        .half3(18, targetPosition)
        .u32(24, abilityId)
        .i8(28, value)
        .u8(29, first)
        .u8(30, second)
        .u8(31, third)
        .u64(32, header)
        .send(target, originator);
}

void sendSetAbilityCostIsFree(int32_t target, uint64_t actor, uint32_t abilityId, int16_t value)
{
    Packer(Packets::kSetAbilityCostIsFree).actor(2, actor).u32(10, abilityId).i16(14, value).send(target);
}

namespace {

Packer abilityModifier(const PacketLayout& layout, uint64_t actor, uint8_t operation, uint32_t abilityId, float value,
                       uint64_t header)
{
    Packer packet(layout);
    packet.actor(2, actor).u8(10, operation).u32(11, abilityId).half(15, value).u64(17, header);
    return packet;
}

} // namespace

void sendModifyAbilityMaxCooldowns(int32_t target, uint64_t actor, uint8_t operation, uint32_t abilityId, float value,
                                   uint64_t header, uint8_t flags, int32_t originator)
{
    abilityModifier(Packets::kModifyAbilityMaxCooldowns, actor, operation, abilityId, value, header)
        .u8(25, flags)
        .send(target, originator);
}

void sendModifyAbilityMaxCharges(int32_t target, uint64_t actor, uint8_t operation, uint32_t abilityId, float value,
                                 uint64_t header, int32_t originator)
{
    abilityModifier(Packets::kModifyAbilityMaxCharges, actor, operation, abilityId, value, header)
        .send(target, originator);
}

void sendModifyAbilityRange(int32_t target, uint64_t actor, uint8_t operation, uint32_t abilityId, float value,
                            uint64_t header, int32_t originator)
{
    abilityModifier(Packets::kModifyAbilityRange, actor, operation, abilityId, value, header).send(target, originator);
}

void sendSwapAbilityAlias(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t aliasAbilityId)
{
    Packer(Packets::kSwapAbilityAlias).actor(2, actor).u32(10, abilityId).u32(14, aliasAbilityId).send(target);
}

// Buffs.

void sendApplyBuff(int32_t target, const ApplyBuffFields& fields, int32_t originator)
{
    if (!needsFullApplyBuff(fields)) {
        Packer(Packets::kApplyBuffBasic)
            .u64(2, fields.mBuffId)
            .actor(10, fields.mSource)
            .actor(18, fields.mTarget)
            .u32(26, fields.mDefinitionHash)
            .u32(30, fields.mA)
            .half(34, fields.mB)
            .i16(36, fields.mC)
            .u64(38, fields.mHeader)
            .send(target, originator);
        return;
    }
    Packer(Packets::kApplyBuff)
        .u64(2, fields.mBuffId)
        .actor(10, fields.mSource)
        .actor(18, fields.mTarget)
        .u32(26, fields.mDefinitionHash)
        .u32(30, fields.mA)
        .u32(34, fields.mI)
        .u32(38, fields.mJ)
        .half(42, fields.mF)
        .half(44, fields.mG)
        .half(46, fields.mH)
        .i16(48, fields.mD)
        .i16(50, fields.mE)
        .half(52, fields.mB)
        .i16(54, fields.mC)
        .u64(56, fields.mHeader)
        .send(target, originator);
}

void sendCancelBuff(int32_t target, uint64_t buffId, uint64_t actor, uint64_t header, int32_t originator)
{
    Packer(Packets::kCancelBuff).u64(2, buffId).actor(10, actor).u64(18, header).send(target, originator);
}

void sendCancelBuffByName(int32_t target, uint32_t definitionHash, uint64_t actor, uint64_t header,
                          int32_t originator)
{
    Packer(Packets::kCancelBuffByName).u32(2, definitionHash).actor(6, actor).u64(14, header).send(target, originator);
}

void sendModifyBuffDuration(int32_t target, uint64_t buffId, uint64_t actor, float value, uint64_t header,
                            int32_t originator)
{
    Packer(Packets::kModifyBuffDuration)
        .u64(2, buffId)
        .actor(10, actor)
        .half(18, value)
        .u64(20, header)
        .send(target, originator);
}

void sendModifyBuffStacks(int32_t target, uint64_t buffId, uint64_t actor, int32_t stackChange, uint64_t header,
                          int32_t originator)
{
    Packer(Packets::kModifyBuffStacks)
        .u64(2, buffId)
        .actor(10, actor)
        .i32(18, stackChange)
        .u64(22, header)
        .send(target, originator);
}

void sendSignalBuffEvent(int32_t target, uint64_t actor, uint64_t buffId, uint32_t eventHash, uint8_t value,
                         int32_t first, int32_t second, float third, float fourth, int32_t fifth)
{
    Packer(Packets::kSignalBuffEvent)
        .actor(2, actor)
        .u64(10, buffId)
        .u32(18, eventHash)
        .u8(22, value)
        .i32(23, first)
        .i32(27, second)
        .f32(31, third)
        .f32(35, fourth)
        .i32(39, fifth)
        .send(target);
}

void sendTimeoutBuff(int32_t target, uint64_t buffId, uint64_t actor)
{
    Packer(Packets::kTimeoutBuff).u64(2, buffId).actor(10, actor).send(target);
}

// Script variables: the value sits at `at`, then the operation byte, then
// (for the contexts that carry one) the header.

namespace {

struct ScriptValue {
    enum Kind { kInt, kUint64, kFloat, kHashedString, kVector2, kVector3 } mKind;
    int32_t mInt = 0;
    uint64_t mUint64 = 0;
    float mFloat = 0.0f;
    uint32_t mHash = 0;
    Vector2 mVector2{};
    Vector3 mVector3{};

    uint32_t width() const
    {
        switch (mKind) {
        case kUint64:
        case kVector2:
            return 8;
        case kVector3:
            return 12;
        default:
            return 4;
        }
    }
};

ScriptValue intValue(int32_t value) { ScriptValue v{ScriptValue::kInt}; v.mInt = value; return v; }
ScriptValue uint64Value(uint64_t value) { ScriptValue v{ScriptValue::kUint64}; v.mUint64 = value; return v; }
ScriptValue floatValue(float value) { ScriptValue v{ScriptValue::kFloat}; v.mFloat = value; return v; }
ScriptValue hashValue(uint32_t value) { ScriptValue v{ScriptValue::kHashedString}; v.mHash = value; return v; }
ScriptValue vector2Value(const Vector2& value) { ScriptValue v{ScriptValue::kVector2}; v.mVector2 = value; return v; }
ScriptValue vector3Value(const Vector3& value) { ScriptValue v{ScriptValue::kVector3}; v.mVector3 = value; return v; }

// Writes the value and the operation; answers the offset after them.
uint32_t packScriptValue(Packer& packet, uint32_t at, const ScriptValue& value, uint8_t operation)
{
    switch (value.mKind) {
    case ScriptValue::kInt:
        packet.i32(at, value.mInt);
        break;
    case ScriptValue::kUint64:
        packet.u64(at, value.mUint64);
        break;
    case ScriptValue::kFloat:
        packet.f32(at, value.mFloat);
        break;
    case ScriptValue::kHashedString:
        packet.u32(at, value.mHash);
        break;
    case ScriptValue::kVector2:
        packet.vector2(at, value.mVector2);
        break;
    case ScriptValue::kVector3:
        packet.vector3(at, value.mVector3);
        break;
    }
    packet.u8(at + value.width(), operation);
    return at + value.width() + 1;
}

// The layouts of one context by value kind, in ScriptValue::Kind order.
const PacketLayout kAbilityScript[] = {
    Packets::kModifyAbilityScriptInt,          Packets::kModifyAbilityScriptUint64,
    Packets::kModifyAbilityScriptFloat,        Packets::kModifyAbilityScriptHashedString,
    Packets::kModifyAbilityScriptVector2,      Packets::kModifyAbilityScriptVector3,
};
const PacketLayout kActorScript[] = {
    Packets::kModifyActorScriptInt,     Packets::kModifyActorScriptUint64,  Packets::kModifyActorScriptFloat,
    Packets::kModifyActorScriptHashedString, Packets::kModifyActorScriptVector2, Packets::kModifyActorScriptVector3,
};
const PacketLayout kBuffScript[] = {
    Packets::kModifyBuffScriptInt,     Packets::kModifyBuffScriptUint64,  Packets::kModifyBuffScriptFloat,
    Packets::kModifyBuffScriptHashedString, Packets::kModifyBuffScriptVector2, Packets::kModifyBuffScriptVector3,
};
const PacketLayout kLevelScript[] = {
    Packets::kModifyLevelScriptInt,     Packets::kModifyLevelScriptUint64,  Packets::kModifyLevelScriptFloat,
    Packets::kModifyLevelScriptHashedString, Packets::kModifyLevelScriptVector2, Packets::kModifyLevelScriptVector3,
};
const PacketLayout kTeamScript[] = {
    Packets::kModifyTeamScriptInt,     Packets::kModifyTeamScriptUint64,  Packets::kModifyTeamScriptFloat,
    Packets::kModifyTeamScriptHashedString, Packets::kModifyTeamScriptVector2, Packets::kModifyTeamScriptVector3,
};

void abilityScript(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name, const ScriptValue& value,
                   uint8_t operation, uint64_t header, int32_t originator)
{
    Packer packet(kAbilityScript[value.mKind]);
    packet.actor(2, actor).u32(10, abilityId).u32(14, name);
    packet.u64(packScriptValue(packet, 18, value, operation), header).send(target, originator);
}

void actorScript(int32_t target, uint64_t actor, uint32_t name, const ScriptValue& value, uint8_t operation,
                 uint64_t header, int32_t originator)
{
    Packer packet(kActorScript[value.mKind]);
    packet.actor(2, actor).u32(10, name);
    packet.u64(packScriptValue(packet, 14, value, operation), header).send(target, originator);
}

void buffScript(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, const ScriptValue& value,
                uint8_t operation, uint64_t header, int32_t originator)
{
    Packer packet(kBuffScript[value.mKind]);
    packet.actor(2, actor).u64(10, buffId).u32(18, name);
    packet.u64(packScriptValue(packet, 22, value, operation), header).send(target, originator);
}

void levelScript(int32_t target, uint32_t name, const ScriptValue& value, uint8_t operation)
{
    Packer packet(kLevelScript[value.mKind]);
    packet.u32(2, name);
    packScriptValue(packet, 6, value, operation);
    packet.send(target);
}

void teamScript(int32_t target, int8_t team, uint32_t name, const ScriptValue& value, uint8_t operation)
{
    Packer packet(kTeamScript[value.mKind]);
    packet.i8(2, team).u32(3, name);
    packScriptValue(packet, 7, value, operation);
    packet.send(target);
}

} // namespace

void sendModifyAbilityScriptInt(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name, int32_t value,
                                uint8_t operation, uint64_t header, int32_t originator)
{
    abilityScript(target, actor, abilityId, name, intValue(value), operation, header, originator);
}
void sendModifyAbilityScriptUint64(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name, uint64_t value,
                                   uint8_t operation, uint64_t header, int32_t originator)
{
    abilityScript(target, actor, abilityId, name, uint64Value(value), operation, header, originator);
}
void sendModifyAbilityScriptFloat(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name, float value,
                                  uint8_t operation, uint64_t header, int32_t originator)
{
    abilityScript(target, actor, abilityId, name, floatValue(value), operation, header, originator);
}
void sendModifyAbilityScriptHashedString(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name,
                                         uint32_t value, uint8_t operation, uint64_t header, int32_t originator)
{
    abilityScript(target, actor, abilityId, name, hashValue(value), operation, header, originator);
}
void sendModifyAbilityScriptVector2(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name,
                                    const Vector2& value, uint8_t operation, uint64_t header, int32_t originator)
{
    abilityScript(target, actor, abilityId, name, vector2Value(value), operation, header, originator);
}
void sendModifyAbilityScriptVector3(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name,
                                    const Vector3& value, uint8_t operation, uint64_t header, int32_t originator)
{
    abilityScript(target, actor, abilityId, name, vector3Value(value), operation, header, originator);
}

void sendModifyActorScriptInt(int32_t target, uint64_t actor, uint32_t name, int32_t value, uint8_t operation,
                              uint64_t header, int32_t originator)
{
    actorScript(target, actor, name, intValue(value), operation, header, originator);
}
void sendModifyActorScriptUint64(int32_t target, uint64_t actor, uint32_t name, uint64_t value, uint8_t operation,
                                 uint64_t header, int32_t originator)
{
    actorScript(target, actor, name, uint64Value(value), operation, header, originator);
}
void sendModifyActorScriptFloat(int32_t target, uint64_t actor, uint32_t name, float value, uint8_t operation,
                                uint64_t header, int32_t originator)
{
    actorScript(target, actor, name, floatValue(value), operation, header, originator);
}
void sendModifyActorScriptHashedString(int32_t target, uint64_t actor, uint32_t name, uint32_t value,
                                       uint8_t operation, uint64_t header, int32_t originator)
{
    actorScript(target, actor, name, hashValue(value), operation, header, originator);
}
void sendModifyActorScriptVector2(int32_t target, uint64_t actor, uint32_t name, const Vector2& value,
                                  uint8_t operation, uint64_t header, int32_t originator)
{
    actorScript(target, actor, name, vector2Value(value), operation, header, originator);
}
void sendModifyActorScriptVector3(int32_t target, uint64_t actor, uint32_t name, const Vector3& value,
                                  uint8_t operation, uint64_t header, int32_t originator)
{
    actorScript(target, actor, name, vector3Value(value), operation, header, originator);
}

void sendModifyBuffScriptInt(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, int32_t value,
                             uint8_t operation, uint64_t header, int32_t originator)
{
    buffScript(target, actor, buffId, name, intValue(value), operation, header, originator);
}
void sendModifyBuffScriptUint64(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, uint64_t value,
                                uint8_t operation, uint64_t header, int32_t originator)
{
    buffScript(target, actor, buffId, name, uint64Value(value), operation, header, originator);
}
void sendModifyBuffScriptFloat(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, float value,
                               uint8_t operation, uint64_t header, int32_t originator)
{
    buffScript(target, actor, buffId, name, floatValue(value), operation, header, originator);
}
void sendModifyBuffScriptHashedString(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, uint32_t value,
                                      uint8_t operation, uint64_t header, int32_t originator)
{
    buffScript(target, actor, buffId, name, hashValue(value), operation, header, originator);
}
void sendModifyBuffScriptVector2(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, const Vector2& value,
                                 uint8_t operation, uint64_t header, int32_t originator)
{
    buffScript(target, actor, buffId, name, vector2Value(value), operation, header, originator);
}
void sendModifyBuffScriptVector3(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, const Vector3& value,
                                 uint8_t operation, uint64_t header, int32_t originator)
{
    buffScript(target, actor, buffId, name, vector3Value(value), operation, header, originator);
}

void sendModifyLevelScriptInt(int32_t target, uint32_t name, int32_t value, uint8_t operation)
{
    levelScript(target, name, intValue(value), operation);
}
void sendModifyLevelScriptUint64(int32_t target, uint32_t name, uint64_t value, uint8_t operation)
{
    levelScript(target, name, uint64Value(value), operation);
}
void sendModifyLevelScriptFloat(int32_t target, uint32_t name, float value, uint8_t operation)
{
    levelScript(target, name, floatValue(value), operation);
}
void sendModifyLevelScriptHashedString(int32_t target, uint32_t name, uint32_t value, uint8_t operation)
{
    levelScript(target, name, hashValue(value), operation);
}
void sendModifyLevelScriptVector2(int32_t target, uint32_t name, const Vector2& value, uint8_t operation)
{
    levelScript(target, name, vector2Value(value), operation);
}
void sendModifyLevelScriptVector3(int32_t target, uint32_t name, const Vector3& value, uint8_t operation)
{
    levelScript(target, name, vector3Value(value), operation);
}

void sendModifyTeamScriptInt(int32_t target, int8_t team, uint32_t name, int32_t value, uint8_t operation)
{
    teamScript(target, team, name, intValue(value), operation);
}
void sendModifyTeamScriptUint64(int32_t target, int8_t team, uint32_t name, uint64_t value, uint8_t operation)
{
    teamScript(target, team, name, uint64Value(value), operation);
}
void sendModifyTeamScriptFloat(int32_t target, int8_t team, uint32_t name, float value, uint8_t operation)
{
    teamScript(target, team, name, floatValue(value), operation);
}
void sendModifyTeamScriptHashedString(int32_t target, int8_t team, uint32_t name, uint32_t value, uint8_t operation)
{
    teamScript(target, team, name, hashValue(value), operation);
}
void sendModifyTeamScriptVector2(int32_t target, int8_t team, uint32_t name, const Vector2& value, uint8_t operation)
{
    teamScript(target, team, name, vector2Value(value), operation);
}
void sendModifyTeamScriptVector3(int32_t target, int8_t team, uint32_t name, const Vector3& value, uint8_t operation)
{
    teamScript(target, team, name, vector3Value(value), operation);
}

// Camera.

bool sendCameraAnimate(int32_t target, int8_t first, int8_t second, uint8_t third, const void* keyframes,
                       uint32_t keyframeCount)
{
    constexpr uint32_t kHeader = Packets::kCameraAnimate.mSize;
    // 2 + the enciphered (whole-block) packet must fit one frame.
    constexpr uint32_t kMaxData = ((FrameCodec::kMaxFrameSize - FrameCodec::kLengthSize) & ~7u) - kHeader;
    static_assert(kMaxData == 32747, "camera data ceiling");

    const uint64_t uncompressed = uint64_t(keyframeCount) * kCameraKeyframeSize;
    if (uncompressed > 0xFFFFFFFFull || (keyframeCount && !keyframes)) {
        KIV_LOG(kLogError, "sendCameraAnimate: %u keyframes cannot be sent", unsigned(keyframeCount));
        return false;
    }
    static thread_local uint8_t packet[kHeader + kMaxData];
    const uint32_t bound = zCompressBound(uint32_t(uncompressed));
    uint32_t compressed = bound < kMaxData ? bound : kMaxData;
    if (!zCompress(packet + kHeader, compressed, keyframes, uint32_t(uncompressed), -1)) {
        KIV_LOG(kLogError, "sendCameraAnimate: %u keyframes do not compress into one packet; not sent",
                unsigned(keyframeCount));
        return false;
    }
    writeU16(packet, Packets::kCameraAnimate.mId);
    writeU8(packet + 2, uint8_t(first));
    writeU8(packet + 3, uint8_t(second));
    writeU8(packet + 4, third);
    writeU32(packet + 5, compressed);
    writeU32(packet + 9, uint32_t(uncompressed));
    sendPacket(target, packet, kHeader + compressed, Packets::kCameraAnimate.mpName);
    return true;
}

void sendCameraFollowActor(int32_t target, uint64_t actor, uint8_t flags)
{
    Packer(Packets::kCameraFollowActor).actor(2, actor).u8(10, flags).send(target);
}

void sendCameraRotate(int32_t target, uint64_t actor, const Vector3& lookAtPoint, const Vector3& referencePoint,
                      float angle, uint8_t flags)
{
    Packer(Packets::kCameraRotate)
        .actor(2, actor)
        .vector3(10, lookAtPoint)
        .vector3(22, referencePoint)
        .f32(34, angle)
        .u8(38, flags)
        .send(target);
}

void sendCameraShakeRandom(int32_t target, uint64_t actor, float amplitude, float duration, float frequency,
                           uint8_t hapticPattern, uint8_t always)
{
    Packer(Packets::kCameraShakeRandom)
        .actor(2, actor)
        .f32(10, amplitude)
        .f32(14, duration)
        .f32(18, frequency)
        .u8(22, hapticPattern)
        .u8(23, always)
        .send(target);
}

void sendCameraShakeRecoil(int32_t target, uint64_t actor, float amplitude, float duration, const Vector3& direction,
                           uint8_t hapticPattern, uint8_t flags)
{
    Packer(Packets::kCameraShakeRecoil)
        .actor(2, actor)
        .f32(10, amplitude)
        .f32(14, duration)
        .vector3(18, direction)
        .u8(30, hapticPattern)
        .u8(31, flags)
        .send(target);
}

void sendCameraZoom(int32_t target, uint64_t actor, float distance, float duration, int8_t priority,
                    uint8_t transitionKind, uint8_t keepTransition)
{
    Packer(Packets::kCameraZoom)
        .actor(2, actor)
        .f32(10, distance)
        .f32(14, duration)
        .i8(18, priority)
        .u8(19, transitionKind)
        .u8(20, keepTransition)
        .send(target);
}

void sendSyncHealth(int32_t target, uint64_t actor, float sum, float health, float barrier)
{
    Packer(Packets::kSyncHealth).actor(2, actor).f32(10, sum).f32(14, health).f32(18, barrier).send(target);
}

} // namespace Kiv::Gameplay
