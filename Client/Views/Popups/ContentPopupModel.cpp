/*
 * Ties the layout node's lifetime to the model, so pointers from view() must not outlive it.
 */
#include "Client/Views/Popups/ContentPopupModel.h"

#include "KivComposite/Layout/LayoutNode.h"

namespace Kiv::Solvane {

ContentPopupModel::ContentPopupModel() : mpView(new Kiv::Composite::LayoutNode()) {}

ContentPopupModel::~ContentPopupModel() { Kiv::Composite::deleteNode(mpView); }

} // namespace Kiv::Solvane
