/*
 * Builds the least screen by filling a plain controller: one coloured rectangle goes into a
 * stacking layout, or straight into the view when no layout could be created.
 */
#include "Client/Views/Screens/FlatScreenView.h"

#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Nodes/RectNode.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

void fillFlatScreenView(Kiv::UI::ViewController& controller, uint32_t colour)
{
    // The view is fetched before the rectangle is allocated, so a controller without one returns
    // with nothing left to free.
    Kiv::UI::ControllerView* view = controller.getView();
    if (!view)
        return;
    auto* rect = new C::RectNode();
    rect->setColor(colour);
    // Released with the view.
    rect->setFlag(C::kNodeOwnedByParent, true);
    if (C::LayoutStacked* layout = C::LayoutStacked::create()) {
        layout->setMode(C::LayoutStacked::STACK_ALL);
        layout->addNode(rect, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
        view->setLayout(layout);
    } else {
        view->addChild(rect, true);
    }
}

std::unique_ptr<Kiv::UI::ViewController> makeFlatScreenView(uint32_t colour)
{
    auto controller = std::make_unique<Kiv::UI::ViewController>();
    fillFlatScreenView(*controller, colour);
    return controller;
}

} // namespace Kiv::Solvane
