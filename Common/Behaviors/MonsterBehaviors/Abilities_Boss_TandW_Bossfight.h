#pragma once
// What the two bosses Tazlo and Wendolvast share when they fight together:
// the fight's phase markers, hard mode with its electric walls, the
// survivor's bonus when its partner dies, the locks the fight's scripts put
// on a boss, the forward markers and the portal that takes heroes out; and
// the rows of the stun, phase-end and gauntlet definitions of the same
// unit. Linked at start-up; reached by name only.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorCapsuleQuery;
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
constexpr const char* kPortalEffect = "build://Effects/Environment/Portal/Level_Portal.pfx";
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
