#include "Client/Views/Popups/InfoPopupMC.h"

#include "KivUIML/Elements/ViewController.h"

#include <memory>

namespace Kiv::Solvane {

namespace {

uint32_t gOpenInfoPopups = 0;

} // namespace

InfoPopupMC::InfoPopupMC()
{
    auto view = std::make_unique<Kiv::UI::ViewController>();
    view->setLayout(kLayoutPath);
    setViewController(std::move(view));
    ++gOpenInfoPopups;
}

InfoPopupMC::~InfoPopupMC() { --gOpenInfoPopups; }

uint32_t InfoPopupMC::openCount() { return gOpenInfoPopups; }

} // namespace Kiv::Solvane
