#include "Client/Views/SelectCharacter/SelectCharacterMC.h"

#include "Client/Views/Screens/FlatScreenView.h"
#include "KivUI/Popups/PopupManager.h"

namespace Kiv::Solvane {

SelectCharacterMC::SelectCharacterMC() { setViewController(makeFlatScreenView(kColour)); }

void SelectCharacterMC::setPlayerCount(uint32_t players)
{
    mPlayerCount = players;
    if (players >= 2)
        mbOnline = false;
}

void SelectCharacterMC::close()
{
    ++mCloseCalls;
    if (!mbShownInPopup)
        return;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissAll();
}

} // namespace Kiv::Solvane
