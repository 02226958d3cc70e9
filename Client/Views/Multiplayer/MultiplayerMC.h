#pragma once
// The multiplayer lobby's model controller over its view MultiplayerVC. It
// reports itself to analytics as "Multiplayer". The join button opens
// the PIN entry popup (MultiplayerPINPopupMC, cleared or showing the last
// PIN typed) and Back leaves the lobby; hosting, invitations, matchmaking
// and crossplay are logged and left to the lobby's matchmaking. Frame
// thread only.
#include "Client/Views/Multiplayer/MultiplayerVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class MultiplayerMC : public Kiv::UI::ScreenModelController, public MultiplayerListener {
public:
    static constexpr const char* kAnalyticsName = "Multiplayer";

    MultiplayerMC();
    ~MultiplayerMC() override;

    MultiplayerVC* view() const { return static_cast<MultiplayerVC*>(viewController()); }

    void onCreateMatchClicked() override;
    void onBackClicked() override;
    void onInviteFriendsClicked() override;
    // Presents the PIN entry popup, then prepares it with clear.
    void showPinPopup(bool clear) override;
    void showFindRunPopup() override;
    void onEnableCrossplayClicked() override;

    uint32_t pinPopupsShown() const { return mPinPopups; }

private:
    uint32_t mPinPopups = 0;
};

} // namespace Kiv::Solvane
