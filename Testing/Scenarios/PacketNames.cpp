/*
 * Looks up the text name of a packet so that traces can show names in place of numbers. A fixed
 * table points to the engine's packet layouts, and each layout supplies both the id that is
 * compared and the name that is returned. The overload for a whole frame only decodes the id and
 * passes it to the overload that searches. No state is kept between calls.
 */
#include "Testing/Scenarios/PacketNames.h"

#include "KivGameplay/Common/Networking/PacketIds.h"

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

// Holds pointers rather than copied ids and names, so a changed id or name needs no edit here. A
// new packet does need an entry, or its id is reported as unknown. The order matters only if two
// layouts share an id, when the earlier one wins.
const PacketLayout* const kLayouts[] = {
    &Packets::kHello,
    &Packets::kPeerJoined,
    &Packets::kPeerLeft,
    &Packets::kPeerSync,
    &Packets::kPeerSetActor,
    &Packets::kLeaveRequest,
    &Packets::kPlayerLeave,
    &Packets::kActorCreate,
    &Packets::kActorDestroy,
    &Packets::kActorSpawn,
    &Packets::kHeroReady,
    &Packets::kModifyVisibility,
    &Packets::kModifyAttribute,
    &Packets::kPostReceiveDamage,
    &Packets::kReceiveDamage,
    &Packets::kPostReceiveHeal,
    &Packets::kSetUniformColor,
    &Packets::kMoveTo,
    &Packets::kStopAt,
    &Packets::kMoveToCorrection,
    &Packets::kAutoMoveTo,
    &Packets::kTeleport,
    &Packets::kJump,
    &Packets::kAimAt,
    &Packets::kAimCancel,
    &Packets::kLevelCreate,
    &Packets::kSetLevelMeshShaderParam,
    &Packets::kMatchCreate,
    &Packets::kSwitchGameMode,
    &Packets::kFireProjectileAtActor,
    &Packets::kFireProjectileToLocation,
    &Packets::kFireProjectileInDirection,
    &Packets::kDetonateProjectile,
    &Packets::kPlaySoundResponse,
    &Packets::kSoundResponseFinished,
    &Packets::kPlayAbility,
    &Packets::kModifyAbilityCharge,
    &Packets::kSetAbilityCostIsFree,
    &Packets::kModifyAbilityMaxCooldowns,
    &Packets::kModifyAbilityMaxCharges,
    &Packets::kModifyAbilityRange,
    &Packets::kApplyBuffBasic,
    &Packets::kApplyBuff,
    &Packets::kCancelBuff,
    &Packets::kCancelBuffByName,
    &Packets::kModifyBuffDuration,
    &Packets::kModifyBuffStacks,
    &Packets::kSignalBuffEvent,
    &Packets::kTimeoutBuff,
    &Packets::kActorDie,
    &Packets::kActorRevive,
    &Packets::kSetInitialActorFlags,
    &Packets::kSetTeam,
    &Packets::kMatchEnd,
    &Packets::kPostMatchCelebration,
    &Packets::kCloseGame,
    &Packets::kEnterVisibilityVolume,
    &Packets::kLeaveVisibilityVolume,
    &Packets::kLockNavigation,
    &Packets::kSwapAbilityAlias,
    &Packets::kStateChanged,
    &Packets::kWorldSyncComplete,
    &Packets::kModifyAbilityScriptInt,
    &Packets::kModifyAbilityScriptUint64,
    &Packets::kModifyAbilityScriptFloat,
    &Packets::kModifyAbilityScriptHashedString,
    &Packets::kModifyAbilityScriptVector2,
    &Packets::kModifyAbilityScriptVector3,
    &Packets::kModifyActorScriptInt,
    &Packets::kModifyActorScriptUint64,
    &Packets::kModifyActorScriptFloat,
    &Packets::kModifyActorScriptHashedString,
    &Packets::kModifyActorScriptVector2,
    &Packets::kModifyActorScriptVector3,
    &Packets::kModifyBuffScriptInt,
    &Packets::kModifyBuffScriptUint64,
    &Packets::kModifyBuffScriptFloat,
    &Packets::kModifyBuffScriptHashedString,
    &Packets::kModifyBuffScriptVector2,
    &Packets::kModifyBuffScriptVector3,
    &Packets::kModifyLevelScriptInt,
    &Packets::kModifyLevelScriptUint64,
    &Packets::kModifyLevelScriptFloat,
    &Packets::kModifyLevelScriptHashedString,
    &Packets::kModifyLevelScriptVector2,
    &Packets::kModifyLevelScriptVector3,
    &Packets::kModifyTeamScriptInt,
    &Packets::kModifyTeamScriptUint64,
    &Packets::kModifyTeamScriptFloat,
    &Packets::kModifyTeamScriptHashedString,
    &Packets::kModifyTeamScriptVector2,
    &Packets::kModifyTeamScriptVector3,
    &Packets::kNetworkPing,
    &Packets::kDebugDrawCircle,
    &Packets::kDebugDrawCapsule,
    &Packets::kDebugDrawCone,
    &Packets::kDebugDrawBox,
    &Packets::kDebugDrawLine,
    &Packets::kActorDebugString,
    &Packets::kShowFlyoutText,
    &Packets::kSyncHealth,
    &Packets::kCameraAnimate,
    &Packets::kCameraFollowActor,
    &Packets::kCameraRotate,
    &Packets::kCameraShakeRandom,
    &Packets::kCameraShakeRecoil,
    &Packets::kCameraZoom,
};

} // namespace

// A linear search from the front. The result is the layout's own pointer, not a copy, so the
// caller must not free it.
const char* enginePacketName(uint16_t id)
{
    for (const PacketLayout* layout : kLayouts)
        if (layout->mId == id)
            return layout->mpName;
    // Callers have to replace this null with a text of their own before printing it as a string.
    return nullptr;
}

const char* enginePacketName(const std::vector<uint8_t>& frame)
{
    // The size test comes first, so an empty or one-byte frame gives null without a read. The low
    // byte comes first: bytes 0x34 0x12 give 0x34 | 0x1200, which is 0x1234. The shift is done in
    // int, so the high byte is not lost, and bytes after the second are ignored.
    return frame.size() >= 2 ? enginePacketName(uint16_t(frame[0] | frame[1] << 8)) : nullptr;
}

} // namespace Kiv::Testing
