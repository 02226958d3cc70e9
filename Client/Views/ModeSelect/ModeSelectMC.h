#pragma once
// The content of the story and challenge mode-selection popup, in the form
// the flows need: a screen model controller over a view on the mode-select
// layout, which the menus grow. Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"
#include "KivUIML/Elements/ViewController.h"

#include <memory>

namespace Kiv::Solvane {

class ModeSelectMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/ModeSelect/ModeSelect.xaml";

    ModeSelectMC()
    {
        auto view = std::make_unique<Kiv::UI::ViewController>();
        view->setLayout(kLayoutPath);
        setViewController(std::move(view));
    }
    ~ModeSelectMC() override = default;
};

} // namespace Kiv::Solvane
