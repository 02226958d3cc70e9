/*
 * Holds at most one registered screen in a file-level record and closes it through the function
 * pointer stored beside it.
 */
#include "Client/Views/Store/StoreScreens.h"

namespace Kiv::Solvane::StoreScreens {

namespace {

OpenScreen gCurrent;

} // namespace

void setCurrent(const OpenScreen& screen) { gCurrent = screen; }

bool hasCurrent() { return gCurrent.mpObject != nullptr; }

void forget(const void* object)
{
    if (object && gCurrent.mpObject == object)
        gCurrent = OpenScreen();
}

void closeCurrent()
{
    const OpenScreen screen = gCurrent;
    // Cleared before mpClose runs, so a forget or setCurrent made inside that call is not
    // overwritten afterwards.
    gCurrent = OpenScreen();
    if (screen.mpObject && screen.mpClose)
        screen.mpClose(screen.mpObject);
}

} // namespace Kiv::Solvane::StoreScreens
