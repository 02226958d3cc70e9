#include "Client/UI/HudWidgetMarkup.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "Client/Views/HUD/NoticeBadge.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::Solvane {

namespace {

Kiv::Composite::LayoutNode* createBadge(uint32_t own, uint32_t reference, float offsetX, float offsetY)
{
    auto* badge = new NoticeBadge();
    badge->setAlignment(own, reference, offsetX, offsetY);
    return badge;
}

bool addBadgeTopic(Kiv::Composite::Node* node, const Kiv::Base::String& topic)
{
    auto* badge = dynamic_cast<NoticeBadge*>(node);
    if (!badge)
        return false;
    badge->addTopic(int32_t(badge->topicCount()), std::string(topic.c_str()));
    return true;
}
Kiv::UI::ViewController* makeCurrentPlayerWidget() { return new CurrentPlayerWidget(); }

} // namespace

bool registerHudWidgetMarkup()
{
    BadgeElement::setNodeHooks({&createBadge, &addBadgeTopic});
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
