#include "Client/Views/Stats/StatsMC.h"

#include "Client/Views/Screens/FlatScreenView.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <memory>

namespace Kiv::Solvane {

StatsMC::StatsMC()
{
    auto view = std::make_unique<Kiv::UI::ViewController>();
    if (Kiv::UI::UIMLDocumentManager::get())
        view->setLayout(kLayoutPath);
    if (!view->document())
        fillFlatScreenView(*view, kColour);
    setViewController(std::move(view));
}

} // namespace Kiv::Solvane
