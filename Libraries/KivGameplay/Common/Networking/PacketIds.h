/*
 * Gives the sending and receiving ends one shared constant per packet, so that a builder and a
 * handler registration cannot disagree on an id or a length. The id leads the payload, where
 * PacketRouter::receive reads it to find the handler. The size, once passed to registerPacket, is
 * the least payload length the router lets through to that handler. The constants hold no state
 * and need no set-up, but both peers must be built with the same values.
 */
#pragma once
// The engine packets: id, size (id included; for "PktCameraAnimate" the
// size of its header before the compressed data) and name. One table for
// the builders that write them and the tables that register their handlers.
#include <cstdint>

namespace Kiv::Gameplay {

// A plain aggregate, so the entries below can be inline constexpr: one object for all the
// translation units that include the header, with no start-up code to run.
struct PacketLayout {
    // Travels as the first two payload bytes, little-endian. A new packet needs an id that no
    // other entry uses, because registerPacket refuses a second registration of the same id.
    uint16_t mId;
    // The sum of the packed field widths, with no alignment padding. Adding or widening a field
    // means raising this too, or a packet cut short in the new field would still pass the router's
    // length check.
    uint16_t mSize;
    // The router stores this pointer without copying the text, so the name must outlive its
    // registration. String literals do.
    const char* mpName;
};

namespace Packets {

inline constexpr PacketLayout kHello{0, 553, "PktHello"};
inline constexpr PacketLayout kPeerJoined{1, 56, "PktPeerJoined"};
// Id 2 + uuid 37, which is room for the usual 36 characters and a NUL. "PktPeerSetActor" adds an
// 8-byte actor and a flag byte: 39 + 8 + 1 = 48.
inline constexpr PacketLayout kPeerLeft{2, 39, "PktPeerLeft"};
inline constexpr PacketLayout kPeerSync{3, 51, "PktPeerSync"};
inline constexpr PacketLayout kPeerSetActor{4, 48, "PktPeerSetActor"};
// A size of 2 is the id alone: the arrival of the packet is the whole message.
inline constexpr PacketLayout kLeaveRequest{5, 2, "PktLeaveRequest"};
inline constexpr PacketLayout kPlayerLeave{6, 48, "PktPlayerLeave"};
// Actors take 8 bytes although 48 bits are used, and the two vectors travel as three 2-byte halves
// each: 2 + 8 + 4 + 4 + 4 + 6 + 6 + 1 = 35.
inline constexpr PacketLayout kActorCreate{8, 35, "PktActorCreate"};
inline constexpr PacketLayout kActorDestroy{9, 10, "PktActorDestroy"};
inline constexpr PacketLayout kActorSpawn{10, 23, "PktActorSpawn"};
inline constexpr PacketLayout kHeroReady{11, 10, "PktHeroReady"};
inline constexpr PacketLayout kModifyVisibility{12, 19, "PktModifyVisibility"};
inline constexpr PacketLayout kModifyAttribute{13, 25, "PktModifyAttribute"};
inline constexpr PacketLayout kPostReceiveDamage{14, 30, "PktPostReceiveDamage"};
// 2 + 8 + 8 + 4 + 4 + 76 = 102. The 76 is kReceiveDamageRecordTail, so the two numbers must change
// together.
inline constexpr PacketLayout kReceiveDamage{15, 102, "PktReceiveDamage"};
inline constexpr PacketLayout kPostReceiveHeal{16, 22, "PktPostReceiveHeal"};
inline constexpr PacketLayout kSetUniformColor{17, 16, "PktSetUniformColor"};
inline constexpr PacketLayout kMoveTo{18, 26, "PktMoveTo"};
inline constexpr PacketLayout kStopAt{19, 26, "PktStopAt"};
inline constexpr PacketLayout kMoveToCorrection{20, 22, "PktMoveToCorrection"};
// Three half vectors and a half for the speed: 2 + 8 + 18 + 2 + 1 + 1 + 8 = 40.
inline constexpr PacketLayout kAutoMoveTo{21, 40, "PktAutoMoveTo"};
inline constexpr PacketLayout kTeleport{22, 26, "PktTeleport"};
inline constexpr PacketLayout kJump{23, 26, "PktJump"};
inline constexpr PacketLayout kAimAt{24, 21, "PktAimAt"};
inline constexpr PacketLayout kAimCancel{25, 10, "PktAimCancel"};
inline constexpr PacketLayout kLevelCreate{26, 18, "PktLevelCreate"};
// Has room for the largest list of four values: 2 + 4 + 4 + 1 + 1 + 16 = 28.
inline constexpr PacketLayout kSetLevelMeshShaderParam{28, 28, "PktSetLevelMeshShaderParam"};
inline constexpr PacketLayout kMatchCreate{29, 6, "PktMatchCreate"};
inline constexpr PacketLayout kSwitchGameMode{31, 66, "PktSwitchGameMode"};
// The other two projectile packets carry a 6-byte half vector in place of the 8-byte target actor
// and 4-byte angle: 87 - 12 + 6 = 81.
inline constexpr PacketLayout kFireProjectileAtActor{32, 87, "PktFireProjectileAtActor"};
inline constexpr PacketLayout kFireProjectileToLocation{33, 81, "PktFireProjectileToLocation"};
inline constexpr PacketLayout kFireProjectileInDirection{34, 81, "PktFireProjectileInDirection"};
inline constexpr PacketLayout kDetonateProjectile{35, 25, "PktDetonateProjectile"};
inline constexpr PacketLayout kPlaySoundResponse{37, 142, "PktPlaySoundResponse"};
inline constexpr PacketLayout kSoundResponseFinished{38, 2, "PktSoundResponseFinished"};
inline constexpr PacketLayout kPlayAbility{40, 40, "PktPlayAbility"};
inline constexpr PacketLayout kModifyAbilityCharge{41, 27, "PktModifyAbilityCharge"};
inline constexpr PacketLayout kSetAbilityCostIsFree{42, 16, "PktSetAbilityCostIsFree"};
// The value takes 2 bytes here: 2 + 8 + 1 + 4 + 2 + 8 + 1 = 26. The charges and range packets have
// no flags byte, hence 25.
inline constexpr PacketLayout kModifyAbilityMaxCooldowns{43, 26, "PktModifyAbilityMaxCooldowns"};
inline constexpr PacketLayout kModifyAbilityMaxCharges{44, 25, "PktModifyAbilityMaxCharges"};
inline constexpr PacketLayout kModifyAbilityRange{45, 25, "PktModifyAbilityRange"};
inline constexpr PacketLayout kApplyBuffBasic{46, 46, "PktApplyBuffBasic"};
inline constexpr PacketLayout kApplyBuff{47, 64, "PktApplyBuff"};
inline constexpr PacketLayout kCancelBuff{48, 26, "PktCancelBuff"};
inline constexpr PacketLayout kCancelBuffByName{49, 22, "PktCancelBuffByName"};
inline constexpr PacketLayout kModifyBuffDuration{50, 28, "PktModifyBuffDuration"};
inline constexpr PacketLayout kModifyBuffStacks{51, 30, "PktModifyBuffStacks"};
inline constexpr PacketLayout kSignalBuffEvent{52, 43, "PktSignalBuffEvent"};
inline constexpr PacketLayout kTimeoutBuff{53, 18, "PktTimeoutBuff"};
// This vector goes at full float width, unlike those of the movement packets: 2 + 8 + 8 + 4 + 4 +
// 12 = 38.
inline constexpr PacketLayout kActorDie{54, 38, "PktActorDie"};
inline constexpr PacketLayout kActorRevive{55, 11, "PktActorRevive"};
inline constexpr PacketLayout kSetInitialActorFlags{56, 18, "PktSetInitialActorFlags"};
inline constexpr PacketLayout kSetTeam{57, 11, "PktSetTeam"};
inline constexpr PacketLayout kMatchEnd{58, 4, "PktMatchEnd"};
inline constexpr PacketLayout kPostMatchCelebration{59, 2, "PktPostMatchCelebration"};
inline constexpr PacketLayout kCloseGame{60, 2, "PktCloseGame"};
inline constexpr PacketLayout kEnterVisibilityVolume{61, 10, "PktEnterVisibilityVolume"};
inline constexpr PacketLayout kLeaveVisibilityVolume{62, 10, "PktLeaveVisibilityVolume"};
inline constexpr PacketLayout kLockNavigation{63, 21, "PktLockNavigation"};
inline constexpr PacketLayout kSwapAbilityAlias{64, 18, "PktSwapAbilityAlias"};
inline constexpr PacketLayout kStateChanged{65, 18, "PktStateChanged"};
inline constexpr PacketLayout kWorldSyncComplete{66, 2, "PktWorldSyncComplete"};
// The ability forms take 27 bytes plus the value: id 2, actor 8, ability 4, name 4, operation 1,
// header 8. A 4-byte value gives 31, a uint64 or Vector2 35 and a Vector3 39, so vectors keep full
// floats here.
inline constexpr PacketLayout kModifyAbilityScriptInt{67, 31, "PktModifyAbilityScriptInt"};
inline constexpr PacketLayout kModifyAbilityScriptUint64{68, 35, "PktModifyAbilityScriptUint64"};
inline constexpr PacketLayout kModifyAbilityScriptFloat{69, 31, "PktModifyAbilityScriptFloat"};
inline constexpr PacketLayout kModifyAbilityScriptHashedString{70, 31, "PktModifyAbilityScriptHashedString"};
inline constexpr PacketLayout kModifyAbilityScriptVector2{71, 35, "PktModifyAbilityScriptVector2"};
inline constexpr PacketLayout kModifyAbilityScriptVector3{72, 39, "PktModifyAbilityScriptVector3"};
// Same layout without the 4-byte ability id, so each size is 4 below its ability counterpart.
inline constexpr PacketLayout kModifyActorScriptInt{73, 27, "PktModifyActorScriptInt"};
inline constexpr PacketLayout kModifyActorScriptUint64{74, 31, "PktModifyActorScriptUint64"};
inline constexpr PacketLayout kModifyActorScriptFloat{75, 27, "PktModifyActorScriptFloat"};
inline constexpr PacketLayout kModifyActorScriptHashedString{76, 27, "PktModifyActorScriptHashedString"};
inline constexpr PacketLayout kModifyActorScriptVector2{77, 31, "PktModifyActorScriptVector2"};
inline constexpr PacketLayout kModifyActorScriptVector3{78, 35, "PktModifyActorScriptVector3"};
// An 8-byte buff id stands where the ability id was, so each size is 4 above its ability
// counterpart.
inline constexpr PacketLayout kModifyBuffScriptInt{79, 35, "PktModifyBuffScriptInt"};
inline constexpr PacketLayout kModifyBuffScriptUint64{80, 39, "PktModifyBuffScriptUint64"};
inline constexpr PacketLayout kModifyBuffScriptFloat{81, 35, "PktModifyBuffScriptFloat"};
inline constexpr PacketLayout kModifyBuffScriptHashedString{82, 35, "PktModifyBuffScriptHashedString"};
inline constexpr PacketLayout kModifyBuffScriptVector2{83, 39, "PktModifyBuffScriptVector2"};
inline constexpr PacketLayout kModifyBuffScriptVector3{84, 43, "PktModifyBuffScriptVector3"};
// No context object and no header, which leaves id, name, value and operation: 2 + 4 + 4 + 1 = 11.
inline constexpr PacketLayout kModifyLevelScriptInt{85, 11, "PktModifyLevelScriptInt"};
inline constexpr PacketLayout kModifyLevelScriptUint64{86, 15, "PktModifyLevelScriptUint64"};
inline constexpr PacketLayout kModifyLevelScriptFloat{87, 11, "PktModifyLevelScriptFloat"};
inline constexpr PacketLayout kModifyLevelScriptHashedString{88, 11, "PktModifyLevelScriptHashedString"};
inline constexpr PacketLayout kModifyLevelScriptVector2{89, 15, "PktModifyLevelScriptVector2"};
inline constexpr PacketLayout kModifyLevelScriptVector3{90, 19, "PktModifyLevelScriptVector3"};
// The level layout plus one team byte.
inline constexpr PacketLayout kModifyTeamScriptInt{91, 12, "PktModifyTeamScriptInt"};
inline constexpr PacketLayout kModifyTeamScriptUint64{92, 16, "PktModifyTeamScriptUint64"};
inline constexpr PacketLayout kModifyTeamScriptFloat{93, 12, "PktModifyTeamScriptFloat"};
inline constexpr PacketLayout kModifyTeamScriptHashedString{94, 12, "PktModifyTeamScriptHashedString"};
inline constexpr PacketLayout kModifyTeamScriptVector2{95, 16, "PktModifyTeamScriptVector2"};
inline constexpr PacketLayout kModifyTeamScriptVector3{96, 20, "PktModifyTeamScriptVector3"};
inline constexpr PacketLayout kNetworkPing{97, 6, "PktNetworkPing"};
inline constexpr PacketLayout kDebugDrawCircle{98, 16, "PktDebugDrawCircle"};
inline constexpr PacketLayout kDebugDrawCapsule{99, 22, "PktDebugDrawCapsule"};
inline constexpr PacketLayout kDebugDrawCone{100, 24, "PktDebugDrawCone"};
inline constexpr PacketLayout kDebugDrawBox{101, 20, "PktDebugDrawBox"};
inline constexpr PacketLayout kDebugDrawLine{102, 20, "PktDebugDrawLine"};
// The id, actor and float take 14 bytes, which leaves 256 for the text.
inline constexpr PacketLayout kActorDebugString{103, 270, "PktActorDebugString"};
inline constexpr PacketLayout kShowFlyoutText{105, 23, "PktShowFlyoutText"};
inline constexpr PacketLayout kSyncHealth{106, 22, "PktSyncHealth"};
// A minimum, not the full length: a packet with only these 13 bytes passes the router's check, so
// the handler must test its length argument before it reads compressed data.
inline constexpr PacketLayout kCameraAnimate{107, 13, "PktCameraAnimate"};
inline constexpr PacketLayout kCameraFollowActor{108, 11, "PktCameraFollowActor"};
// Both points go as full floats: 2 + 8 + 12 + 12 + 4 + 1 = 39.
inline constexpr PacketLayout kCameraRotate{109, 39, "PktCameraRotate"};
inline constexpr PacketLayout kCameraShakeRandom{110, 24, "PktCameraShakeRandom"};
inline constexpr PacketLayout kCameraShakeRecoil{111, 32, "PktCameraShakeRecoil"};
inline constexpr PacketLayout kCameraZoom{112, 21, "PktCameraZoom"};

} // namespace Packets

} // namespace Kiv::Gameplay
