/*
 * Connects the HUD's element classes to the views that draw them. Badges and the current player's
 * card go through function pointers handed to their element classes, while the coins, the portrait
 * and the detail panel go through layout item creators stored by element type. The small functions
 * at the top are those hooks, and they take plain nodes, so they check the node's class before
 * using it.
 */
#include "Client/UI/HudWidgetMarkup.h"

#include "Client/UI/Kit/UIMLSupport/BadgeElement.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/HUD/HUDPortraitElement.h"
#include "Client/Views/HUD/NoticeBadge.h"
#include "Client/Views/Store/RewardsDetailWidget.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::Solvane {

namespace {

// No pointer is kept here, so the new badge belongs to the caller.
Kiv::Composite::LayoutNode* createBadge() { return new NoticeBadge(); }

// A null node or one of another class is left alone without a report.
void setBadgeAnchoring(Kiv::Composite::Node* node, int32_t alignment, int32_t reference, float offsetX, float offsetY)
{
    if (auto* badge = dynamic_cast<NoticeBadge*>(node))
        badge->setAlignment(uint32_t(alignment), uint32_t(reference), offsetX, offsetY);
}

// The image id is the priority the badge holds the topic under.
bool addBadgeTopic(Kiv::Composite::Node* node, int32_t image, const Kiv::Base::String& topic)
{
    // The cast also gives null for a null node, so false covers both that and a node of another
    // class.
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
    // Hooks and maker are set again on each call without a check, which is harmless because the
    // pointers are the same each time.
    BadgeElement::setNodeHooks({&createBadge, &setBadgeAnchoring, &addBadgeTopic});
    CurrentPlayerWidgetElement::setWidgetMaker(&makeCurrentPlayerWidget);
    const Kiv::RTTI::ITypeInfo* coins = Kiv::RTTI::typeOf<PortraitCoinsElement>();
    const Kiv::RTTI::ITypeInfo* portrait = Kiv::RTTI::typeOf<HUDPortraitMarkupElement>();
    // Creators are looked up first, so one that is already registered for the type stays in place.
    if (!Kiv::UI::findLayoutItemCreator(coins))
        Kiv::UI::registerLayoutItemCreator(coins, &Kiv::UI::addChildLayoutItem<PortraitCoins>);
    if (!Kiv::UI::findLayoutItemCreator(portrait))
        Kiv::UI::registerLayoutItemCreator(portrait, &Kiv::UI::addChildLayoutItem<HUDPortraitElement>);
    // The rewards detail and the tooltip share one step: the same panel.
    const Kiv::UI::LayoutItemCreator panel = &Kiv::UI::addChildLayoutItem<RewardsDetailWidget>;
    // Two element types share one creator function but need an entry each, because the lookup goes
    // by type.
    const Kiv::RTTI::ITypeInfo* details = Kiv::RTTI::typeOf<RewardsDetailWidgetElement>();
    const Kiv::RTTI::ITypeInfo* tooltip = Kiv::RTTI::typeOf<TooltipWidgetElement>();
    if (!Kiv::UI::findLayoutItemCreator(details))
        Kiv::UI::registerLayoutItemCreator(details, panel);
    if (!Kiv::UI::findLayoutItemCreator(tooltip))
        Kiv::UI::registerLayoutItemCreator(tooltip, panel);
    // Asks the registry again instead of noting what was added, so creators that were there before
    // the call count too.
    return Kiv::UI::findLayoutItemCreator(coins) && Kiv::UI::findLayoutItemCreator(portrait) &&
           Kiv::UI::findLayoutItemCreator(details) && Kiv::UI::findLayoutItemCreator(tooltip);
}

} // namespace Kiv::Solvane
