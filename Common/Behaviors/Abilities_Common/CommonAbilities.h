#pragma once
// The common abilities unit: the hero and actor life-cycle definitions,
// linked by name in CommonAbilities.cpp. The builders and the callbacks
// worth reaching from tests are declared here.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <span>
#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class CShot;
class TimelineContext;
}

namespace Kiv::Solvane::CommonAbilities {

namespace G = Kiv::Gameplay;

// ---- hero life cycle
constexpr uint32_t kToolSlot = Kiv::Base::hashFnv1a("tool");
constexpr uint32_t kEmptyTool = Kiv::Base::hashFnv1a("Ability_Common_000_Empty");
static_assert(kEmptyTool == 0xaa68e5b2);
constexpr uint32_t kNarrativeSpawnVariable = 0xf789c4b3;
constexpr uint32_t kDeathInterceptedEvent = 0xadca905c;
constexpr uint32_t kReviveBuffEvent = 0xdb1412b0;
// The tuning row's word that holds the hero's death wait (f32).
constexpr uint32_t kDeathWaitOffset = 116 * 4;

bool hasRealTool(G::TimelineContext& context);
void emptyToolSlot(G::TimelineContext& context);
bool isSessionHost(G::TimelineContext& context);
bool isNarrativeSpawnRunning(G::TimelineContext& context);
bool isZevrakin(G::TimelineContext& context);
G::ValueWord deathWait(G::TimelineContext& context);

void buildHeroSpawn(G::CAbility* ability);
void buildHeroDeath(G::CAbility* ability);
void buildHeroDeathAnimLoop(G::CAbility* ability);
void buildHeroDeathIntercept(G::CAbility* ability);
void buildHeroSpawnPointWarp(G::CAbility* ability);

// ---- teleports
constexpr uint32_t kRoomLocator = 0x9cbfed33;
constexpr uint32_t kSpreadValue = 0x500ebae7;
constexpr uint32_t kLastCameraValue = 0x383d93df;
constexpr uint32_t kNewRoomEntered = Kiv::Base::hashFnv1a("HeroCustomEvent_NewRoomEntered");
static_assert(kNewRoomEntered == 0x18846f33);

// The blend of the camera teleport: where the camera goes for the target
// P, the player A and the stored spread s.
Kiv::Math::Vector2 cameraBlend(const Kiv::Math::Vector3& target, const Kiv::Math::Vector3& player, float spread);
void locatorDestination(G::TimelineContext& context, G::CActor* owner, G::CActor* actor, Kiv::Math::Vector2* out);
void scatteredDestination(G::TimelineContext& context, G::CActor* owner, G::CActor* actor, Kiv::Math::Vector2* out);
void cameraDestination(G::TimelineContext& context, G::CActor* owner, G::CActor* actor, Kiv::Math::Vector2* out);
void fixedFacing(G::TimelineContext& context, G::CActor* owner, G::CActor* actor, Kiv::Math::Vector2* out);

void buildHeroPortal(G::CAbility* ability);
void buildHeroQuietTeleport(G::CAbility* ability);
void buildCameraQuietTeleport(G::CAbility* ability);
void buildHeroSmokeBombTeleport(G::CAbility* ability);
void buildHeroTutorialTeleport(G::CAbility* ability);

// ---- actor life cycle
G::ValueWord hitReactionWait(G::TimelineContext& context);
bool hitReactionCanActivate(G::CAbility* ability, uint32_t force);
// 2.3 + 0.4 u, one draw of the process-wide generator.
float drawDeathWait();

void buildHitReaction(G::CAbility* ability);
void buildBlockerEjection(G::CAbility* ability);
void buildKillSelf(G::CAbility* ability);
void buildSummonDeath(G::CAbility* ability);
void buildStandardDeath(G::CAbility* ability);
void buildGenericDeath(G::CAbility* ability);
void buildThornKeepDeath(G::CAbility* ability);
void buildAstralWraithDeath(G::CAbility* ability);
void buildQuellsynDeath(G::CAbility* ability);
void buildGrimVelksDeath(G::CAbility* ability);
void buildSpawnSimple(G::CAbility* ability);
void buildPlayIdle(G::CAbility* ability);
void buildAbilityActorSpawn(G::CAbility* ability);
void buildPizzaDrop(G::CAbility* ability);
void buildPizzaSpawnerShot(G::CShot* shot, void* presentation);

// The actor definitions the actors' lifecycle spawns.
std::span<const char* const> lifecycleActors();

} // namespace Kiv::Solvane::CommonAbilities
