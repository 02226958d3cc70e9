#pragma once
// The content of the information popup: a view on the info-popup layout.
// The process counts the instances alive, so a flow can tell whether one
// is open. Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class InfoPopupMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Popups/InfoPopup.xaml";

    // Builds the view on the layout; one more open.
    InfoPopupMC();
    // One fewer open.
    ~InfoPopupMC() override;

    static uint32_t openCount();
};

} // namespace Kiv::Solvane
