#include "Client/Views/Multiplayer/MultiplayerMC.h"

#include "Client/Views/Multiplayer/MultiplayerPINPopupMC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/Screens/FlatScreenMC.h"
#include "KivBase/Log/Log.h"

#include <memory>

namespace Kiv::Solvane {

MultiplayerMC::MultiplayerMC()
{
    setViewController(std::make_unique<MultiplayerVC>(this));
    publishScreenEnter(kAnalyticsName);
}

MultiplayerMC::~MultiplayerMC()
{
    if (MultiplayerVC* own = view())
        own->setListener(nullptr);
    publishScreenClosed(kAnalyticsName);
}

void MultiplayerMC::onCreateMatchClicked() { KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerMC: create match"); }

void MultiplayerMC::onBackClicked()
{
    if (MultiplayerVC* own = view())
        requestScreen(own->getView(), OutOfGameScreen::Back, nullptr);
}

void MultiplayerMC::onInviteFriendsClicked() { KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerMC: invite friends"); }

void MultiplayerMC::showPinPopup(bool clear)
{
    ScreenPopup<MultiplayerPINPopupMC>* popup = presentScreenPopup<MultiplayerPINPopupMC>(true, true, false);
    if (!popup)
        return;
    ++mPinPopups;
    KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerMC: PIN popup (clear %u)", unsigned(clear));
    popup->controller()->prepare(clear);
}

void MultiplayerMC::showFindRunPopup() { KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerMC: find run"); }

void MultiplayerMC::onEnableCrossplayClicked() { KIV_LOG(Kiv::Base::kLogInfo, "MultiplayerMC: enable crossplay"); }

} // namespace Kiv::Solvane
