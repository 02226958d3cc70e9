#pragma once
// The character selection screen, in the form the flows need: shown in a
// popup it is told so, and its close then dismisses every popup. Its calls
// are recorded. Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class SelectCharacterMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr uint32_t kColour = 0xff7a4a8au;

    SelectCharacterMC();
    ~SelectCharacterMC() override = default;

    void setShownInPopup(bool shown) { mbShownInPopup = shown; }
    bool isShownInPopup() const { return mbShownInPopup; }
    // Closes the screen: shown in a popup, every popup is dismissed.
    void close();
    uint32_t closeCalls() const { return mCloseCalls; }

private:
    uint32_t mCloseCalls = 0;
    bool mbShownInPopup = false;
};

} // namespace Kiv::Solvane
