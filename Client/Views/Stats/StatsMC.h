#pragma once
// The statistics screen, in the form the flows need: its view is the stats
// layout (a title); without the layout it shows a flat rectangle. Frame
// thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>

namespace Kiv::Solvane {

class StatsMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Stats/Stats.xaml";
    static constexpr uint32_t kColour = 0xff3c5a3cu;

    StatsMC();
    ~StatsMC() override = default;
};

} // namespace Kiv::Solvane
