#include "Client/Views/PlayMenu/PlayMenuMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

#include "Common/Helpers/MenuPause.h"

namespace Kiv::Solvane {

PlayMenuMC::PlayMenuMC() { setViewController(makeFlatScreenView(kColour)); }

PlayMenuMC::~PlayMenuMC()
{
    if (mbPaused)
        MenuPause::leave();
}

void PlayMenuMC::setup(bool authority, bool matchVisible)
{
    ++mSetupCalls;
    mbAuthority = authority;
    mbMatchVisible = matchVisible;
    if (authority && !mbPaused) {
        MenuPause::enter();
        mbPaused = true;
    }
    mInputContext = kInputContext;
}

void PlayMenuMC::requestDetails() { mDetailsCallback.invoke(this); }

} // namespace Kiv::Solvane
