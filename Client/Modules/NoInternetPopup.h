#pragma once
// The one message popup the online actions of the out-of-game screens show
// when there is no network connection: the no-internet message and the
// shared one-button caption, no title, a button without an action of its
// own, closable. Callers report the error to analytics themselves. Frame
// thread only.
#include <cstdint>

namespace Kiv::UI {
class Popup;
}

namespace Kiv::Solvane {

// Localised texts of the default table.
constexpr uint32_t kNoInternetMessageText = 0x816d1bd4;
constexpr uint32_t kPopupButtonText = 0x923b623f;
constexpr const char* kNoInternetPopupIdentifier = "Popup_No_Internet";

// A new popup each call, named kNoInternetPopupIdentifier; null without a
// popup manager (or a template factory).
Kiv::UI::Popup* showNoInternetPopup();

} // namespace Kiv::Solvane
