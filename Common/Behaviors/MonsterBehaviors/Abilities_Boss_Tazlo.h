#pragma once
// Tazlo, the first boss of the two-boss fight of the Streets: his persistent
// buff, hit reaction, death, the two-swing chainsaw attack with its spinning
// finisher, the power slide with its riding damage shot, the step-by-step
// chase that ends in the chase hit, and the oil spill. All 20 definitions
// are linked at start-up in table order; each "_Enraged" row is built by its
// twin's builder with `enraged` set.
//
// The pieces other bosses share are exported here: the strike marker, the
// persistent buff's routine, the teleport-out test of the deaths, the
// owner's facing and the point ahead of it, and the chase's closing triple.
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class BlockCondition;
class BlockContextRef;
class BuffScript;
class CAbility;
class CActor;
class CBuff;
class CShot;
class TimelineContext;
struct ApplyBuffParams;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Tazlo {

constexpr const char* kPersistent = "Buff_Boss_Tazlo_Persistent";
constexpr const char* kFriendDead = "Buff_Boss_Tazlo_FriendDead";
constexpr const char* kTeleportOut = "Buff_Boss_Narrative_TeleportOut";
// The blow announcement the attacks send to the boss itself.
constexpr uint32_t kStrikeEvent = 0x776061fe;
// The chase's hit flag (an integer of the running ability).
constexpr uint32_t kChaseHitFlag = 0xf2211c16;
// The death's level event, Boss_Tazlo_Defeated: the key the two-boss
// room's encounter waits for (its TazloDied), which counts the death.
extern const uint32_t kDefeatedEvent;
// The tag the death's intangibility carries (no other application uses it).
extern const uint32_t kDeathIntangibilityTag;

// The strike marker: sets bit 33 of the owner's world flag word, with no
// flag-change message; nothing without an owner.
inline constexpr auto setOwnerFlagBit33 = &EnemyAbilities::setActorStateBit33;

// The persistent buffs' blocks: one "BB_ApplyBuff" per record, in order,
// then "BB_HidePlaque" 255/0 (the plaques hidden while the operation
// lasts). Nothing for a null operation.
void appendPersistentBlocks(Kiv::Gameplay::BuffScript* operation,
                            std::span<const Kiv::Gameplay::ApplyBuffParams> applies);
// The seven standing buffs of a two-boss-fight boss on the bearer: the
// health calculator with the integers (first, 0), the standard hit
// reaction, the phase-1 marker, "Buff_Boss", the boss's own hit reaction,
// the death currency and the enemy marker.
void buildFightPersistent(Kiv::Gameplay::CBuff* buff, int32_t healthInteger, const char* hitReaction);

// The deaths' hold: the ability's actor carries the teleport-out marker.
bool bearerHasTeleportOut(Kiv::Gameplay::TimelineContext& context);
// The owner's facing normalised in three dimensions ((1, 0, 0) below 0.01).
Kiv::Math::Vector3 ownerFacing(Kiv::Gameplay::TimelineContext& context);
// The owner's position plus its unit facing (the same fallback); the
// queue's target point.
void pointAheadOfOwner(const Kiv::Gameplay::BlockContextRef& context, Kiv::Gameplay::CActor* actor,
                       Kiv::Math::Vector3& out);

// The closing triple of a chase: AB_If holding the list when the condition
// holds (an empty else), AB_LockAbilities false, AB_LockMovement unlock.
// The condition and the list are moved into the element.
void appendChaseClosing(Kiv::Gameplay::Timeline& list, Kiv::Gameplay::BlockCondition* condition,
                        Kiv::Gameplay::Timeline& then);

// The builders.
void buildPersistent(Kiv::Gameplay::CBuff* buff);
void buildFriendDeadBuff(Kiv::Gameplay::CBuff* buff);
void buildHitReactionBuff(Kiv::Gameplay::CBuff* buff);
void buildDeath(Kiv::Gameplay::CAbility* ability);
void buildHitReaction(Kiv::Gameplay::CAbility* ability);
void buildAttack(Kiv::Gameplay::CAbility* ability, bool enraged);
void buildFinisher(Kiv::Gameplay::CAbility* ability, bool enraged);
void buildPowerSlide(Kiv::Gameplay::CAbility* ability, bool enraged);
void buildChase(Kiv::Gameplay::CAbility* ability, bool enraged);
void buildChaseHit(Kiv::Gameplay::CAbility* ability, bool enraged);
void buildOilSpill(Kiv::Gameplay::CAbility* ability);
void buildPowerSlideShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildPowerSlideShotEnraged(Kiv::Gameplay::CShot* shot, void* presentation);
void buildOilSpillShot(Kiv::Gameplay::CShot* shot, void* presentation);

// Tests' views of the file's callbacks.
namespace Callbacks {
bool selectionInFrontCone(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 chaseTargetPoint(Kiv::Gameplay::TimelineContext& context);
bool hitActorHasKind2(Kiv::Gameplay::ShotContext& context);
Kiv::Math::Vector3 randomOilSpillPoint(Kiv::Gameplay::TimelineContext& context);
} // namespace Callbacks

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace Kiv::Solvane::Tazlo
