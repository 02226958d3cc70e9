/*
 * Makes the child parts that actors and levels have in common and looks up the design records
 * those parts are filled from. Each lookup goes through findInPool, which gives a raw record and
 * its type, and ends in a typed view, so callers test the view and never handle the pointer. A
 * part is filled only when its component could be made, so a full pool costs that part and not the
 * rest of the build. addLevelContents does the same for a whole level, reading lists at fixed
 * offsets in one record.
 */
#include "Common/Helpers/ArchetypeParts.h"

#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Models/ActorDefinition.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogicTriggerVolume.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CShotCollisionVolume.h"
#include "KivGameplay/Common/Components/CVisibilityVolume.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstring>

namespace Kiv::Solvane::ArchetypeParts {

namespace G = Kiv::Gameplay;

namespace {

constexpr int32_t kActorDefinitionPool = 0;
// A visibility volume's shape follows its name.
constexpr uint32_t kVisibilityShapeOffset = 8;

// Without pools the result is null and *type is not written, so callers must set their type to
// null first.
const void* findInPool(uint32_t definitionId, const Kiv::RTTI::TypeInfo** type)
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    return pools ? pools->find(kActorDefinitionPool, definitionId, type) : nullptr;
}

// Calls fn(element) for every element of the record's list field.
template <class Fn>
void forEachListed(const DesignRecord& record, uint32_t offset, Fn&& fn)
{
    // The count is read once, before the first call; a count of 0 means fn is not called.
    const uint32_t count = record.listCount(offset);
    for (uint32_t i = 0; i < count; ++i)
        fn(static_cast<const uint8_t*>(record.listAt(offset, i)));
}

} // namespace

void reportInconsistency() { Kiv::Base::setErrorText("Inconsistency"); }

G::Component* firstOfType(uint32_t typeIndex)
{
    // There is room for one result only, as the first match is enough. kNoTypeIndex is turned away
    // before the enumeration is asked.
    G::Component* found = nullptr;
    if (typeIndex == G::kNoTypeIndex || G::enumerateComponents(&found, 1, typeIndex, false) == 0)
        return nullptr;
    return found;
}

ActorDefinition findActorDefinition(uint32_t definitionId)
{
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* record = findInPool(definitionId, &type);
    return ActorDefinition::fromPool(record, type);
}

DesignRecord findRecord(uint32_t definitionId, const Kiv::RTTI::TypeInfo& expected)
{
    // The type found in the pool is handed on beside the expected one, so ofType can refuse a
    // record of another type under the same id.
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* record = findInPool(definitionId, &type);
    return DesignRecord::ofType(record, type, expected);
}

void addLocators(G::CActor* actor, const ActorDefinition& definition)
{
    auto* locators = add<G::CLocatorSet>(actor);
    if (!locators)
        return;
    for (uint32_t i = 0; i < definition.locatorCount(); ++i)
        locators->addLocator(definition.locator(i), true);
}

void addAttributes(G::CActor* actor, const ActorDefinition& definition)
{
    auto* set = addRequired<G::CAttributeSet>(actor);
    if (!set)
        return;
    // The schema goes first because the definition's values are written over it. A pair the
    // definition leaves at zero is skipped there and keeps what the schema gave.
    set->initFromSchema(kDefaultAttributeSchemaName);
    initDefaultAttributes(set, definition);
}

void addCombatable(G::CActor* actor)
{
    // The link is made at this moment, so the builders call this after addAttributes.
    if (auto* combatable = add<G::CCombatable>(actor))
        combatable->linkAttributeSet();
}

void addBody(G::CActor* actor, const ActorDefinition& definition)
{
    if (auto* body = addRequired<G::CPhysicsSimActor>(actor))
        body->init(definition.bodyRadius(), definition.bodyScale());
}

void addLevelContents(G::CLevel* level, const DesignRecord& record)
{
    for (uint32_t list = 0; list < LevelLayout::kNavMeshListCount; ++list) {
        // Each list field is 8 bytes further on: list 0 is read at kNavMeshes, list 1 at
        // kNavMeshes + 8.
        forEachListed(record, LevelLayout::kNavMeshes + list * 8, [level](const uint8_t* entry) {
            if (auto* mesh = add<G::CNavMesh>(level))
                mesh->load(*reinterpret_cast<const G::NavMeshRecord*>(entry));
        });
    }
    // The level's own set is used and none is added here; without one the locators are left out
    // and the other lists still load.
    if (G::CLocatorSet* locators = level->getLocatorSet()) {
        forEachListed(record, LevelLayout::kLocators, [locators](const uint8_t* entry) {
            locators->addLocator(reinterpret_cast<const G::LocatorDefinition*>(entry), true);
        });
    }
    forEachListed(record, LevelLayout::kTriggerVolumes, [level](const uint8_t* entry) {
        if (auto* volume = add<G::CLevelLogicTriggerVolume>(level))
            volume->initFromLevelData(*reinterpret_cast<const G::TriggerVolumeRecord*>(entry));
    });
    forEachListed(record, LevelLayout::kVisibilityVolumes, [level](const uint8_t* entry) {
        // The shape starts 8 bytes into the entry; a cast of the entry itself would read its name
        // as part of the shape.
        if (auto* volume = add<G::CVisibilityVolume>(level))
            volume->setup(*reinterpret_cast<const G::VisibilityVolumeShape*>(entry + kVisibilityShapeOffset));
    });
    forEachListed(record, LevelLayout::kShotCollisionVolumes, [level](const uint8_t* entry) {
        // These entries share TriggerVolumeRecord with the trigger volumes, so a change to that
        // layout affects both lists.
        if (auto* volume = add<G::CShotCollisionVolume>(level))
            volume->init(*reinterpret_cast<const G::TriggerVolumeRecord*>(entry));
    });
    // The level's variables start with the values its source gives them.
    forEachListed(record, LevelLayout::kVariables, [level](const uint8_t* entry) {
        const DesignRecord variable(entry, LevelVariableLayout::kSize);
        const char* name = variable.readText(LevelVariableLayout::kName);
        const uint32_t type = variable.readU32(LevelVariableLayout::kType);
        // Name and type are checked before the lookup, so a refused entry never touches
        // mVariables. The return leaves only this entry's call; the loop goes on with the next.
        if (!name || !*name || (type != LevelVariableLayout::kTypeInt && type != LevelVariableLayout::kTypeFloat)) {
            KIV_LOG(Kiv::Base::kLogError, "Level: variable \"%s\" of type %u is not set", name ? name : "", type);
            return;
        }
        // Variables are keyed by the hash of their name, so two entries with one name share a key.
        void* value = level->mVariables.find(Kiv::Base::hashFnv1a(name), true);
        if (!value)
            return;
        if (type == LevelVariableLayout::kTypeInt) {
            const int32_t number = variable.readI32(LevelVariableLayout::kInt);
            // The slot is an untyped pointer, so the four bytes are copied rather than written
            // through a cast pointer.
            std::memcpy(value, &number, sizeof(number));
        } else {
            const float number = variable.readF32(LevelVariableLayout::kFloat);
            std::memcpy(value, &number, sizeof(number));
        }
    });
}

} // namespace Kiv::Solvane::ArchetypeParts
