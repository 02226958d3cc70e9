// The registration of the gameplay components: the engine's order, default
// capacities and phase handlers.
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/CUpdateDelegate.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// The engine's 45 component types in their registration order.
const char* const kEngineOrder[] = {
    "CAbility", "CAbilityCharge", "CAbilitySet", "CActor", "CActorSet", "CAimHandler", "CAttributeSet", "CAutoNav",
    "CBlockerZone", "CBuff", "CBuffSet", "CBehaviorTreeController", "CCombatable", "CFacingOverride",
    "CGameSession", "CGenericTrigger", "CLevel", "CLevelLogic", "CLevelLogicDelegate", "CLevelLogicTriggerVolume",
    "CLevelSynchronizationHelper", "CLocatorSet", "CMovementControllerAuthoritative",
    "CMovementControllerPredictive", "CPredictiveMovement", "CNavMesh", "CNavAgent", "COwner", "CPhysicsSimActor",
    "CPhysicsSimShot", "CQueuedAbility", "CResponder", "CResponseManager", "CRigidBody", "CScriptMemory", "CShot",
    "CShotCollisionVolume", "CSyncedState", "CTeam", "CTimer", "CTriggerVolume", "CUpdateDelegate", "CVisibility",
    "CVisibilityTempReveal", "CVisibilityVolume",
};

// mpType points at the registered table's own element, not at a copy, so an entry can be used only
// while that storage lives.
struct Registered {
    std::string mName;
    const ComponentType* mpType;
};

// The registered types, named through the engine's list (unknown hashes by
// their number).
std::vector<Registered> registeredTypes()
{
    // The entries are identified here by mNameHash, so the known names are hashed first and looked
    // up backwards. Two names with the same hash would leave only the later one in the map.
    std::map<uint32_t, std::string> names;
    for (const char* name : kEngineOrder)
        names[Kiv::Base::hashFnv1a(name)] = name;
    std::vector<Registered> out;
    const ComponentTypeTable table = getComponentTypes();
    for (uint32_t i = 0; i < table.mCount; ++i) {
        const auto found = names.find(table.mpTypes[i].mNameHash);
        // A hash outside the list becomes its decimal digits, which match no engine name, so the
        // order test stops with that number in its message.
        out.push_back({found == names.end() ? std::to_string(table.mpTypes[i].mNameHash) : found->second,
                       &table.mpTypes[i]});
    }
    return out;
}

} // namespace

// The registered names must form a subsequence of kEngineOrder: types may be absent, but none
// swapped, repeated or unknown. The cursor only moves forward. CActor matches at 3 and moves it to
// 4, then CAttributeSet matches at 6; in the reverse order CActor would be sought from 7 on and
// the cursor would run to 45, which fails.
TEST(GameplayComponents, RegisteredTypesFollowTheEngineOrder)
{
    static_assert(std::size(kEngineOrder) == 45);
    Kiv::Testing::ActorScene scene({});
    const std::vector<Registered> types = registeredTypes();
    // An empty table would skip the loop and pass without one check.
    ASSERT_FALSE(types.empty());
    size_t next = 0; // position in the engine's list
    for (const Registered& type : types) {
        while (next < std::size(kEngineOrder) && type.mName != kEngineOrder[next])
            ++next;
        ASSERT_LT(next, std::size(kEngineOrder)) << type.mName << " is out of order or not an engine type";
        // Stepping past the match keeps a second entry of the same name from matching this slot
        // again.
        ++next;
    }
}

TEST(GameplayComponents, DefaultCapacitiesAndPhaseHandlers)
{
    Kiv::Testing::ActorScene scene({});
    struct Case {
        const char* name;
        uint32_t capacity;
        // Slots must be listed in ascending order, because the loop below collects them that way
        // and vectors compare element by element.
        std::vector<uint32_t> phases; // instance handler slots in use
        std::vector<uint32_t> batchPhases = {}; // batch handler slots in use
    };
    const Case cases[] = {
        {"CActor", 256, {kPhaseCreated, kPhaseDestroyed}},
        {"CActorSet", 1024, {}},
        {"CAttributeSet", 256, {}},
        {"COwner", 128, {}},
        {"CScriptMemory", 2057, {}},
        {"CTeam", 8, {}},
        {"CTimer", 4096, {}, {3, 4}},
        {"CUpdateDelegate", 256, {4}},
    };
    const std::vector<Registered> types = registeredTypes();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const ComponentType* type = nullptr;
        for (const Registered& entry : types)
            type = entry.mName == test.name ? entry.mpType : type;
        // The pointer stays null when the name is not registered, and the fatal assertion ends the
        // test before it is dereferenced.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->capacity(), test.capacity);
        std::vector<uint32_t> phases;
        std::vector<uint32_t> batchPhases;
        // Collecting every occupied slot, rather than probing the expected ones, also catches a
        // handler where none belongs. For CTimer this must give an empty instance list and batch
        // slots 3 and 4.
        for (uint32_t phase = 0; phase < kPhaseCount; ++phase) {
            if (type->mInstanceHandlers[phase])
                phases.push_back(phase);
            if (type->mBatchHandlers[phase])
                batchPhases.push_back(phase);
        }
        EXPECT_EQ(phases, test.phases);
        EXPECT_EQ(batchPhases, test.batchPhases);
        EXPECT_EQ(type->mParallelMask, 0u);
    }
    // The lists above show only that a slot is filled; these lines pin which function fills it.
    EXPECT_EQ(getComponentType(CTimer::sTypeIndex)->mBatchHandlers[3], &CTimer::updateEarlyAll);
    EXPECT_EQ(getComponentType(CTimer::sTypeIndex)->mBatchHandlers[4], &CTimer::updateLateAll);
    EXPECT_EQ(getComponentType(CUpdateDelegate::sTypeIndex)->mInstanceHandlers[4], &CUpdateDelegate::update);
    EXPECT_NE(getComponentType(CActor::sTypeIndex)->mNameHash, 0u);
}
