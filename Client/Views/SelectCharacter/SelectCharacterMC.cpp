#include "Client/Views/SelectCharacter/SelectCharacterMC.h"

#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

SelectCharacterMC::SelectCharacterMC()
{
    auto view = std::make_unique<SelectCharacterVC>();
    mpView = view.get();
    setViewController(std::move(view));
    mpView->setOwner(this);
    mpView->selectHero(6);
    mpView->applyHeroGates();
}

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
