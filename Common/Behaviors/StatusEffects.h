#pragma once
// The status effects content hands out: heal pickups and their markers, the
// boss stuns, the player-facing stun, freeze, frost and slow, the four
// ability disables, the visual markers, and the astral darkness, shells and
// blinding light (with the light bolt a shell fires back). All are buff
// definitions (one shot definition) linked by the file's static
// initialiser; the file keeps no state of its own.
//
// The callbacks read the evaluating buff (its bearer, source and values) or
// the shot's owner; a missing actor, buff set or attribute set reads as
// nothing, a missing design record as 0 with one Error line naming it.
// Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class EvalContext;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::StatusEffects {

// The names tested and applied across the file.
constexpr uint32_t kBossBuff = Kiv::Base::hashFnv1a("Buff_Boss");
constexpr uint32_t kStunImmunityBuff = Kiv::Base::hashFnv1a("Buff_StunImmunity");
constexpr uint32_t kShatterBuff = Kiv::Base::hashFnv1a("Buff_Mixed_012_Zhelk_Water_Shatter");
constexpr uint32_t kStunnedAbility = Kiv::Base::hashFnv1a("Stunned");
static_assert(kStunnedAbility == 0x98510c44);
// The buff the blinding light tests; no definition carries the name.
constexpr uint32_t kAstralBlindingLight = Kiv::Base::hashFnv1a("Buff_Astral_BlindingLight");
static_assert(kAstralBlindingLight == 0x39914c52);
// The buff the freeze's shatter branch applies; no definition carries it.
constexpr uint32_t kFreezeShatterBuff = 0x33b4fe14;

// The buff variable in which a stun or freeze remembers that its start
// raised the ability and movement locks (1), so its end lowers exactly
// those.
constexpr uint32_t kLocksRaisedVariable = Kiv::Base::hashFnv1a("StatusEffect_LocksRaised");

// False when the buff's source actor no longer exists; else whether the
// bearer carries "Buff_Boss" or "Buff_StunImmunity", has no health left,
// or the source carries the shatter power.
bool isStunImmune(Kiv::Gameplay::EvalContext& context);
// The darkness pulse per second: by the source's lingering-darkness stacks
// (1 to 3) float 9, 10 or 11 of its record, truncated; other counts 0;
// without a source float 9 as it is.
Kiv::Gameplay::ValueWord lingeringDarknessDamage(Kiv::Gameplay::EvalContext& context);
// The shell's burn per second by the bearer's dark-abilities stacks (1 to
// 3): float 9, 10 or 11 of the shell record; other counts 0.
Kiv::Gameplay::ValueWord darkShellDamage(Kiv::Gameplay::EvalContext& context);
// The darkness a shell applies lasts base x (1 + sticky stacks x bonus +
// the eternal-darkness bonus of the bearer's stacks).
Kiv::Gameplay::ValueWord darknessDuration(Kiv::Gameplay::EvalContext& context);
// The light bolt's damage: the owner's illumination stacks (1 to 3) pick a
// fraction of its maximum health; other counts 0; without an owner the
// first fraction itself.
Kiv::Gameplay::ValueWord lightShellShotDamage(Kiv::Gameplay::ShotContext& context);
// Actors of other teams than the bearer within the buff's float parameter A
// of it; nothing without a buff context or a bearer.
void enemiesNearBearer(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

// The file's definitions in linking order (the light-shell shot among them,
// linked into the shot list); the list begins with the last.
std::span<const char* const> definitionNames();
// Links the records, once (the file's static initialiser does; later calls
// link nothing).
void linkDefinitions();

// The design records whose values the effects read by symbol.
std::span<const char* const> designRecordNames();

// The actor definitions the effects spawn.
std::span<const char* const> spawnedActors();

} // namespace Kiv::Solvane::StatusEffects
