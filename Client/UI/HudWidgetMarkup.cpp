#include "Client/UI/HudWidgetMarkup.h"

#include "Client/UI/Kit/UIMLSupport/BadgeElement.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "Client/Views/HUD/NoticeBadge.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::Solvane {

namespace {

Kiv::Composite::LayoutNode* createBadge() { return new NoticeBadge(); }

void setBadgeAnchoring(Kiv::Composite::Node* node, int32_t alignment, int32_t reference, float offsetX, float offsetY)
{
    if (auto* badge = dynamic_cast<NoticeBadge*>(node))
        badge->setAlignment(uint32_t(alignment), uint32_t(reference), offsetX, offsetY);
}

// The image id is the priority the badge holds the topic under.
bool addBadgeTopic(Kiv::Composite::Node* node, int32_t image, const Kiv::Base::String& topic)
{
    auto* badge = dynamic_cast<NoticeBadge*>(node);
    if (!badge)
        return false;
    badge->addTopic(image, std::string(topic.c_str()));
    return true;
}
Kiv::UI::ViewController* makeCurrentPlayerWidget() { return new CurrentPlayerWidget(); }

} // namespace

bool registerHudWidgetMarkup()
{
    BadgeElement::setNodeHooks({&createBadge, &setBadgeAnchoring, &addBadgeTopic});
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
