/*
 * Answers both controller questions from the input map's context stack, asked afresh on each call,
 * so no state is kept here that could go stale.
 */
#include "Client/Modules/InputContextFocusEngine.h"

#include "Client/Modules/Controls/InputMap.h"

namespace Kiv::Composite {

FocusEngine* InputContextFocusEngine::make() { return new InputContextFocusEngine(); }

int32_t InputContextFocusEngine::controllerSlot() const
{
    const Kiv::Solvane::InputMap* map = Kiv::Solvane::InputMap::get();
    return map ? map->topContext() : Kiv::Solvane::InputMap::kNoContext;
}

bool InputContextFocusEngine::acceptsController(int32_t slot) const
{
    const Kiv::Solvane::InputMap* map = Kiv::Solvane::InputMap::get();
    // Slots are byte-sized context ids; anything else is no context.
    if (slot < 0 || slot > 255)
        return false;
    // The range check must come before this cast: 256 would otherwise narrow to 0 and be judged as
    // context 0.
    return !map || map->contextAllows(uint8_t(slot));
}

} // namespace Kiv::Composite
