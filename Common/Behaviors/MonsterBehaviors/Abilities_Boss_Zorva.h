#pragma once
// Zorva, the Docks' boss: her persistent buff with the secondary-resource
// gauge it runs, her variant and hard-mode markers and state buffs. Her attacks (strikes and casts) and the damage she takes fill it,
// time drains it; a full gauge starts her enrage, an empty one ends it, and
// inside an open hard-mode window a full gauge switches her into hard mode.
//
// The arithmetic works on one reading of the gauge (GaugeReading): the
// persistent buff's variables, the world time and what the bearer carries.
// Every result of a gauge value is clamped to [0, 1].
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class CBuff;
class CShot;
class EvalContext;
class TimelineContext;
struct ValueWord;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {
struct AreaEffectSpec;
}

namespace Kiv::Solvane::Zorva {

constexpr const char* kPersistent = "Buff_Boss_Zorva_Persistent";
constexpr const char* kEnragedMarker = "Buff_Zorva_Enraged";
constexpr const char* kHardModeMarker = "Buff_Zorva_HardMode";
constexpr const char* kRequirementsMet = "Buff_Zorva_HardMode_RequirementsMet";
constexpr const char* kFlameVariant = "Buff_Zorva_Variant_Flame";
constexpr const char* kHardModeEnrageMarker = "Buff_Zorva_HardMode_Marker";
constexpr const char* kModifiers = "Buff_Zorva_HardMode_Modifiers";
constexpr const char* kGauntlet = "Buff_Zorva_HardMode_Gauntlet";
constexpr const char* kShowResource = "Buff_Zorva_ShowResource";
constexpr const char* kEyeTrails = "Buff_Boss_Zorva_EyeTrails";
constexpr const char* kHideBlade = "Buff_Boss_Zorva_HideBladeEffects";

// The events her buffs hear: a strike (melee and dash), a cast (fire bomb,
// flame wall, kunai), the encounter's hard-mode challenge, and those of the
// enrage and the blade.
constexpr uint32_t kStrikeEvent = 0x776061fe;
constexpr uint32_t kCastEvent = 0xd4f261c1;
constexpr uint32_t kHardModeChallengeEvent = 0x43e3464b;
constexpr uint32_t kEnrageStartEvent = Kiv::Base::hashFnv1a("OnEnrageStart");
constexpr uint32_t kEnrageEvent = Kiv::Base::hashFnv1a("OnEnrage");
constexpr uint32_t kHideBladeEvent = Kiv::Base::hashFnv1a("OnHideBlade");
constexpr uint32_t kShowBladeEvent = Kiv::Base::hashFnv1a("OnShowBlade");
// The level event of a gauge reaching the narrative threshold.
constexpr uint32_t kNarrativeLevelEvent = Kiv::Base::hashFnv1a("Zorva_OnEnrage_Narrative");

// The persistent buff's own variables.
constexpr uint32_t kResource = kScriptVar_SecondaryResource;
constexpr uint32_t kResourceTime = kScriptVar_SecondaryResource_TimeModified;
constexpr uint32_t kWindowEnd = kScriptVar_HardModeTriggerEnd;
constexpr uint32_t kHoldUntil = 0xa4b3b6c2;
constexpr uint32_t kNarrativeFlag = 0x6230ed58;
constexpr uint32_t kIsEnraged = Kiv::Base::hashFnv1a("IsEnraged");
constexpr uint32_t kEnragedValue = Kiv::Base::hashFnv1a("Enraged");
constexpr uint32_t kBladeVisible = Kiv::Base::hashFnv1a("BladeVisible");
// The bearer's variables the boss bar reads.
constexpr uint32_t kWindowProgressVariable = 0xad55fcba;
constexpr uint32_t kWindowShownVariable = 0x4e3acdce;

// The gauge's step period, the window's length, the thresholds.
constexpr float kStepPeriod = 0.1f;
constexpr float kWindowSeconds = 15.0f;
constexpr float kLowHealth = 0.33f;
constexpr float kFull = 0.99f;
constexpr float kEmpty = 0.01f;
constexpr float kNarrative = 0.75f;

struct GaugeReading {
    float mNow = 0.0f;
    float mResource = 0.0f;     // R
    bool mbHasResource = false; // R was written
    float mChanged = 0.0f;      // T
    float mHoldUntil = 0.0f;    // H
    bool mbLatched = false;     // IsEnraged is 1
    bool mbNarrativeFired = false;
    float mWindowEnd = 0.0f;    // W
    bool mbHasWindowEnd = false;
    bool mbHardMode = false;    // the bearer carries the hard-mode marker
    bool mbRequirements = false;
    float mHealthFraction = 0.0f; // h: health over its maximum, 0 without attributes
    float mMaximumHealth = 1.0f;  // M: 1.0 without attributes
    float mShown = 0.0f;          // the bearer's secondary resource (attribute 3)
};

// The reading of the running buff (the persistent buff's context): its
// variables, the world time, the bearer's markers and attributes. A maximum
// health of 0 or less reads as no attributes (h 0, M 1.0).
GaugeReading readGauge(Kiv::Gameplay::EvalContext& context);

// The periodic step over dt seconds.
float resourceTickValue(const GaugeReading& g, float dt);
// The change that brings the shown attribute to the projected gauge.
float resourceDisplayDelta(const GaugeReading& g);
float resourceAfterAttackHit(const GaugeReading& g);
float resourceAfterAbilityHit(const GaugeReading& g);
float resourceAfterAttackHitEnraged(const GaugeReading& g);
float resourceAfterAbilityHitEnraged(const GaugeReading& g);
float resourceAfterDamageTaken(const GaugeReading& g, float amount);
bool enrageShouldStart(const GaugeReading& g);
bool enrageShouldEnd(const GaugeReading& g);
bool narrativeThresholdReached(const GaugeReading& g);
// The window: its end when the encounter asks for it, the progress and
// whether the bar shows it, and whether a full gauge starts hard mode now.
float hardModeWindowEnd(const GaugeReading& g);
float hardModeWindowProgress(const GaugeReading& g);
int32_t hardModeWindowShown(const GaugeReading& g);
bool hardModeShouldStart(const GaugeReading& g);

// The tests her attacks and buffs make: on the running ability's owner or
// on the running buff's bearer (carrying a buff with any stack count), and
// on the running buff's own variables.
bool ownerIsHardMode(Kiv::Gameplay::TimelineContext& context);
bool bearerIsHardMode(Kiv::Gameplay::EvalContext& context);
bool ownerIsFlameVariant(Kiv::Gameplay::TimelineContext& context);
bool bearerIsFlameVariant(Kiv::Gameplay::EvalContext& context);
bool ownerIsFlameVariantOrHardMode(Kiv::Gameplay::TimelineContext& context);
bool bearerHasHardModeRequirements(Kiv::Gameplay::EvalContext& context);
bool isEnragedLatched(Kiv::Gameplay::EvalContext& context);
bool narrativeFired(Kiv::Gameplay::EvalContext& context);

// The attacks' draws, from the game's draw source in this order: a fair
// coin (a draw above 0.5); a point around Zorva, or around the ability's
// target point: u1, u2, u3, at the angle 2 pi u1 and the distance
// (5.4 + 5 u3) sin(arccos(2 u2 - 1)), so within 10.4, at the centre's height.
bool coinFlip(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 randomPointAroundOwner(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 randomPointAroundTarget(Kiv::Gameplay::TimelineContext& context);

// Values of the buff's blocks and effects: the world time plus one and
// plus three seconds, 1.0, and the buff's own BladeVisible.
Kiv::Gameplay::ValueWord nowPlusOne(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord nowPlusThree(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord effectValueOne(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord bladeVisibleValue(Kiv::Gameplay::EvalContext& context);

// The gauge as the buff's blocks read it: each reads the running buff
// (readGauge) and answers the rule above as a value or a test.
namespace Callbacks {
Kiv::Gameplay::ValueWord resourceTickValue(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord resourceDisplayDelta(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord resourceAfterAttackHit(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord resourceAfterAbilityHit(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord resourceAfterAttackHitEnraged(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord resourceAfterAbilityHitEnraged(Kiv::Gameplay::EvalContext& context);
// The amount is the context's damage record's (0 without one).
Kiv::Gameplay::ValueWord resourceAfterDamageTaken(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord hardModeWindowEnd(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord hardModeWindowProgress(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord hardModeWindowShown(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord worldTime(Kiv::Gameplay::EvalContext& context);
bool enrageShouldStart(Kiv::Gameplay::EvalContext& context);
bool enrageShouldEnd(Kiv::Gameplay::EvalContext& context);
bool narrativeThresholdReached(Kiv::Gameplay::EvalContext& context);
bool hardModeShouldStart(Kiv::Gameplay::EvalContext& context);
bool isServerNow(Kiv::Gameplay::EvalContext& context);
} // namespace Callbacks

// The effects' named parameter: "Enraged", one float, the running buff's
// own `Enraged` (0 without a buff).
void enragedEffectParameter(void* context, const char** name, uint32_t* count, const float** values);

// The enrages and the death. The kunai storm's 17 lines and shots stand at
// -180 + 21.17647 x i degrees (a fused multiply-add in single precision):
// the first backwards, the last at 158.8235.
constexpr uint32_t kStormCount = 17;
// The death's level event, Zorva_Defeated: the key the boss room's
// encounter waits for (its Zorva_Died), which starts the victory.
constexpr uint32_t kDefeatedEvent = 0x1afe2dce;
// The tag the death's intangibility carries (no other application uses it).
extern const uint32_t kDeathIntangibilityTag;
float kunaiStormAngle(uint32_t i);
void buildEnrage(Kiv::Gameplay::CAbility* ability);
void buildEnrageKunai(Kiv::Gameplay::CAbility* ability);
void buildEnrageHardMode(Kiv::Gameplay::CAbility* ability);
void buildDeath(Kiv::Gameplay::CAbility* ability);

// The blinks: vanish, land 5.7 beyond the arena's centre from the target
// (within 10 of where she stood without a centre, or a centre at the
// origin; +z when the target stands on it), projected toward her onto her
// mesh (her own position when nothing projects), keep her facing, reappear
// and queue the follow-up.
constexpr const char* kArenaCentre = "Boss_Zorva_Center";
extern const uint32_t kBlinkInvulnerabilityTag;
Kiv::Math::Vector3 blinkPoint(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* zorva);
void blinkDestination(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner,
                      Kiv::Gameplay::CActor* actor, Kiv::Math::Vector2* out);
void blinkFacing(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner,
                 Kiv::Gameplay::CActor* actor, Kiv::Math::Vector2* out);
void buildBlink(Kiv::Gameplay::CAbility* ability, const char* followUp);

// The two-strike basic attack; it queues "Zorva_Attack_AOE" or
// "Zorva_Attack_Uppercut" (with its own suffix) on a fair coin. The
// "_Enraged" form builds with (true, false), "_HardMode" with (true, true).
void buildAttack(Kiv::Gameplay::CAbility* ability, bool enraged, bool hardMode);
// The uppercut: a 2.6 lunge when no one stands within half its base length
// (5.5; 6.5 enraged) in its 60-degree cone, then a hit reaching 8.1 (9.1);
// while she bears the enraged marker, with hard mode or the flame variant,
// two flame walls forward and backward.
void buildUppercut(Kiv::Gameplay::CAbility* ability, bool enraged, bool hardMode);

// The spins: "Zorva_Attack_AOE" and "Zorva_Cleave", radius 4.5 (5.5), damage
// 8/10 and 6/8. Their enraged forms start five fire groups at once (three
// around Zorva, two around the target, landing 0.6 to 1.0 s later): the
// cleave's are flame zones, the spin's flame strikes unless she bears the
// flame variant or hard mode.
void buildAttackAoe(Kiv::Gameplay::CAbility* ability, bool enraged, bool hardMode);
void buildCleave(Kiv::Gameplay::CAbility* ability, bool enraged, bool hardMode);

// The fire bomb. Its zone request (the portals' modifiers multiply the
// size, the delay and the damage in single precision); the bomb flies for
// the delay plus the pre-spawn time, so it lands as the pre-spawn ends.
constexpr float kFireBombPreSpawn = 0.2f;
struct PortalModifiers {
    bool mbProjection = false;
    bool mbPacing = false;
    bool mbThorn = false;
};
PortalModifiers portalModifiersNow();
struct FireBombRequest {
    const char* mpTemplate = nullptr;
    const char* mpShot = nullptr;
    uint32_t mColour = 0; // packed 0xAABBGGRR
    float mSize = 0.0f;
    float mLifetime = 0.0f;
    float mDelay = 0.0f;
    float mDamage = 0.0f;
    float mFlightTime = 0.0f;
};
FireBombRequest fireBombRequest(bool enraged, bool hardMode, const PortalModifiers& portals);
// The locator a bomb is thrown at: a "*GenericEffectsLocator*" at a point
// around Zorva (on the mesh within 4) or around the ability's target point
// (within 8), added to the selection.
Kiv::Gameplay::TimelineElementList bombLandingSpot(bool aroundTarget);
void buildFireBomb(Kiv::Gameplay::CAbility* ability, bool enraged, bool hardMode);
// A bomb shot of collision radius r on an arc rising at pi / b, landing at
// its target point after its second launch value, bursting there.
float fireBombRiseAngle(float divisor);
void buildFireBombShot(Kiv::Gameplay::CShot* shot, void* presentation, bool hardMode, float radius, float divisor);

// The flame walls. Each wall shot leaves a zone every 0.1 s of its flight
// (its request per shot; Projection and Thorn give stored sizes and
// damages); the shadow wall steers, turned by an angle drawn from the
// shot's seed, so every peer flies it alike. The zones give the damage
// buffs, which deal their third float D per second, a fifth every 0.2 s.
enum class FlameWallShot : uint32_t { kPlain, kEnraged, kKunai, kShadow };
AreaEffectSpec flameWallZone(FlameWallShot shot, const PortalModifiers& portals);
float shadowWallAngle(uint32_t seed);
void buildFlameWallShot(Kiv::Gameplay::CShot* shot, void* presentation, FlameWallShot kind);
void buildFlameWallDamage(Kiv::Gameplay::CBuff* buff, uint64_t damageFlags);
void buildFlameWall(Kiv::Gameplay::CAbility* ability, bool enraged, bool hardMode);

// The kunai: a fan ahead of her and a storm over 240 degrees. Kunai k of a
// throw flies at first + step x k degrees from her facing (single
// precision), each announced by its warning line; a kunai hurts each actor
// it passes once and bursts on the first wall.
struct KunaiThrow {
    uint32_t mCount = 0;
    float mFirst = 0.0f; // degrees
    float mStep = 0.0f;
    const char* mpShot = nullptr;
    float mLineWidth = 0.0f;
    uint32_t mStyle = 0;
    uint32_t mColour = 0; // packed 0xAABBGGRR
};
KunaiThrow kunaiFan(bool enraged, bool hardMode);
KunaiThrow kunaiStorm(bool enraged, bool hardMode);
float kunaiAngle(const KunaiThrow& shape, uint32_t k);
void buildKunaiFan(Kiv::Gameplay::CAbility* ability, bool enraged, bool hardMode);
void buildRadiantKunai(Kiv::Gameplay::CAbility* ability, bool enraged, bool hardMode);
void buildKunaiShot(Kiv::Gameplay::CShot* shot, void* presentation, bool enraged, bool hardMode, float speed);

// The dash attack: two dashes of 12 along her facing (three enraged), a
// damage shot riding with each, a slash around a point ahead of her after
// every dash but the last, an uppercut along her facing after it; enraged
// (tested as each dash runs), with hard mode or the flame variant, two
// flame walls per dash, forward and backward.
struct DashAttackShape {
    uint32_t mDashes = 0;
    const char* mpShot = nullptr;
    float mLineWidth = 0.0f;
    uint32_t mStyle = 0;
    float mSlashRadius = 0.0f;
    float mSlashOffset = 0.0f; // the slash's centre ahead of her
    float mUppercutLength = 0.0f;
    float mUppercutRadius = 0.0f;
    float mDamage = 0.0f;
    float mEffectSize = 0.0f;
    const char* mpWallShot = nullptr;
};
DashAttackShape dashAttackShape(bool enraged, bool hardMode);
void buildDashAttack(Kiv::Gameplay::CAbility* ability, bool enraged, bool hardMode);
void buildDashShot(Kiv::Gameplay::CShot* shot, void* presentation, bool enraged);

// The builders of the state buffs; the markers build nothing.
void buildPersistent(Kiv::Gameplay::CBuff* buff);
void buildEyeTrails(Kiv::Gameplay::CBuff* buff);
void buildHideBladeEffects(Kiv::Gameplay::CBuff* buff);
void buildHardModeModifiers(Kiv::Gameplay::CBuff* buff);
void buildHardModeGauntlet(Kiv::Gameplay::CBuff* buff);
void buildShowResource(Kiv::Gameplay::CBuff* buff);
// Shown in a smoke burst, hidden 0.2 s later, ended at 4.0 s.
constexpr const char* kSpawnEffect = "Buff_Boss_Zorva_SpawnEffect";
void buildSpawnEffect(Kiv::Gameplay::CBuff* buff);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
    // Linked after every other definition of the unit.
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mLastBuffs;
};
UnitLinks links();

} // namespace Kiv::Solvane::Zorva
