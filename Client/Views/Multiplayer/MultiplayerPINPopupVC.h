#pragma once
// The PIN entry popup's view: the layout with the PIN field ("PinCode")
// and the Join button ("JoinButton"). Its four handlers: the Join button
// submits the last entered PIN, the close request closes, every edit of the
// field runs onPinChanged and the return key ends the editing. Join stays
// disabled while the popup is built and is enabled only just before a
// six-byte PIN is submitted. Frame thread only.
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
} // namespace Kiv::Composite

namespace Kiv::UI {
class Button;
class TextField;
} // namespace Kiv::UI

namespace Kiv::Solvane {

class MultiplayerPINPopupMC;

class MultiplayerPINPopupVC : public Kiv::UI::ViewController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/MultiPlayer/MultiplayerPINPopup.xaml";
    static constexpr const char* kJoinClicked = "OnPINJoinButtonClicked";
    static constexpr const char* kCloseRequested = "onCloseRequested";
    static constexpr const char* kPinChanged = "OnPINChanged";

    explicit MultiplayerPINPopupVC(MultiplayerPINPopupMC* model);
    ~MultiplayerPINPopupVC() override;

    void setModel(MultiplayerPINPopupMC* model) { mpModel = model; }
    // Finds both elements again, disables Join and starts editing the field.
    void rebind();
    // The field's text upper-cased byte by byte (a to z only); a text other
    // than the last entered PIN becomes it, and six bytes are submitted.
    void onPinChanged();

    Kiv::UI::TextField* pinField() const { return mpPinField; }
    Kiv::UI::Button* joinButton() const { return mpJoinButton; }

protected:
    void onAfterReload() override { rebind(); }

private:
    void findElements();
    void onJoinClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onCloseClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onPinChangedEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void onTextReturn(Kiv::Composite::Event& event, uint64_t userValue);

    MultiplayerPINPopupMC* mpModel = nullptr;
    Kiv::UI::TextField* mpPinField = nullptr;
    Kiv::UI::Button* mpJoinButton = nullptr;
};

} // namespace Kiv::Solvane
