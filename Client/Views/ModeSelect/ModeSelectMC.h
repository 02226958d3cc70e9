#pragma once
// The content of the story and challenge mode-selection popup, in the form
// the flows need: a screen model controller that the menus grow. Frame
// thread only.
#include "KivUIML/Elements/ScreenModelController.h"

namespace Kiv::Solvane {

class ModeSelectMC : public Kiv::UI::ScreenModelController {
public:
    ModeSelectMC() = default;
    ~ModeSelectMC() override = default;
};

} // namespace Kiv::Solvane
