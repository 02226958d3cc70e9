#include "KivComposite/Root/ChangeHooks.h"

#include "KivBase/Log/Log.h"

namespace Kiv::Composite {

namespace {

struct HookSlot {
    ChangeHook mpFunction = nullptr;
    void* mpArgument = nullptr;
};

HookSlot gHooks[kChangeHookSlots];

} // namespace

bool addChangeHook(ChangeHook function, void* argument)
{
    if (!function)
        return false;
    for (HookSlot& slot : gHooks) {
        if (slot.mpFunction)
            continue;
        slot.mpFunction = function;
        slot.mpArgument = argument;
        return true;
    }
    KIV_LOG(Kiv::Base::kLogError, "No free change hook slot (%u in use)", kChangeHookSlots);
    return false;
}

void removeChangeHook(ChangeHook function)
{
    for (HookSlot& slot : gHooks) {
        if (function && slot.mpFunction == function) {
            slot = HookSlot();
            return;
        }
    }
}

void runChangeHooks()
{
    // A hook may remove itself or add another while it runs: each slot is
    // read as it is reached.
    for (const HookSlot& slot : gHooks) {
        const HookSlot current = slot;
        if (current.mpFunction)
            current.mpFunction(current.mpArgument);
    }
}

} // namespace Kiv::Composite
