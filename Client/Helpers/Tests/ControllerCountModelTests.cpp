// The controller-count model counts, when made, the controllers that hold a
// slot in the input map's assignment, and keeps that count while it lives.
#include "Client/Helpers/ControllerCountModel.h"
#include "Client/Modules/Controls/InputMap.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Solvane;

TEST(ControllerCountModel, CountsTheAssignedControllersWhenMade)
{
    ControllerCountModel::create();
    EXPECT_EQ(ControllerCountModel::count(), 0u) << "no input map";
    ControllerCountModel::destroy();

    InputMap* input = InputMap::create();
    LocalPlayerSlots slots;
    slots.assign(0, 0);
    slots.assign(LocalPlayerSlots::kKeyboardAndTouch, 1); // not a controller
    slots.assign(7, 2);
    slots.assign(8, 3); // beyond the controllers
    input->setPlayerDevices(slots);
    EXPECT_EQ(ControllerCountModel::countConfiguredControllers(), 2u);

    ControllerCountModel::create();
    EXPECT_TRUE(ControllerCountModel::exists());
    EXPECT_EQ(ControllerCountModel::count(), 2u);

    // The count is the one made at create.
    slots.release(7);
    input->setPlayerDevices(slots);
    ControllerCountModel::create();
    EXPECT_EQ(ControllerCountModel::count(), 2u);

    ControllerCountModel::destroy();
    EXPECT_FALSE(ControllerCountModel::exists());
    EXPECT_EQ(ControllerCountModel::count(), 0u);
    ControllerCountModel::create();
    EXPECT_EQ(ControllerCountModel::count(), 1u);
    ControllerCountModel::destroy();
    InputMap::destroy();
}

} // namespace
