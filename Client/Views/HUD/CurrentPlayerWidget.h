#pragma once
// The in-game HUD's widget of the current player, built from its layout
// document. So far it keeps the document's path; its contents arrive with
// the HUD.
#include "KivComposite/Layout/LayoutNode.h"

namespace Kiv::Solvane {

class CurrentPlayerWidget : public Kiv::Composite::LayoutNode {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Core/CurrentPlayer.xaml";

    CurrentPlayerWidget() = default;
    ~CurrentPlayerWidget() override = default;

    const char* getLayoutPath() const { return kLayoutPath; }
};

} // namespace Kiv::Solvane
