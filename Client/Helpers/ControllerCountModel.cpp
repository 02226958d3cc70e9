/*
 * Takes one snapshot of how many controllers hold a slot and hands it out until destroy; later
 * changes of the assignment show only after destroy and a new create.
 */
#include "Client/Helpers/ControllerCountModel.h"

#include "Client/Modules/Controls/InputMap.h"

namespace Kiv::Solvane::ControllerCountModel {

namespace {

uint32_t* gpCount = nullptr;

} // namespace

uint32_t countConfiguredControllers()
{
    const InputMap* input = InputMap::get();
    if (!input)
        return 0;
    uint32_t controllers = 0;
    // The bound is the last controller's own number, so it is included.
    for (uint8_t device = 0; device <= LocalPlayerSlots::kLastController; ++device)
        if (input->playerDevices().hasSlot(device))
            ++controllers;
    return controllers;
}

void create()
{
    if (!gpCount)
        gpCount = new uint32_t(countConfiguredControllers());
}

void destroy()
{
    delete gpCount;
    gpCount = nullptr;
}

bool exists() { return gpCount != nullptr; }

uint32_t count() { return gpCount ? *gpCount : 0; }

} // namespace Kiv::Solvane::ControllerCountModel
