#pragma once
// The common ground of the HUD's widgets: a layout node of a fixed size that
// draws a flat rectangle of its own colour and keeps count of what the HUD
// asked of it, so the HUD's behaviour can be read back. A widget that hosts
// its markup view draws through the view alone. Frame thread only.
#include "KivComposite/Nodes/RectNode.h"

#include <cstdint>

namespace Kiv::Solvane {

class HUDWidget : public Kiv::Composite::RectNode {
public:
    HUDWidget(uint32_t rgba, uint32_t width, uint32_t height)
    {
        mColor = rgba;
        setFixedSize({width, height});
        setSize(float(width), float(height));
    }
    ~HUDWidget() override = default;

    // The visible bit.
    void setShown(bool shown) { setFlag(Kiv::Composite::kNodeVisible, shown); }

protected:
    // The view becomes the widget's child and draws it: the widget's own
    // rectangle no longer shows.
    void hostView(Kiv::Composite::LayoutNode& view)
    {
        addChild(&view, true);
        mColor = 0;
    }
};

} // namespace Kiv::Solvane
