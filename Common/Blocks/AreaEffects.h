#pragma once
// Builders that add a ground area to a definition while it builds: an
// invisible effect actor spawned where the area belongs, and the area's own
// buff (named by an "AOE" design record) applied to it with seven buff
// variables carrying the area's numbers. Builders only create blocks,
// triggers and parameter records in the current scratch arena.
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BuffScript;
class CBuff;
class CLevelLogic;
class LevelLogicBlock;
class EvalContext;
struct ShotContext;
class TimelineContext;
struct ApplyBuffParams;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// What content fills (zeroed, then field by field) and passes by pointer.
struct AreaEffectSpec {
    const char* mpAoe;       // symbol of the "AOE" record
    float mSize;             // integer variable 1 in tenths
    float mActiveTime;       // raised to 1 when not at least 1, in place
    float mLeadTime;         // float variable 1
    float mDamage;           // override; else the record's default
    float mRadius;           // override when above 0
    float mPlacementRadius;  // navigation search radius (repeating form)
    float mPreSpawnDelay;    // above 0: the pre-spawn form
    const char* mpBuffName;  // spawn-beneath buff override (level logic)
    uint8_t mbPermanent;     // buff and shot forms: duration -1
    int32_t mbTeamFromBearer;
    int32_t mTeam;
    uint8_t mbJitter;        // duration times a factor in [1, 1.2)
};

namespace AreaEffects {

// The effect actor every area and indicator spawns: the game's strict
// actor archetype (a bare actor with abilities, buffs and a delegate) made
// from the "*GenericEffectsLocator*" definition.
constexpr const char* kEffectActorDefinition = "*GenericEffectsLocator*";
constexpr uint32_t kGenericEffectActor = 0x4e71799a;

enum class DamageTest : uint8_t { kAboveZero, kAtLeastZero };

// A size or a time in tenths, truncated toward zero; 0 for a value that is
// not a number or whose tenths do not fit the variable.
int32_t tenthsOf(float value);

// The common prologue: raises mActiveTime, looks the record up and fills
// the apply parameters' buff, stacks, duration (lead + active), duration
// scale (per mbJitter) and the seven variables. False, with one Warning
// naming the symbol, when the record is missing.
bool fillAreaBuff(AreaEffectSpec& spec, DamageTest test, Kiv::Gameplay::ApplyBuffParams& out);

// The jitter duration scale: 1 + 0.2 x rand() / 2^31, one draw each read.
Kiv::Gameplay::ValueWord jitterScale(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord jitterScale(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord jitterScale(Kiv::Gameplay::ShotContext& context);
Kiv::Gameplay::ValueWord jitterScale(Kiv::Gameplay::LevelLogicRunContext* first,
                                     Kiv::Gameplay::LevelLogicRunContext* second);

// The buff's bearer's world position and its normalised facing (the
// engine's default direction when too short), read when the spawn runs.
Kiv::Math::Vector3 bearerPosition(Kiv::Gameplay::EvalContext& context);
Kiv::Math::Vector3 bearerFacing(Kiv::Gameplay::EvalContext& context);
// The shot's travel direction normalised, with the same fallback.
Kiv::Math::Vector3 shotDirection(Kiv::Gameplay::ShotContext& context);

// Ability timeline: one AB_ApplyBuff on the ability's selected actors: the
// pre-spawn buff for mPreSpawnDelay seconds (no jitter) when that is above
// 0, else the area buff itself. mbPermanent is not read. An empty list for
// a missing record.
Kiv::Gameplay::TimelineElementList spawnPreSpawn(AreaEffectSpec* spec);

// Ability timeline: a shot lobbed at each selected actor's position, the
// area following where it lands. The caller's record first takes the
// additions, two rand() draws in this order: lead += leadAdd + leadJitter x
// r1, active += activeJitter x r2, size += sizeAdd, and with preSpawnAdd > 0
// the pre-spawn delay becomes max(delay, 0) + preSpawnAdd. Then [the
// pre-spawn list of a copy, the shot (shot and template hashes, radius =
// size, height = pre-spawn + lead: the time until the area is active), a
// clear of the selection]. An empty list for a missing record.
Kiv::Gameplay::TimelineElementList lobIntoArea(uint32_t shot, uint32_t shotTemplate, AreaEffectSpec* spec,
                                               float activeJitter, float leadJitter, float leadAdd,
                                               float preSpawnAdd, float sizeAdd);

// Buff forms: one operation appended to the buff with its trigger, a
// "BB_SpawnActor" and a "BB_ApplyBuff". Nothing for a missing record. The
// repeating form spawns when the first delay ends and then every period;
// with fireAtDelay false its first spawn comes a period after the delay.
void appendRepeatingSpawn(Kiv::Gameplay::CBuff* buff, AreaEffectSpec* spec, float firstDelay, float period,
                          bool fireAtDelay = true);
void appendSpawnOnTimeOut(Kiv::Gameplay::CBuff* buff, AreaEffectSpec* spec);
void appendSpawnOnCustomEvent(Kiv::Gameplay::CBuff* buff, AreaEffectSpec* spec, const char* eventName);
void appendDelayedSpawnAtBearer(Kiv::Gameplay::CBuff* buff, AreaEffectSpec* spec, float delay);

// The level event on which the tracked actors receive their spawn-beneath
// buff.
constexpr uint32_t kSpawnBeneathEvent = 0xaa6b0d44;

// The spawn-beneath buff for the record: mpBuffName when given, else the
// friendly or neutral buff of the time-out (pre-spawn above 0), jitter or
// on-apply form.
const char* spawnBeneathBuffName(const AreaEffectSpec& spec, bool friendly, bool jitterSpawn);

// Level logic: a node on kSpawnBeneathEvent that selects the named tracked
// actors and applies the spawn-beneath buff to them (for the pre-spawn delay
// when above 0, else 2 s) with the area variables. Answers the apply block;
// null when it could not be made or the record is missing.
Kiv::Gameplay::LevelLogicBlock* appendSpawnBeneathTracked(Kiv::Gameplay::CLevelLogic* levelLogic,
                                                         AreaEffectSpec* spec, const char* trackedName,
                                                         bool friendly, bool jitterSpawn);
// The same on a copy of the record, raised by a timer node delay seconds
// after the logic starts. Answers the event block.
Kiv::Gameplay::LevelLogicBlock* scheduleSpawnBeneathTracked(Kiv::Gameplay::CLevelLogic* levelLogic,
                                                           AreaEffectSpec* spec, const char* trackedName,
                                                           bool friendly, bool jitterSpawn, float delay);

} // namespace AreaEffects

} // namespace Kiv::Solvane
