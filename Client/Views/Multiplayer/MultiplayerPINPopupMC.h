#pragma once
// The PIN entry popup's model controller: it hands a six-byte PIN to the
// lobby as a join request ("clientevent_request_join_pin" with the origin
// JoinPinOriginPinEntry) and closes its popup. The last PIN typed is kept
// for the process, so the popup re-opened after a failed join shows it
// again. Reports itself to analytics as "MultiplayerPINPopup". Frame thread
// only.
#include "Client/Views/Multiplayer/MultiplayerPINPopupVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <string>

namespace Kiv::Solvane {

class MultiplayerPINPopupMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr const char* kAnalyticsName = "MultiplayerPINPopup";
    static constexpr uint32_t kPinLength = 6;

    MultiplayerPINPopupMC();
    ~MultiplayerPINPopupMC() override;

    MultiplayerPINPopupVC* view() const { return static_cast<MultiplayerPINPopupVC*>(viewController()); }
    // Right after the popup is presented: clear empties the last entered
    // PIN; the field shows it and takes the keyboard.
    void prepare(bool clear);
    // A six-byte PIN is sent as a join request; the top popup (this one) is
    // dismissed in every case.
    virtual void submitPin(const std::string& pin);
    // Dismisses the popup showing this view.
    virtual void close();

    // The process-wide last entered PIN.
    static const std::string& lastEnteredPin();
    static void setLastEnteredPin(const std::string& pin);
};

} // namespace Kiv::Solvane
