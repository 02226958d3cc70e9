/*
 * Fills and empties the process-wide gameplay registries around a session and holds a small name
 * lookup. Set-up and tear-down are not mirror images: clearRegistries leaves a fresh, empty
 * archetype registry behind, and unregisterGameplayTypes then removes that one together with the
 * attribute schema. No state is kept here; it all lives in the registries of the gameplay library.
 */
#include "Common/Helpers/GameModule.h"

#include "Common/Behaviors/AI/BehaviorTreeRegistration.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

void registerGameplayTypes()
{
    // The world start makes the session's registry; only a session without a
    // world needs one made here.
    if (!G::getArchetypeRegistry())
        G::createArchetypeRegistry();
    registerDefaultAttributeSchema();
    registerBehaviorTrees();
}

void unregisterGameplayTypes()
{
    G::AttributeSchema::destroy();
    G::destroyArchetypeRegistry();
}

void enableServerRole() { G::setServer(true); }

void disableServerRole() { G::setServer(false); }

void registerDefinitions()
{
    G::foldAbilityDefinitions();
    G::foldBuffDefinitions();
    G::LevelLogicDefinitionRegistry::registerAll();
    G::foldShotDefinitions();
}

void clearRegistries()
{
    G::clearAbilityDefinitions();
    G::clearBuffDefinitions();
    G::clearShotDefinitions();
    G::LevelLogicDefinitionRegistry::clear();
    // Destroyed and made anew, so the registry pointer is set again afterwards: a
    // registerGameplayTypes that follows without unregisterGameplayTypes finds this one and makes
    // no other.
    G::destroyArchetypeRegistry();
    G::createArchetypeRegistry();
    G::clearTimelineElementFactories();
    G::clearBuildingBlockFactories();
    G::ShotBlockRegistry::clear();
    G::LevelLogicBlockRegistry::clear();
    G::BehaviorTreeRegistry::clear();
}

const char* musicIntensityName(int32_t index)
{
    static const char* const kNames[] = {
        "music_intensity_low",      "music_intensity_mid",   "music_intensity_high",
        "music_intensity_ultimate", "music_intensity_death", "music_intensity_special",
    };
    // The bound follows the table's size, so index 5 gives "music_intensity_special" while -1 and
    // 6 give null.
    if (index < 0 || index >= static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0])))
        return nullptr;
    return kNames[index];
}

} // namespace Kiv::Solvane
