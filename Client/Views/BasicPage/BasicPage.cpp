#include "Client/Views/BasicPage/BasicPage.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Image.h"
#include "KivUIML/Core/CoreTypes.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

BasicPage::BasicPage(C::Node* parent)
{
    setLayout(kLayoutPath);
    C::LayoutNode* view = getView();
    view->addListener(C::eventIdFromName("OnHomeClicked"), C::EventHandler::member<&BasicPage::onHome>(this));
    view->addListener(C::eventIdFromName("OnCloseClicked"), C::EventHandler::member<&BasicPage::onClose>(this));
    if (parent) {
        view->setFlag(C::kNodeOwnedByParent, true);
        // The view frees the page once it belongs to the tree.
        giveToView();
        parent->addChild(view, true);
    }
    refreshHealthBar();
}

namespace {

BasicPageParts* makePage(C::Node* parent) { return new BasicPage(parent); }

} // namespace

void BasicPage::registerMarkup() { BasicPageElement::setPageMaker(&makePage); }

C::LayoutNode* BasicPage::part(const char* name) const { return getView()->existingMember(Kiv::Base::hashFnv1a(name)); }

void BasicPage::setBackButtonVisible(bool on)
{
    C::LayoutNode* button = part("BackButton");
    if (!button)
        return;
    button->setFlag(C::kNodeVisible, on);
    if (auto* pushButton = dynamic_cast<Kiv::UI::Button*>(button))
        pushButton->setEnabled(on);
}

void BasicPage::setBackgroundImage(const char* atlas, const char* frame)
{
    if (auto* image = dynamic_cast<Kiv::UI::Image*>(part("Background")))
        image->setImage(atlas, frame);
}

void BasicPage::setBackgroundLayout(const char* url)
{
    auto* view = dynamic_cast<Kiv::UI::ControllerView*>(part("BackgroundLayout"));
    if (view && view->controller())
        view->controller()->setLayout(url);
}

void BasicPage::setBackgroundVisible(bool on)
{
    if (C::LayoutNode* background = part("Background"))
        background->setFlag(C::kNodeVisible, on);
}

void BasicPage::setConsoleBarVisible(bool on)
{
    if (document())
        setValue("ConsoleBarVisible", &on, Kiv::RTTI::typeOf<bool>());
}

void BasicPage::setHealthBarVisible(bool on)
{
    mbHealthBarVisible = on;
    refreshHealthBar();
}

void BasicPage::setHealthBarTarget(PresenceQuery query, void* target)
{
    mpPresence = query;
    mpHealthTarget = target;
    refreshHealthBar();
}

void BasicPage::setRerollVisible(bool on)
{
    if (C::LayoutNode* reroll = part("RerollButton"))
        reroll->setFlag(C::kNodeVisible, on);
}

void BasicPage::refreshHealthBar()
{
    C::LayoutNode* bar = part("HealthBar");
    if (!bar)
        return;
    const bool present = mpPresence && mpHealthTarget && mpPresence(mpHealthTarget);
    bar->setFlag(C::kNodeVisible, mbHealthBarVisible && present);
}

void BasicPage::onHome(C::Event&, uint64_t) { ++mHomeClicks; }
void BasicPage::onClose(C::Event&, uint64_t) { ++mCloseClicks; }

} // namespace Kiv::Solvane
