#pragma once
// One builder per engine packet: packs the packet's values at their offsets
// (PacketWire.h) into a cleared stack buffer and sends it.
//
// Arguments: the target peer (-1: every connection), the packet's fields in
// layout order (the header u64 included where the packet has one), and for
// replicated actions the originator last. Send rule: without an originator,
// or with originator -1 (the action was made here), the packet goes to the
// target; otherwise to every connection but the originator's.
//
// Actors are world ids (48 bits used). Halves are made by truncation.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Networking/PacketIds.h"

#include <cstdint>

namespace Kiv::Gameplay {

class SecretBytes;
using Kiv::Math::Vector3;

// Session.
// The hello's player name field in bytes, its terminating NUL included: a
// name of up to kHelloPlayerNameSize - 1 bytes goes whole.
constexpr uint32_t kHelloPlayerNameSize = 128;
void sendHello(int32_t connectionId, const char* uuid, const char* playerName, const SecretBytes& signature,
               const char* version, const char* hostName, uint16_t port);
void sendPeerLeft(int32_t target, const char* uuid);
void sendPeerSetActor(int32_t target, const char* uuid, uint64_t actor, uint8_t flags);
// PktLeaveRequest.
void sendEmptyPacket5(int32_t target);
void sendPlayerLeave(int32_t target, const char* uuid, uint64_t value, uint8_t flag);
void sendNetworkPing(int32_t target, float timeStamp);

// Actors.
void sendActorCreate(int32_t target, uint64_t actor, uint32_t archetypeHash, uint32_t definitionId, uint32_t nameHash,
                     const Vector3& position, const Vector3& facing, uint8_t spawnFlags);
void sendActorDestroy(int32_t target, uint64_t actor);
void sendActorSpawn(int32_t target, uint64_t actor, const Vector3& position, const Vector3& facing, uint8_t spawnFlags);
void sendHeroReady(int32_t target, uint64_t actor);
void sendModifyVisibility(int32_t target, uint64_t from, uint64_t to, uint8_t visibility);
void sendModifyAttribute(int32_t target, uint64_t actor, int8_t operation, uint8_t attributeIndex, int8_t modifierSlot,
                         float value, uint64_t header, int32_t originator);
void sendPostReceiveDamage(int32_t target, uint64_t source, uint64_t damaged, float amount, uint64_t damageValue,
                           int32_t originator);
// The damage record's fields after its two actors and two amounts, in the
// record's order and widths (8, 8, 4, 48 and 8 bytes).
constexpr uint32_t kReceiveDamageRecordTail = 76;
void sendReceiveDamage(int32_t target, uint64_t source, uint64_t damaged, float amount, float secondAmount,
                       const uint8_t (&recordTail)[kReceiveDamageRecordTail]);
void sendPostReceiveHeal(int32_t target, uint64_t source, uint64_t healed, float amount);
void sendSetUniformColor(int32_t target, uint64_t actor, float red, float green, float blue);
void sendMoveTo(int32_t target, uint64_t actor, const Vector3& destination, const Vector3& direction, uint32_t value);
void sendStopAt(int32_t target, uint64_t actor, const Vector3& position, const Vector3& direction, uint32_t value);
void sendMoveToCorrection(int32_t target, uint64_t actor, const Vector3& position, const Vector3& direction);
void sendAutoMoveTo(int32_t target, uint64_t actor, const Vector3& start, const Vector3& destination,
                    const Vector3& facing, float speed, uint8_t ignoreNavigation, int8_t movementKind,
                    uint64_t targetActor);
void sendTeleport(int32_t target, uint64_t actor, const Vector3& position, const Vector3& facing, float value);
void sendJump(int32_t target, uint64_t actor, const Vector3& destination, const Vector3& second, float value);
void sendActorDie(int32_t target, uint64_t actor, uint64_t other, int32_t value, float amount, const Vector3& vector);
void sendActorRevive(int32_t target, uint64_t actor, uint8_t flags);
void sendSetInitialActorFlags(int32_t target, uint64_t actor, uint64_t flags);
void sendSetTeam(int32_t target, uint64_t actor, int8_t team);
void sendEnterVisibilityVolume(int32_t target, uint64_t actor);
void sendLeaveVisibilityVolume(int32_t target, uint64_t actor);
void sendLockNavigation(int32_t target, uint64_t actor, int16_t value, uint64_t header, uint8_t flags,
                        int32_t originator);
void sendStateChanged(int32_t target, uint64_t actor, uint32_t stateKey, uint32_t stateValue);
void sendActorDebugString(int32_t target, uint64_t actor, const char* text, float value);
// `header` is zero when the action has no source; receivers skip it.
void sendShowFlyoutText(int32_t target, uint64_t actor, uint64_t header, int32_t amount, int8_t kind);

// Level and match.
void sendLevelCreate(int32_t target, uint64_t value, uint32_t second, uint32_t third);
// Value list: mode 255, the count (clamped to 0..4) and that many values.
void sendSetLevelMeshShaderParam(int32_t target, uint32_t firstKey, uint32_t secondKey, const uint32_t* values,
                                 int32_t count);
// Single value: count 0, the value in the mode byte.
void sendSetLevelMeshShaderParamSingle(int32_t target, uint32_t firstKey, uint32_t secondKey, uint8_t value);
void sendSwitchGameMode(int32_t target, const char* gameModeName);
void sendMatchEnd(int32_t target, int8_t first, int8_t second);
void sendPostMatchCelebration(int32_t target);
void sendCloseGame(int32_t target);
void sendPlaySoundResponse(int32_t target, const char* text, uint32_t value, float first, float second);
void sendSoundResponseFinished(int32_t target);

// Projectiles. `extra` is the 16 bytes copied into the shot's spawn record.
struct ProjectileFields {
    uint64_t mShotId = 0;
    uint64_t mOwner = 0;
    uint64_t mShooter = 0;
    int32_t mDefinitionHash = 0;
    uint32_t mLocatorHash = 0;
    int32_t mAbilityReference = 0;
    int32_t mDesignId = 0;
    uint8_t mExtra[16] = {};
    uint8_t mFlags = 0;
    float mRadius = 0.0f;
    float mHeight = 0.0f;
    uint64_t mHeader = 0;
};
void sendFireProjectileAtActor(int32_t target, const ProjectileFields& fields, uint64_t targetActor, float angle,
                               int32_t originator);
void sendFireProjectileToLocation(int32_t target, const ProjectileFields& fields, const Vector3& location,
                                  int32_t originator);
void sendFireProjectileInDirection(int32_t target, const ProjectileFields& fields, const Vector3& direction,
                                   int32_t originator);
void sendDetonateProjectile(int32_t target, uint64_t shotId, const Vector3& position, uint8_t value, uint64_t header,
                            int32_t originator);

// Abilities.
void sendPlayAbility(int32_t target, uint64_t actor, uint64_t targetActor, const Vector3& targetPosition,
                     uint32_t abilityId, int8_t value, uint8_t first, uint8_t second, uint8_t third, uint64_t header,
                     int32_t originator);
void sendSetAbilityCostIsFree(int32_t target, uint64_t actor, uint32_t abilityId, int16_t value);
void sendModifyAbilityMaxCooldowns(int32_t target, uint64_t actor, uint8_t operation, uint32_t abilityId, float value,
                                   uint64_t header, uint8_t flags, int32_t originator);
void sendModifyAbilityMaxCharges(int32_t target, uint64_t actor, uint8_t operation, uint32_t abilityId, float value,
                                 uint64_t header, int32_t originator);
void sendModifyAbilityRange(int32_t target, uint64_t actor, uint8_t operation, uint32_t abilityId, float value,
                            uint64_t header, int32_t originator);
void sendSwapAbilityAlias(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t aliasAbilityId);

// Buffs. The full "PktApplyBuff" goes out when any of F, G, H (as floats: -0
// is zero, NaN is not), D, E, I or J is not zero, else "PktApplyBuffBasic".
struct ApplyBuffFields {
    uint64_t mBuffId = 0;
    uint64_t mSource = 0;
    uint64_t mTarget = 0;
    uint32_t mDefinitionHash = 0;
    uint32_t mA = 0;
    uint32_t mI = 0;
    uint32_t mJ = 0;
    float mF = 0.0f;
    float mG = 0.0f;
    float mH = 0.0f;
    int16_t mD = 0;
    int16_t mE = 0;
    float mB = 0.0f;
    int16_t mC = 0;
    uint64_t mHeader = 0;
};
void sendApplyBuff(int32_t target, const ApplyBuffFields& fields, int32_t originator);
void sendCancelBuff(int32_t target, uint64_t buffId, uint64_t actor, uint64_t header, int32_t originator);
void sendCancelBuffByName(int32_t target, uint32_t definitionHash, uint64_t actor, uint64_t header,
                          int32_t originator);
void sendModifyBuffDuration(int32_t target, uint64_t buffId, uint64_t actor, float value, uint64_t header,
                            int32_t originator);
void sendModifyBuffStacks(int32_t target, uint64_t buffId, uint64_t actor, int32_t stackChange, uint64_t header,
                          int32_t originator);
void sendSignalBuffEvent(int32_t target, uint64_t actor, uint64_t buffId, uint32_t eventHash, uint8_t value,
                         int32_t first, int32_t second, float third, float fourth, int32_t fifth);
void sendTimeoutBuff(int32_t target, uint64_t buffId, uint64_t actor);

// Script variables: one builder per context and value kind. The ability,
// actor and buff forms end with the header and take an originator.
void sendModifyAbilityScriptInt(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name, int32_t value,
                                uint8_t operation, uint64_t header, int32_t originator);
void sendModifyAbilityScriptUint64(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name, uint64_t value,
                                   uint8_t operation, uint64_t header, int32_t originator);
void sendModifyAbilityScriptFloat(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name, float value,
                                  uint8_t operation, uint64_t header, int32_t originator);
void sendModifyAbilityScriptHashedString(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name,
                                         uint32_t value, uint8_t operation, uint64_t header, int32_t originator);
void sendModifyAbilityScriptVector2(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name,
                                    const Kiv::Math::Vector2& value, uint8_t operation, uint64_t header,
                                    int32_t originator);
void sendModifyAbilityScriptVector3(int32_t target, uint64_t actor, uint32_t abilityId, uint32_t name,
                                    const Vector3& value, uint8_t operation, uint64_t header, int32_t originator);

void sendModifyActorScriptInt(int32_t target, uint64_t actor, uint32_t name, int32_t value, uint8_t operation,
                              uint64_t header, int32_t originator);
void sendModifyActorScriptUint64(int32_t target, uint64_t actor, uint32_t name, uint64_t value, uint8_t operation,
                                 uint64_t header, int32_t originator);
void sendModifyActorScriptFloat(int32_t target, uint64_t actor, uint32_t name, float value, uint8_t operation,
                                uint64_t header, int32_t originator);
void sendModifyActorScriptHashedString(int32_t target, uint64_t actor, uint32_t name, uint32_t value,
                                       uint8_t operation, uint64_t header, int32_t originator);
void sendModifyActorScriptVector2(int32_t target, uint64_t actor, uint32_t name, const Kiv::Math::Vector2& value,
                                  uint8_t operation, uint64_t header, int32_t originator);
void sendModifyActorScriptVector3(int32_t target, uint64_t actor, uint32_t name, const Vector3& value,
                                  uint8_t operation, uint64_t header, int32_t originator);

void sendModifyBuffScriptInt(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, int32_t value,
                             uint8_t operation, uint64_t header, int32_t originator);
void sendModifyBuffScriptUint64(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, uint64_t value,
                                uint8_t operation, uint64_t header, int32_t originator);
void sendModifyBuffScriptFloat(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, float value,
                               uint8_t operation, uint64_t header, int32_t originator);
void sendModifyBuffScriptHashedString(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, uint32_t value,
                                      uint8_t operation, uint64_t header, int32_t originator);
void sendModifyBuffScriptVector2(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name,
                                 const Kiv::Math::Vector2& value, uint8_t operation, uint64_t header,
                                 int32_t originator);
void sendModifyBuffScriptVector3(int32_t target, uint64_t actor, uint64_t buffId, uint32_t name, const Vector3& value,
                                 uint8_t operation, uint64_t header, int32_t originator);

void sendModifyLevelScriptInt(int32_t target, uint32_t name, int32_t value, uint8_t operation);
void sendModifyLevelScriptUint64(int32_t target, uint32_t name, uint64_t value, uint8_t operation);
void sendModifyLevelScriptFloat(int32_t target, uint32_t name, float value, uint8_t operation);
void sendModifyLevelScriptHashedString(int32_t target, uint32_t name, uint32_t value, uint8_t operation);
void sendModifyLevelScriptVector2(int32_t target, uint32_t name, const Kiv::Math::Vector2& value, uint8_t operation);
void sendModifyLevelScriptVector3(int32_t target, uint32_t name, const Vector3& value, uint8_t operation);

void sendModifyTeamScriptInt(int32_t target, int8_t team, uint32_t name, int32_t value, uint8_t operation);
void sendModifyTeamScriptUint64(int32_t target, int8_t team, uint32_t name, uint64_t value, uint8_t operation);
void sendModifyTeamScriptFloat(int32_t target, int8_t team, uint32_t name, float value, uint8_t operation);
void sendModifyTeamScriptHashedString(int32_t target, int8_t team, uint32_t name, uint32_t value, uint8_t operation);
void sendModifyTeamScriptVector2(int32_t target, int8_t team, uint32_t name, const Kiv::Math::Vector2& value,
                                 uint8_t operation);
void sendModifyTeamScriptVector3(int32_t target, int8_t team, uint32_t name, const Vector3& value, uint8_t operation);

// Camera. The keyframes (80 bytes each) travel zlib-compressed. False, with
// an Error line and nothing sent, when they do not compress into one frame.
constexpr uint32_t kCameraKeyframeSize = 80;
bool sendCameraAnimate(int32_t target, int8_t first, int8_t second, uint8_t third, const void* keyframes,
                       uint32_t keyframeCount);
// Flags: bit 0 follow the receiver's local player, bit 1 instant.
void sendCameraFollowActor(int32_t target, uint64_t actor, uint8_t flags);
// Flags: bit 0 look-at, bit 1 use the reference point, bit 2 instant.
void sendCameraRotate(int32_t target, uint64_t actor, const Vector3& lookAtPoint, const Vector3& referencePoint,
                      float angle, uint8_t flags);
void sendCameraShakeRandom(int32_t target, uint64_t actor, float amplitude, float duration, float frequency,
                           uint8_t hapticPattern, uint8_t always);
// Flags: bit 0 attenuate.
void sendCameraShakeRecoil(int32_t target, uint64_t actor, float amplitude, float duration, const Vector3& direction,
                           uint8_t hapticPattern, uint8_t flags);
void sendCameraZoom(int32_t target, uint64_t actor, float distance, float duration, int8_t priority,
                    uint8_t transitionKind, uint8_t keepTransition);

// Combat: "PktSyncHealth" to one peer (the damage sum not yet reported,
// then the health and barrier).
void sendSyncHealth(int32_t target, uint64_t actor, float sum, float health, float barrier);

} // namespace Kiv::Gameplay
