#include "Client/Views/Popups/SimplePopupVC.h"

namespace Kiv::Solvane {

SimplePopupVC::SimplePopupVC() { setLayout(kLayoutPath); }

void SimplePopupVC::setButton(uint32_t index, const std::string& label, const Kiv::UI::PopupCallback& action,
                              bool shown)
{
    if (index >= kButtonCount)
        return;
    mButtons[index] = Button{label, action, shown};
}

const SimplePopupVC::Button& SimplePopupVC::button(uint32_t index) const
{
    static const Button sNone;
    return index < kButtonCount ? mButtons[index] : sNone;
}

bool SimplePopupVC::press(uint32_t index) const
{
    if (index >= kButtonCount || !mButtons[index].mbShown)
        return false;
    // The action may dismiss the popup and with it this content: nothing of
    // this object is read after the call.
    const Kiv::UI::PopupCallback action = mButtons[index].mAction;
    action();
    return true;
}

} // namespace Kiv::Solvane
