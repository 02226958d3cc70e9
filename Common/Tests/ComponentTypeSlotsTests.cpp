#include "Common/Statics/ComponentTypeSlots.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

std::map<std::string, uint32_t> readSlots()
{
    std::map<std::string, uint32_t> slots;
    for (const ComponentTypeSlot& slot : kEngineComponentTypeSlots)
        slots[slot.mpClassName] = *slot.mpSlot;
    for (const ComponentTypeSlot& slot : kGameComponentTypeSlots)
        slots[slot.mpClassName] = *slot.mpSlot;
    return slots;
}

} // namespace

TEST(ComponentTypeSlots, UnregisteredUntilTheWorldStartsThenTheirIndex)
{
    EXPECT_EQ(std::size(kGameComponentTypeSlots), 27u);
    // A world that ended leaves its indexes in the slots, and the next
    // world's start-up writes them again; start from slots no world has
    // written yet, so the start-up below must fill each one itself.
    for (const ComponentTypeSlot& slot : kEngineComponentTypeSlots)
        *slot.mpSlot = kNoTypeIndex;
    for (const ComponentTypeSlot& slot : kGameComponentTypeSlots)
        *slot.mpSlot = kNoTypeIndex;
    for (const auto& [name, slot] : readSlots())
        EXPECT_EQ(slot, 0xffffu) << name;
    Component* found[4] = {};
    EXPECT_EQ(enumerateComponents(found, 4, CPickup::sTypeIndex, true), 0u);

    auto world = std::make_unique<Kiv::Solvane::Testing::SolvaneWorld>();
    ASSERT_TRUE(world->ready());
    std::set<uint32_t> indexes;
    for (const ComponentTypeSlot& slot : kEngineComponentTypeSlots) {
        EXPECT_NE(*slot.mpSlot, kNoTypeIndex) << slot.mpClassName;
        indexes.insert(*slot.mpSlot);
    }
    for (const ComponentTypeSlot& slot : kGameComponentTypeSlots) {
        EXPECT_NE(*slot.mpSlot, kNoTypeIndex) << slot.mpClassName;
        // The game's classes come after every engine class.
        for (const ComponentTypeSlot& engine : kEngineComponentTypeSlots)
            EXPECT_GT(*slot.mpSlot, *engine.mpSlot) << slot.mpClassName << " " << engine.mpClassName;
        indexes.insert(*slot.mpSlot);
    }
    EXPECT_EQ(indexes.size(), std::size(kEngineComponentTypeSlots) + std::size(kGameComponentTypeSlots));
    EXPECT_EQ(enumerateComponents(found, 4, CTransformation::sTypeIndex, true), 0u);

    // The game unit's start-up steps, run again, leave the slots alone.
    const auto before = readSlots();
    GameStatics::initialize();
    EXPECT_EQ(readSlots(), before);
}
