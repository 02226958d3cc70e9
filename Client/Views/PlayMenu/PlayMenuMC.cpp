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

void PlayMenuMC::open(bool localSession, bool matchPublic)
{
    ++mOpenCalls;
    mbLocalSession = localSession;
    mbMatchVisible = matchPublic;
    if (localSession && !mbPaused) {
        MenuPause::enter();
        mbPaused = true;
    }
    mInputContext = kInputContext;
}

void PlayMenuMC::requestDetails() { mDetailsCallback.invoke(this); }

} // namespace Kiv::Solvane
