/*
 * Spawns a standard actor through the scene, gives it its team and world flags and lays out its
 * attribute set from the schema; it returns null only when the spawn itself fails.
 */
#include "Testing/Scenarios/SceneFighter.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "Testing/Scenarios/ActorScene.h"

namespace Kiv::Testing {

using namespace Kiv::Gameplay;

CActor* spawnSceneFighter(ActorScene& scene, const char* name, const Kiv::Math::Vector3& at, uint8_t team,
                          const char* schema)
{
    CActor* actor = scene.spawnStandard(name, at);
    if (!actor)
        return nullptr;
    actor->mTeam = team;
    changeWorldFlags(actor, ActorQuery::kStateFlag0 | ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
    if (!findChild<CAttributeSet>(actor))
        createComponent(actor, CAttributeSet::sTypeIndex);
    // Looked up again because the set may have come with the spawn or from the creation above; if
    // neither gave one, the actor is returned without attributes.
    if (auto* attributes = findChild<CAttributeSet>(actor))
        attributes->initFromSchema(schema);
    return actor;
}

} // namespace Kiv::Testing
