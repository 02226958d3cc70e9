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

    // A widget showing a markup view: the widget takes the size of the
    // view's content (kept while the view has none) and the view, a page
    // placed by its centre, covers the widget.
    void fitView(Kiv::Composite::LayoutNode* view)
    {
        if (!view)
            return;
        const Kiv::Composite::LayoutSize content = view->sizeHint();
        if (content.mWidth > 0 && content.mHeight > 0) {
            setFixedSize(content);
            setSize(float(content.mWidth), float(content.mHeight));
        }
        const Kiv::Math::Vector2 size = getSize();
        view->setSize(size.x, size.y);
        view->setPosition({size.x * 0.5f, size.y * 0.5f});
    }

protected:
    // The view becomes the widget's child and draws it: the widget's own
    // rectangle no longer shows.
    void hostView(Kiv::Composite::LayoutNode& view)
    {
        addChild(&view, true);
        mColor = 0;
    }

    // The same for a widget placed by its centre (a banner zooms about it):
    // the view, a page placed by its centre, covers the widget, also when
    // the widget is given another size (a layout stretching it).
    void hostCentredView(Kiv::Composite::LayoutNode& view)
    {
        hostView(view);
        mpCoveringView = &view;
        setAnchor({0.5f, 0.5f});
        coverWithView();
    }

    void onSizeChanged(float width, float height) override
    {
        Kiv::Composite::RectNode::onSizeChanged(width, height);
        coverWithView();
    }

private:
    void coverWithView()
    {
        if (!mpCoveringView)
            return;
        const Kiv::Math::Vector2 size = getSize();
        mpCoveringView->setSize(size.x, size.y);
        mpCoveringView->setPosition({size.x * 0.5f, size.y * 0.5f});
    }

    // The hosted view kept covering the widget; a child, released with it.
    Kiv::Composite::LayoutNode* mpCoveringView = nullptr;
};

} // namespace Kiv::Solvane
