/*
 * Pairs class names with the addresses of the static type indices those classes carry, in one
 * table for the engine and one for the game. Reading an entry goes through the pointer to the
 * class's own static, so the tables show the current index and need no update when a class is
 * registered. Client classes appear by name alone, because taking the address of their index would
 * require linking them. The arrays take their length from their initialisers, so code that loops
 * over them picks up an added entry by itself; a new entry also needs the header that declares its
 * class.
 */
#pragma once
// The component classes whose type index slots the game's common code uses:
// the engine's and the game's own, each with its slot. Every slot reads the
// invalid index until the world registers the class. Tests walk this list.
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CArenaPlayerData.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "Common/Components/CBotPersonality.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CCombatManager.h"
#include "Common/Components/CDidoStrategy.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CHeroAccessory.h"
#include "Common/Components/CInvalidUpgradeStorage.h"
#include "Common/Components/CLoadout.h"
#include "Common/Components/COutpost.h"
#include "Common/Components/COutpostLink.h"
#include "Common/Components/CPet.h"
#include "Common/Components/CPickup.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneAbilitySynchronizationHelper.h"
#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Components/CSolvaneResponseManagerDelegate.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Components/CSpawnCamp.h"
#include "Common/Components/CSpawnCampMinion.h"
#include "Common/Components/CTransformation.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/MovementControllers.h"

#include <cstdint>

namespace Kiv::Solvane {

// One row of the tables: a name and a place to look, not a copy of the index. The compiler does
// not check that the two halves belong together, so a row with the name of one class and the slot
// of another would build and give the wrong class's index under that name. Rename or replace both
// at once. Rows are plain aggregates that own nothing, and copying one gives a second view of the
// same slot.
struct ComponentTypeSlot {
    // The bare class name without its namespace, so Kiv::Gameplay::CTeam is listed as "CTeam". In
    // the tables it points to a string literal, which lives as long as the program and must not be
    // freed. Compare it by its characters, since equal literals need not share an address.
    const char* mpClassName;
    // Points at the class's own sTypeIndex and is non-null in every row below. If
    // CTeam::sTypeIndex changes to 7, reading through the "CTeam" row gives 7 from then on; a
    // value read earlier and kept does not follow. The rows are const but the index behind them is
    // not, so a write through this pointer changes it for all code that uses the class.
    uint32_t* mpSlot;
};

// The engine's classes that the game's code uses.
inline const ComponentTypeSlot kEngineComponentTypeSlots[] = {
    {"CAbility", &Kiv::Gameplay::CAbility::sTypeIndex},
    {"CAbilitySet", &Kiv::Gameplay::CAbilitySet::sTypeIndex},
    {"CActor", &Kiv::Gameplay::CActor::sTypeIndex},
    {"CActorSet", &Kiv::Gameplay::CActorSet::sTypeIndex},
    {"CAttributeSet", &Kiv::Gameplay::CAttributeSet::sTypeIndex},
    {"CBehaviorTreeController", &Kiv::Gameplay::CBehaviorTreeController::sTypeIndex},
    {"CBuff", &Kiv::Gameplay::CBuff::sTypeIndex},
    {"CBuffSet", &Kiv::Gameplay::CBuffSet::sTypeIndex},
    {"CCombatable", &Kiv::Gameplay::CCombatable::sTypeIndex},
    {"CLevel", &Kiv::Gameplay::CLevel::sTypeIndex},
    {"CLevelLogic", &Kiv::Gameplay::CLevelLogic::sTypeIndex},
    {"CLocatorSet", &Kiv::Gameplay::CLocatorSet::sTypeIndex},
    {"CMovementControllerAuthoritative", &Kiv::Gameplay::CMovementControllerAuthoritative::sTypeIndex},
    {"CNavMesh", &Kiv::Gameplay::CNavMesh::sTypeIndex},
    {"CQueuedAbility", &Kiv::Gameplay::CQueuedAbility::sTypeIndex},
    {"CScriptMemory", &Kiv::Gameplay::CScriptMemory::sTypeIndex},
    {"CTeam", &Kiv::Gameplay::CTeam::sTypeIndex},
    {"CTimer", &Kiv::Gameplay::CTimer::sTypeIndex},
    {"CVisibility", &Kiv::Gameplay::CVisibility::sTypeIndex},
};

// The engine's client classes the game's simulation names: it does not
// link the client's presentation, so it finds their types by the FNV-1a
// hash of the name (Component::typeOf(...)->mNameHash).
inline const char* const kClientComponentTypeNames[] = {
    "CLevelRep", // the level's presentation, whose subtree holds the weather
};

// The game's classes.
inline const ComponentTypeSlot kGameComponentTypeSlots[] = {
    {"CActorDelegate", &CActorDelegate::sTypeIndex},
    {"CArenaManager", &CArenaManager::sTypeIndex},
    {"CArenaPlayerData", &CArenaPlayerData::sTypeIndex},
    {"CAuthoritativePlayerController", &CAuthoritativePlayerController::sTypeIndex},
    {"CBotPersonality", &CBotPersonality::sTypeIndex},
    {"CCapturePoint", &CCapturePoint::sTypeIndex},
    {"CCombatManager", &CCombatManager::sTypeIndex},
    {"CDidoStrategy", &CDidoStrategy::sTypeIndex},
    {"CFlexHexChoice", &CFlexHexChoice::sTypeIndex},
    {"CGameMode", &CGameMode::sTypeIndex},
    {"CHeroAccessory", &CHeroAccessory::sTypeIndex},
    {"CInvalidUpgradeStorage", &CInvalidUpgradeStorage::sTypeIndex},
    {"CLoadout", &CLoadout::sTypeIndex},
    {"COutpost", &COutpost::sTypeIndex},
    {"COutpostLink", &COutpostLink::sTypeIndex},
    {"CPet", &CPet::sTypeIndex},
    {"CPickup", &CPickup::sTypeIndex},
    {"CPlayerInfo", &CPlayerInfo::sTypeIndex},
    {"CSolvaneAbilitySynchronizationHelper", &CSolvaneAbilitySynchronizationHelper::sTypeIndex},
    {"CSolvaneInteractionManagerDelegate", &CSolvaneInteractionManagerDelegate::sTypeIndex},
    {"CSolvaneResponderDelegate", &CSolvaneResponderDelegate::sTypeIndex},
    {"CSolvaneResponseManagerDelegate", &CSolvaneResponseManagerDelegate::sTypeIndex},
    {"CSolvaneRoomRewardsManager", &CSolvaneRoomRewardsManager::sTypeIndex},
    {"CSolvaneTagManager", &CSolvaneTagManager::sTypeIndex},
    {"CSpawnCamp", &CSpawnCamp::sTypeIndex},
    {"CSpawnCampMinion", &CSpawnCampMinion::sTypeIndex},
    {"CTransformation", &CTransformation::sTypeIndex},
};

} // namespace Kiv::Solvane
