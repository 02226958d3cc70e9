#pragma once
// The currency information popup as a spending screen opens it: at most one
// from the screen at a time, presented through the popup manager, and
// forgotten as soon as the manager dismisses it (however it closes), so the
// screen never dismisses a popup that is gone. Frame thread only.
namespace Kiv::UI {
class Popup;
}

namespace Kiv::Solvane {

class CurrencyInfoLink {
public:
    CurrencyInfoLink() = default;
    // Stops listening to the popup manager.
    ~CurrencyInfoLink();
    CurrencyInfoLink(const CurrencyInfoLink&) = delete;
    CurrencyInfoLink& operator=(const CurrencyInfoLink&) = delete;

    // Presents the popup unless the one opened here is still shown; false
    // when none was presented (no manager or no layout).
    bool open();
    // Dismisses the popup opened here; false, nothing done, when none is
    // shown.
    bool dismiss();
    bool isOpen() const { return mpPopup != nullptr; }

private:
    static void onDismissed(void* self, void* popup);
    void listen(bool on);

    Kiv::UI::Popup* mpPopup = nullptr;
    bool mbListening = false;
};

} // namespace Kiv::Solvane
