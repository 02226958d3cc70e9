#pragma once
// The home screen's co-op overlay: a node stacking a clear backdrop that
// catches every press over the whole area and, above it, the view of
// "build://UI/Layouts/HomeScreen/CoopSelector.xaml" placed at the top left,
// whose content the home screen offsets to the point beside its co-op
// button ("SpacingX", "SpacingY"). Frame thread only.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class RectNode;
}

namespace Kiv::Solvane {

class CoopSelector : public Kiv::Composite::LayoutNode {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/HomeScreen/CoopSelector.xaml";
    // White with no alpha: the backdrop draws nothing.
    static constexpr uint32_t kBackdropColour = 0x00FFFFFFu;

    CoopSelector();
    ~CoopSelector() override;
    CoopSelector(const CoopSelector&) = delete;
    CoopSelector& operator=(const CoopSelector&) = delete;

    // The view's "SpacingX" and "SpacingY" as whole numbers (fractions
    // dropped; negative values and NaN 0, 2^32 and above the largest),
    // while the view has its document.
    void setSpacing(float x, float y);

    Kiv::UI::ViewController& view() { return mView; }
    Kiv::Composite::RectNode* backdrop() const { return mpBackdrop; }

private:
    Kiv::UI::ViewController mView;
    Kiv::Composite::RectNode* mpBackdrop = nullptr;
};

} // namespace Kiv::Solvane
