#include "Client/UI/HudWidgetMarkup.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::Solvane {

namespace {

Kiv::UI::ViewController* makeCurrentPlayerWidget() { return new CurrentPlayerWidget(); }

} // namespace

bool registerHudWidgetMarkup()
{
    CurrentPlayerWidgetElement::setWidgetMaker(&makeCurrentPlayerWidget);
    const Kiv::RTTI::ITypeInfo* coins = Kiv::RTTI::typeOf<PortraitCoinsElement>();
    const Kiv::RTTI::ITypeInfo* portrait = Kiv::RTTI::typeOf<HUDPortraitMarkupElement>();
    if (!Kiv::UI::findLayoutItemCreator(coins))
        Kiv::UI::registerLayoutItemCreator(coins, &Kiv::UI::addChildLayoutItem<PortraitCoins>);
    if (!Kiv::UI::findLayoutItemCreator(portrait))
        Kiv::UI::registerLayoutItemCreator(portrait, &Kiv::UI::addChildLayoutItem<HUDPortraitElement>);
    return Kiv::UI::findLayoutItemCreator(coins) && Kiv::UI::findLayoutItemCreator(portrait);
}

} // namespace Kiv::Solvane
