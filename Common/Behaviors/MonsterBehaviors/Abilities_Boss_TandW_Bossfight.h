#pragma once
// What the two bosses Tazlo and Wendolvast share when they fight together:
// the fight's phase markers, hard mode with its electric walls, the
// survivor's bonus when its partner dies, the locks the fight's scripts put
// on a boss, the forward markers and the portal that takes heroes out; and
// the 5-second stun, the scripted scenes that end the first phase (run to
// the barricade, stand idle, shoot the barrage, depart to the final room),
// and the gauntlet's proximity charge with its explosion and the oil pool.
// Linked at start-up; reached by name only.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorCapsuleQuery;
class ActorQuery;
class CActor;
class TimelineContext;
class BlockContextRef;
class CAbility;
class CBuff;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::TWBossfight {

// The electric wall's times from its application.
constexpr float kWallDuration = 7.8f;
constexpr float kWallActiveAt = 1.8f;
constexpr float kWallFirstDelay = 2.0f;
constexpr float kWallPeriod = 0.2f;
constexpr float kWallRemovalDelay = 2.0f;
// Its line and damage.
constexpr float kWallLength = 240.0f;
constexpr float kWallRadius = 3.0f;
constexpr float kWallBodyRadiusFactor = 0.65f;
constexpr float kWallDamage = 1.6f;
constexpr uint64_t kWallDamageFlags = 0x2050000;
constexpr const char* kWallStartSound = "event:/SCENES/Scene_TWBoss_ElectricLine_Start";
constexpr const char* kWallStopSound = "event:/SCENES/Scene_TWBoss_ElectricLine_Stop";
constexpr const char* kStripEffect = "build://Effects/Common/Energy/Energy_AOE_Rectangle/Energy_AOE_Rectangle.pfx";
constexpr const char* kArrowBeamEffect =
    "build://Effects/Prototyping/UI_Tutorial_GoHere_ArrowBeam/UI_Tutorial_GoHere_ArrowBeam.pfx";
// The forward markers' portal ring, in the colour the marker gives it (the
// room exits' portal is white whatever it is given).
constexpr const char* kForwardPortalEffect = "build://Effects/Environment/Portal/Forward_Marker_Portal.pfx";
// Hard mode adds this to layer 0 (the additive layer) of the maximum health.
constexpr float kHardModeHealthBonus = 2.5f;

// The wall's line filter: everyone of another team than team 0 (whatever
// the wall actor's own team), no reference actor, centred at the bearer,
// along its ground facing ((1, 0) when nearly zero), bodies reaching in
// with 0.65 of their radius.
void wallDamageQuery(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorCapsuleQuery& query);
// The portal's target point: the level locator named by the running buff's
// first name-hash parameter. False for an unset parameter (no point), and
// for a locator that is missing (the point left at zero).
bool portalLocatorPoint(Kiv::Gameplay::EvalContext& context, Kiv::Math::Vector3& point);

// The scripted scenes' level events.
constexpr uint32_t kTazloAtBarricade = 0x50187b6e;
constexpr uint32_t kWendolvastAtBarricade = 0x91a191cf;
constexpr uint32_t kTazloIdleDone = 0x6c8d4145;
constexpr uint32_t kBarrageBegins = 0xedae850d;
constexpr uint32_t kBarrageDone = 0x870dea82;
constexpr uint32_t kTazloInFinalRoom = 0x1a7e3dc8;
constexpr uint32_t kWendolvastInFinalRoom = 0xeb55dff5;
// The stun's length, the gauntlet's check period and radii.
constexpr float kStunSeconds = 5.0f;
constexpr float kGauntletPeriod = 0.2f;
constexpr float kChargeRadius = 2.0f;
constexpr float kOilRadius = 1.5f;
// What the oil pool applies when Wendolvast's trigger damage sets it off
// (known by its hash only).
constexpr uint32_t kOilIgnitedBuff = 0xacd539c9;

// The callbacks of the scenes and of the gauntlet.
namespace Callbacks {
// The facing after the departure's teleport: (0, -1).
void teleportFacing(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* owner,
                    Kiv::Gameplay::CActor* actor, Kiv::Math::Vector2* out);
// A barrage mover's point: within 2.5 of the ability's target position, at
// its height, from three draws of the process-wide generator.
Kiv::Math::Vector3 barrageShotPoint(Kiv::Gameplay::TimelineContext& context);
// Enemies of the bearer within 2.0 (the charge) or 1.5 (the oil pool).
void proximityChargeQuery(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void oilAreaQuery(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// One unit from the ability's actor, toward the ability's target position
// turned by the degrees about the vertical (the actor's facing when the
// target is on the actor; +x without a facing).
Kiv::Math::Vector3 chargeRingPoint(Kiv::Gameplay::TimelineContext& context, float degrees);
Kiv::Math::Vector3 chargeRingPoint0(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 chargeRingPoint90(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 chargeRingPoint180(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 chargeRingPoint270(Kiv::Gameplay::TimelineContext& context);
} // namespace Callbacks

void buildStunned(Kiv::Gameplay::CAbility* ability);
void buildRunToBarricade(Kiv::Gameplay::CAbility* ability, const char* exitLocator, uint32_t arrivedEvent);
void buildBeDumb(Kiv::Gameplay::CAbility* ability);
void buildShootNibbot(Kiv::Gameplay::CAbility* ability);
void buildDepartToFinalRoom(Kiv::Gameplay::CAbility* ability, const char* startLocator, uint32_t arrivedEvent);
void buildExplosiveChargeGauntlet(Kiv::Gameplay::CAbility* ability);
void buildProximityChargeGauntlet(Kiv::Gameplay::CBuff* buff);
void buildOilAreaGauntlet(Kiv::Gameplay::CBuff* buff);

void buildHardMode(Kiv::Gameplay::CBuff* buff);
void buildFriendDead(Kiv::Gameplay::CBuff* buff);
void buildWallSegment(Kiv::Gameplay::CBuff* buff);
void buildElectricWall(Kiv::Gameplay::CBuff* buff);
void buildAbilitiesLock(Kiv::Gameplay::CBuff* buff);
void buildMovementLock(Kiv::Gameplay::CBuff* buff);
void buildForwardMarkers(Kiv::Gameplay::CBuff* buff);
void buildPortalOut(Kiv::Gameplay::CBuff* buff);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
};
UnitLinks links();

} // namespace Kiv::Solvane::TWBossfight
