#pragma once
// The small callbacks that ability, buff, shot and level-logic definitions
// bind into their records: buff-presence and grade tests, boss variants, hero
// identity, ability usability, actor-filter set-ups and value callbacks.
//
// Most come in the forms a context offers, by the actor they look at:
//   actor      the actor owning the context's component (up the parents)
//   bearer     the bearer of the buff running the context
//   selection  the first actor of the context's selection (false when the
//              selection is empty or its first entry no longer resolves)
// An actor carries a buff when the buff is present with any stack count.
// Nothing here creates components, except that the shot-target vector makes
// the target's script memory as the memory read does. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CAbility;
class CActor;
class CShot;
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::LevelLogicRunContext;

namespace ActorPredicates {
constexpr uint32_t kBuffNonElite = Kiv::Base::hashFnv1a("Buff_ActorScaling_NonElite");
constexpr uint32_t kBuffElite1 = Kiv::Base::hashFnv1a("Buff_ActorScaling_Elite1");
constexpr uint32_t kBuffElite2 = Kiv::Base::hashFnv1a("Buff_ActorScaling_Elite2");

// The actor's buff set holds the buff; false without a buff set (or actor).
bool hasBuff(CActor* actor, uint32_t buff);
bool hasBuffOrNull(CActor* actor, uint32_t buff);
// The grade tests on one actor (false for null).
bool actorIsNonElite(CActor* actor);
bool actorIsElite(CActor* actor);
// The actor carries "Elite1" / "Elite2" (at any stack count).
bool actorIsElite1(CActor* actor);
bool actorIsElite2(CActor* actor);

// Non-elite: "NonElite" decides yes; else "Elite1" decides no; else yes
// unless "Elite2".
bool isNonElite(EvalContext& context);
// Not "NonElite", and "Elite1" or "Elite2".
bool isElite(EvalContext& context);
bool bearerIsElite(EvalContext& context);
bool isElite1(EvalContext& context);
bool isElite2(EvalContext& context);
// The same three tiers of an ability's owner, the gates of the enemy
// attacks' per-tier branches (false without an owner).
bool ownerIsNonElite(Kiv::Gameplay::TimelineContext& context);
bool ownerIsElite1(Kiv::Gameplay::TimelineContext& context);
bool ownerIsElite2(Kiv::Gameplay::TimelineContext& context);
// Either elite tier of the owner (isElite's rule).
bool ownerIsElite(Kiv::Gameplay::TimelineContext& context);
bool bearerIsElite2(EvalContext& context);
} // namespace ActorPredicates

// Each true when the examined actor carries the variant's buff.
namespace BossPredicates {
bool morthanePhase3(EvalContext& context);
bool morthaneHardMode(EvalContext& context); // bearer
bool twoBossPhase3(EvalContext& context);
bool twoBossFriendDead(EvalContext& context);
bool twoBossHardMode(EvalContext& context);
bool mirefangHardMode(EvalContext& context);
bool mirefangWaves(EvalContext& context);
bool ruzzHardMode(EvalContext& context);
bool bearerRuzzHardMode(EvalContext& context);
bool ruzzVariantA(EvalContext& context);
bool bearerRuzzVariantA(EvalContext& context);
bool ruzzVariantB(EvalContext& context);
bool ruzzVariantC(EvalContext& context); // bearer
bool ruzzVariantDefault(EvalContext& context);
bool bearerRuzzVariantDefault(EvalContext& context);
bool grimvelkMechHardMode(EvalContext& context);
bool grimvelkMechVariantA(EvalContext& context);
bool grimvelkMechVariantB(EvalContext& context);
bool grimvelkMechVariantC(EvalContext& context);
} // namespace BossPredicates

// A hero is recognised by either of its two archetype symbols.
namespace HeroPredicates {
constexpr uint32_t kUlveyDorskAltSymbol = 0xa725acf4;
constexpr uint32_t kKettlejawAltSymbol = 0xc7337235;

enum class Hero : uint8_t { kZevrakin, kYuskavarin, kJexamunde, kPraxton, kUlveyDorsk, kKettlejaw };
constexpr uint32_t kHeroCount = 6;
// The hero's two symbols.
struct HeroSymbols {
    uint32_t mPrimary;
    uint32_t mAlternative;
};
// The one hero table: every other table that names heroes reads it.
constexpr HeroSymbols kHeroSymbols[kHeroCount] = {
    {Kiv::Base::hashFnv1a("*Zevrakin*"), Kiv::Base::hashFnv1a("*Zevrakin_Tutorial*")},
    {Kiv::Base::hashFnv1a("*Yuskavarin*"), Kiv::Base::hashFnv1a("*Yuskavarin_Tutorial*")},
    {Kiv::Base::hashFnv1a("*Jexamunde*"), Kiv::Base::hashFnv1a("*Jexamunde_Tutorial*")},
    {Kiv::Base::hashFnv1a("*Praxton*"), Kiv::Base::hashFnv1a("*Praxton_Tutorial*")},
    {Kiv::Base::hashFnv1a("*UlveyDorsk_Hero*"), kUlveyDorskAltSymbol},
    {Kiv::Base::hashFnv1a("*Kettlejaw_Hero*"), kKettlejawAltSymbol},
};
constexpr HeroSymbols symbolsOf(Hero hero) { return kHeroSymbols[static_cast<uint32_t>(hero) % kHeroCount]; }
// The actor's archetype is one of the hero's symbols; false for null.
bool actorIsHero(const CActor* actor, Hero hero);

bool isZevrakin(EvalContext& context);
bool bearerIsZevrakin(EvalContext& context);
bool bearerIsYuskavarin(EvalContext& context);
bool bearerIsJexamunde(EvalContext& context);
bool bearerIsPraxton(EvalContext& context);
bool bearerIsUlveyDorsk(EvalContext& context);
bool bearerIsKettlejaw(EvalContext& context);
bool selectedIsZevrakin(LevelLogicRunContext& context);
bool selectedIsYuskavarin(LevelLogicRunContext& context);
bool selectedIsJexamunde(LevelLogicRunContext& context);
bool selectedIsPraxton(LevelLogicRunContext& context);
bool selectedIsUlveyDorsk(LevelLogicRunContext& context);
bool selectedIsKettlejaw(LevelLogicRunContext& context);
} // namespace HeroPredicates

// Ability usability. A setter runs while an ability builds: it installs the
// slot's can-use hook on the ability and clears the flag that would let the
// hook decide alone, so the hook is one more check among the ability's own.
namespace AbilityUse {
// The hooks: true unless the ability's actor carries the slot's disabling
// buff (true without an actor or a buff set).
struct FacingLockedCondition {
    static bool dash(Kiv::Gameplay::CAbility* ability, uint32_t force);
    static bool primary(Kiv::Gameplay::CAbility* ability, uint32_t force);
    static bool special(Kiv::Gameplay::CAbility* ability, uint32_t force);
    static bool tool(Kiv::Gameplay::CAbility* ability, uint32_t force);
};
void blockDashWhenFacingLocked(Kiv::Gameplay::CAbility* ability);
void blockPrimaryWhenFacingLocked(Kiv::Gameplay::CAbility* ability);
void blockSpecialWhenFacingLocked(Kiv::Gameplay::CAbility* ability);
void blockToolWhenFacingLocked(Kiv::Gameplay::CAbility* ability);

// False while the ability's actor is dead (world flag 0x800) or disabled
// (0x400000); otherwise whether the ability's current state id is 1 (0
// without a current state).
bool isStageValueOne(Kiv::Gameplay::TimelineContext& context);
} // namespace AbilityUse

namespace SessionHelpers {
// False for an empty selection. A process without authority over the world's
// session: the first selected actor is one of the session's player-slot
// actors. Otherwise: it is local slot 0's actor; when the first entry no
// longer resolves, true exactly when there is no local actor either.
bool selectedIsOwnPlayer(LevelLogicRunContext& context);
} // namespace SessionHelpers

// Set-ups of the query a select-actors record hands its filter callback.
namespace ActorFilters {
constexpr uint32_t kFallbackHeroArchetype = 0xbe921b3f;
constexpr float kNarrowConeRadius = 0.35f;
constexpr float kWideConeRadius = 0.65f;

// Team byte 0 refused, state flag 0 required, state flag 5 not required,
// dead actors admitted, intangible ones admitted. Three copies for the
// records that want their own callback.
void flaggedTeamed(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void flaggedTeamed2(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void flaggedTeamed3(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The same, dead actors still refused.
void flaggedTeamedKeepOption10(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Other teams than the bearer's (the bearer itself refused), centred on the
// bearer, with body radii reaching in at the scale.
void otherTeamsAtBearer35(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void otherTeamsAtBearer65(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Other teams than team 1.
void otherTeams(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The same, only actors carrying "Buff_SpawnedActor_Standard".
void otherTeamsStandardSpawns(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Intangible and dead actors admitted; only actors of the host player's
// archetype, or of kFallbackHeroArchetype while the host handle is empty,
// stale (it is reset) or resolves to no actor.
void hostArchetype(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
} // namespace ActorFilters

namespace Values {
constexpr uint32_t kShotOwnerStat24 = 0x94fa0738;
constexpr uint32_t kShotOwnerStat26 = 0x8c8702d5;
constexpr uint32_t kShotOwnerStat28 = 0x280d89c2;
constexpr uint32_t kShotOwnerStat29 = 0x4d687a57;
constexpr uint32_t kTargetMemoryVector = 0x0b7ca449;
// Packed RGBA, red in the lowest byte.
constexpr uint32_t kFriendlyTint = 0xFFFF3226; // 38, 50, 255, 255
constexpr uint32_t kHostileTint = 0xFF0000FF;  // 255, 0, 0, 255
constexpr uint32_t kNeutralTint = 0xFF808080;  // 128, 128, 128, 255

// Positions: the zero vector without the actor.
Kiv::Math::Vector3 bearerPosition(EvalContext& context);
Kiv::Math::Vector3 bearerPositionNegated(EvalContext& context);
Kiv::Math::Vector3 actorPosition(EvalContext& context);
// The actor's attribute as (value, minimum, maximum); zeros without one.
Kiv::Math::Vector3 actorAttributeVector24(EvalContext& context);
Kiv::Math::Vector3 actorAttributeVector25(EvalContext& context);
Kiv::Math::Vector3 actorAttributeVector26(EvalContext& context);
// The shot's kShotOwnerStat24 as a float; 0 when missing.
Kiv::Gameplay::ValueWord shotOwnerStat(Kiv::Gameplay::ShotContext& context);
// The running ability owner's attribute 24 (attack) and 26 (special
// attack) as floats, read when the value is; 0 without an owner or an
// attribute set.
Kiv::Gameplay::ValueWord ownerAttackPrimary(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord ownerAttackSpecial(Kiv::Gameplay::TimelineContext& context);
// The kTargetMemoryVector of the shot target's script memory (made when
// missing); the zero vector without a target or the variable.
Kiv::Math::Vector3 shotTargetVector(Kiv::Gameplay::ShotContext& context);
Kiv::Gameplay::ValueWord neutralTint(EvalContext& context);
// Friendly when the bearer is on the local player's team (a team of 255 is
// nobody's), else hostile.
Kiv::Gameplay::ValueWord teamTint(EvalContext& context);
// 1 on a process that simulates as server.
Kiv::Gameplay::ValueWord isServer(EvalContext& context);
// The hero's character (its actor definition); 0 without a hero.
uint32_t heroCharacterId(const Kiv::Gameplay::CActor* hero);
} // namespace Values

namespace ShotSetup {
// Attributes 24, 26, 28 and 29 of the shot owner (0 without an owner or an
// attribute set) into the shot's kShotOwnerStat24..29, made when missing.
void copyOwnerStats(Kiv::Gameplay::CShot* shot);
} // namespace ShotSetup

} // namespace Kiv::Solvane
