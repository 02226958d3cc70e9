// The registration of the game's common component types: indices after the
// engine's, capacity overrides, full pools and a message several types
// handle.
#include "Common/Actions/GameActionFrame.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Statics/ComponentTypeSlots.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::Component;

// Compares name hashes in table order and gives null when no type matches.
const Kiv::Gameplay::ComponentType* typeNamed(const Kiv::Gameplay::ComponentTypeTable& table, const char* name)
{
    for (uint32_t i = 0; i < table.mCount; ++i)
        if (table.mpTypes[i].mNameHash == Kiv::Base::hashFnv1a(name))
            return &table.mpTypes[i];
    return nullptr;
}

TEST(CommonComponentTypes, FollowOneAnotherAfterTheEnginesTypes)
{
    Testing::SolvaneWorld world(nullptr); // the game's own capacities only
    ASSERT_TRUE(world.ready());
    // Read after the world is up, because its start-up is what registers the types.
    const Kiv::Gameplay::ComponentTypeTable table = Kiv::Gameplay::getComponentTypes();
    uint32_t count = 0;
    const CommonComponentRow* rows = commonComponentRows(count);
    // A fixed number, so adding or removing a common component type means changing it here too.
    ASSERT_EQ(count, 27u);
    // The first row's index is the base for the rest: if it were 40, row 3 would have to be at 43.
    const Kiv::Gameplay::ComponentType* first = typeNamed(table, rows[0].mpName);
    ASSERT_NE(first, nullptr);
    for (const ComponentTypeSlot& engine : kEngineComponentTypeSlots)
        EXPECT_LT(*engine.mpSlot, first->mTypeIndex) << engine.mpClassName << ": every engine type comes first";
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].mpName);
        const Kiv::Gameplay::ComponentType* type = typeNamed(table, rows[i].mpName);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->mTypeIndex, first->mTypeIndex + i);
        EXPECT_EQ(type->capacity(), ComponentCapacities::capacityOf(rows[i].mpName));
    }
    // The class's static index is what callers spawn with, so it has to agree with the index found
    // by name.
    EXPECT_EQ(CPlayerInfo::sTypeIndex, typeNamed(table, "CPlayerInfo")->mTypeIndex);
}

TEST(CommonComponentTypes, TheFirstOverrideForANameCountsAndUnknownNamesChangeNothing)
{
    // A bare registry without a world holds no engine types, so here row i gets index i itself.
    Kiv::Gameplay::ComponentRegistry registry;
    // The overrides are given before the types are registered, and the first one, 2, must win over
    // the later 9.
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CPlayerInfo"), 2);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CPlayerInfo"), 9); // ignored
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CNoSuchComponent"), 77);
    registerCommonComponentTypes(registry);
    uint32_t count = 0;
    const CommonComponentRow* rows = commonComponentRows(count);
    // The override for an unknown name must not add a type of its own.
    ASSERT_EQ(registry.typeCount(), count);
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].mpName);
        const uint32_t expected = std::strcmp(rows[i].mpName, "CPlayerInfo") == 0
                                      ? 2u
                                      : ComponentCapacities::capacityOf(rows[i].mpName);
        EXPECT_EQ(registry.types()[i].capacity(), expected);
        EXPECT_EQ(registry.types()[i].mTypeIndex, i);
    }
}

TEST(CommonComponentTypes, AFullPoolGivesNullAndLeavesTheOthers)
{
    Testing::SolvaneWorld world(nullptr); // the game's own capacities only
    ASSERT_TRUE(world.ready());
    struct Case {
        const char* name;
        uint32_t typeIndex;
        uint32_t capacity;
    };
    // The capacities are written out as numbers, so a change to either pool's size has to be
    // repeated here.
    const Case cases[] = {{"CPlayerInfo", CPlayerInfo::sTypeIndex, 4}, {"CDidoStrategy", CDidoStrategy::sTypeIndex, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Component*> made;
        for (uint32_t i = 0; i < c.capacity; ++i) {
            Component* component = Kiv::Gameplay::spawnComponent(c.typeIndex, nullptr);
            ASSERT_NE(component, nullptr);
            made.push_back(component);
        }
        // The pool is now exactly full, so one more spawn must give null instead of growing it or
        // reusing a live component.
        EXPECT_EQ(Kiv::Gameplay::spawnComponent(c.typeIndex, nullptr), nullptr);
        // Eight places are more than either pool holds, so the count found is limited by the pool
        // and not by this array.
        Component* listed[8] = {};
        EXPECT_EQ(Kiv::Gameplay::enumerateComponents(listed, 8, c.typeIndex, false), c.capacity);
        // The refused spawn must not have disturbed the components made before it.
        for (Component* component : made)
            EXPECT_EQ(Component::typeOf(component)->mTypeIndex, c.typeIndex);
    }
}

// Global because a message handler is a plain function and has no context pointer through which to
// reach a list owned by the test.
std::vector<const Component*> gSpawnedSeen;

// Takes variable arguments to fit the handler type, and ignores what the message carries.
void recordSpawned(Component* component, uint32_t, ...) { gSpawnedSeen.push_back(component); }

// 0x0e6902e7 (actor spawned) is handled by three of the game's types; each
// gets it, in the order the sender visits them.
TEST(CommonComponentTypes, EveryTypeHandlingAMessageGetsItInVisitingOrder)
{
    Testing::SolvaneWorld world;
    ASSERT_TRUE(world.ready());
    constexpr uint32_t kSpawned = 0x0e6902e7;
    for (uint32_t typeIndex : {CActorDelegate::sTypeIndex, CCapturePoint::sTypeIndex, CPlayerInfo::sTypeIndex}) {
        Kiv::Gameplay::ComponentType* type = Kiv::Gameplay::getComponentType(typeIndex);
        ASSERT_NE(type, nullptr);
        bool found = false;
        for (uint32_t m = 0; m < type->mMessageHandlerCount; ++m)
            if (type->mMessageHandlers[m].mHash == kSpawned) {
                // Replaces the handler in the type's own table, so the recorder runs in place of
                // the type's reaction to this message; its other handlers stay as they are.
                type->mMessageHandlers[m].mpHandler = &recordSpawned;
                found = true;
            }
        EXPECT_TRUE(found) << typeIndex;
    }
    Component* actor = Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CActor::sTypeIndex, nullptr);
    ASSERT_NE(actor, nullptr);
    // Created in the reverse of the order in which the handlers were replaced above, so the two
    // orders cannot be confused.
    Component* info = Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex);
    Component* capture = Kiv::Gameplay::createComponent(actor, CCapturePoint::sTypeIndex);
    Component* delegate = Kiv::Gameplay::createComponent(actor, CActorDelegate::sTypeIndex);
    ASSERT_TRUE(info && capture && delegate);
    // The expected order is read from the actor's child list instead of being assumed from the
    // order of creation.
    std::vector<const Component*> visiting;
    for (Component* child = actor->firstChild(); child; child = child->nextSibling())
        visiting.push_back(child);
    // Drops whatever was recorded while the actor was being built, so that the list holds this one
    // send alone.
    gSpawnedSeen.clear();
    sendActorMessage(actor, 1, kSpawned, uint32_t(0));
    EXPECT_EQ(gSpawnedSeen, visiting);
    // Two empty lists would also compare equal; the size shows that all three components were
    // reached.
    EXPECT_EQ(gSpawnedSeen.size(), 3u);
}

} // namespace
