/*
 * Builds a page from its layout, attaches it to an owner node and drives the optional parts
 * through pointers looked up by name. bindLayout fills those pointers and runs again after a
 * reload, so a part pointer may change or become null during the page's life. A home or close
 * click goes to its callback if one is set, otherwise to the owner as a navigation event. The
 * health bar's visibility comes from an enabled flag and a presence query, and the setters of both
 * end in updateHealthBarShown.
 */
#include "Client/Views/BasicPage/BasicPage.h"

#include "Client/Views/HUD/HUDPortraitElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/CoreTypes.h"

#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// Shows or hides a part: its flag and its focus engine.
void setShown(C::Node* node, bool on)
{
    // Callers pass part pointers unchecked, so an absent part ends here.
    if (!node)
        return;
    node->setFlag(C::kNodeVisible, on);
    if (C::FocusEngine* engine = node->getFocusEngine())
        C::registerFocusEngine(engine, on);
}

BasicPageParts* makePage(C::Node* parent) { return new BasicPage(parent); }

} // namespace

BasicPage::BasicPage(C::Node* owner) : mpOwner(owner)
{
    setLayout(kLayoutPath);
    C::LayoutNode* view = getView();
    // Without an owner the view gets no parent and the page is not handed to it, so the page's
    // lifetime stays with its creator.
    if (owner) {
        view->setFlag(C::kNodeOwnedByParent, true);
        // The view frees the page once it belongs to the tree.
        giveToView();
        owner->addChild(view, true);
    }
    // Must come before the title and health bar steps, which read the pointers it fills.
    bindLayout();
    if (mpPageTitle) {
        // The cast gives null for a null owner or one that is no ControllerView; the title then
        // stays as the layout set it.
        const auto* host = dynamic_cast<const Kiv::UI::ControllerView*>(owner);
        if (host && host->controller())
            setTitle(host->controller()->title());
    }
    // No presence query is set yet, so the bar starts hidden although mbHealthBarEnabled starts
    // true.
    updateHealthBarShown();
}

// A pending delayed refresh holds a raw pointer to this page and would otherwise run on freed
// memory.
BasicPage::~BasicPage() { C::Scheduler::cancelAllFor(this); }

void BasicPage::registerMarkup() { BasicPageElement::setPageMaker(&makePage); }

void BasicPage::bindLayout()
{
    // Slot views set before a reload are forgotten here, so slotContent returns null until the
    // caller fills the slots again.
    for (C::LayoutNode*& content : mpSlotContent)
        content = nullptr;
    C::LayoutNode* view = getView();
    // Old handlers go first, because binding the same view twice would make one click run its
    // handler twice.
    view->removeListeners(C::eventIdFromName("OnHomeClicked"));
    view->removeListeners(C::eventIdFromName("OnCloseClicked"));
    view->addListener(C::eventIdFromName("OnHomeClicked"), C::EventHandler::member<&BasicPage::onHome>(this));
    view->addListener(C::eventIdFromName("OnCloseClicked"), C::EventHandler::member<&BasicPage::onClose>(this));
    auto* host = getView();
    const auto member = [host](const char* name) { return host->existingMember(Kiv::Base::hashFnv1a(name)); };
    mpContent = member("Content");
    mpPageTitle = member("PageTitle");
    // This part is looked up by a ready-made hash, so it bypasses the helper that hashes a name.
    mpRerollCountLabel = host->existingMember(kRerollCountLabel);
    mpRerollButton = member("RerollButton");
    mpBackground = member("Background");
    mpBackgroundLayout = member("BackgroundLayout");
    mpBackButton = member("BackButton");
    mpHealthBar = member("HealthBar");
    mpConsoleBar = member("ConsoleBar");
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        mpSlotContainer[slot] = findNamedNode(kSlotKeys[slot]);
    if (HUDPortraitElement* portrait = healthBar())
        portrait->setup(HUDPortraitElement::kStyleHeader, kHealthBarGamepadButton, kHealthBarKeyboardButton, nullptr);
}

// The part may be the portrait itself or a node holding it. Only direct children are searched and
// the first match wins; a null part gives null.
HUDPortraitElement* BasicPage::healthBar() const
{
    if (auto* portrait = dynamic_cast<HUDPortraitElement*>(mpHealthBar))
        return portrait;
    // A portrait placed inside the bar's node.
    for (C::Node* child = mpHealthBar ? mpHealthBar->mpFirstChild : nullptr; child; child = child->mpNextSibling)
        if (auto* portrait = dynamic_cast<HUDPortraitElement*>(child))
            return portrait;
    return nullptr;
}

void BasicPage::setTitle(const Kiv::Base::WString& title)
{
    if (auto* label = dynamic_cast<Kiv::UI::Label*>(mpPageTitle))
        label->setText(title, true);
}

bool BasicPage::setSlotContent(int32_t slot, C::LayoutNode* view)
{
    // Checked before any indexing: 0, 1 and 2 pass, while -1 and 3 log a warning and return false.
    if (slot < 0 || slot >= int32_t(kSlotCount)) {
        KIV_LOG(Kiv::Base::kLogWarning, "[BasicPage::setSlotContent] slot %d is not one of the page's %u slots",
                int(slot), unsigned(kSlotCount));
        return false;
    }
    C::LayoutNode* container = mpSlotContainer[slot];
    if (!container)
        return false;
    // The old view leaves the layout as well as the tree, so the layout keeps no entry for a view
    // that has moved out.
    if (C::LayoutNode* old = mpSlotContent[slot]) {
        if (container->mpLayout)
            container->mpLayout->removeNode(old);
        if (old->hasParent())
            old->removeFromParent(true);
    }
    mpSlotContent[slot] = view;
    // A null view just empties the slot, which counts as success.
    if (!view)
        return true;
    // A stacked layout is created only when the container has none. If it already has another
    // kind, the cast below fails and the view is added as a plain child.
    if (!container->hasLayout())
        if (C::LayoutStacked* stack = C::LayoutStacked::create())
            container->setLayout(stack);
    if (auto* stack = dynamic_cast<C::LayoutStacked*>(container->mpLayout))
        stack->addNode(view, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    if (view->mpParent != container)
        container->addChild(view, true);
    return true;
}

C::LayoutNode* BasicPage::slotContent(int32_t slot) const
{
    return slot >= 0 && slot < int32_t(kSlotCount) ? mpSlotContent[slot] : nullptr;
}

// Static so that it fits PresenceQuery; the target it receives is the page, whose weak handle must
// both be set and still resolve.
bool BasicPage::actorPresent(void* page)
{
    auto* self = static_cast<BasicPage*>(page);
    return self->mHealthActor.target() && self->mHealthActor.resolve();
}

// The handle is updated before updateHealthBarShown because the query reads it. A null actor still
// installs the page's own query, which then answers false and hides the bar.
void BasicPage::setHealthBarActor(Kiv::Gameplay::CActor* actor)
{
    if (actor)
        mHealthActor.set(actor);
    else
        mHealthActor.reset();
    if (HUDPortraitElement* portrait = healthBar())
        portrait->setActor(actor);
    mpPresence = &actorPresent;
    mpHealthTarget = this;
    updateHealthBarShown();
}

// Replaces the query set by setHealthBarActor. The target is kept as a raw pointer and passed to
// the query on later updates, so it must stay valid until replaced.
void BasicPage::setHealthBarTarget(PresenceQuery query, void* target)
{
    mpPresence = query;
    mpHealthTarget = target;
    updateHealthBarShown();
}

void BasicPage::setHealthBarVisible(bool on)
{
    mbHealthBarEnabled = on;
    updateHealthBarShown();
}

bool BasicPage::isHealthBarShown() const { return mpHealthBar && mpHealthBar->isVisible(); }

// Visibility is computed only when this runs; an actor that goes away is noticed at the next
// update.
void BasicPage::updateHealthBarShown()
{
    const bool live = mpPresence && mpHealthTarget && mpPresence(mpHealthTarget);
    // The portrait drops its actor only under the page's own query; with a caller's query its
    // actor is left alone.
    if (!live && mpPresence == &actorPresent)
        if (HUDPortraitElement* portrait = healthBar())
            portrait->setActor(nullptr);
    setShown(mpHealthBar, mbHealthBarEnabled && live);
}

void BasicPage::refreshHealthBar(bool delayed)
{
    updateHealthBarShown();
    if (HUDPortraitElement* portrait = healthBar())
        portrait->refreshHealth(false);
    // The delayed call passes false, so refreshHealthBar(true) gives two updates, at 0 and 1
    // second, and no endless chain. Passing this as the owner lets the destructor cancel it.
    if (delayed)
        C::Scheduler::schedule(C::Callable::fromFunction(&onDelayedHealthRefresh, this), this, false,
                               kHealthRefreshDelaySeconds);
}

void BasicPage::onDelayedHealthRefresh(void* self, void*) { static_cast<BasicPage*>(self)->refreshHealthBar(false); }

void BasicPage::setHealthBarIntent(uint32_t intent)
{
    if (HUDPortraitElement* portrait = healthBar()) {
        // The value is passed by address with a type descriptor, so the variable must really be an
        // int32_t.
        const int32_t value = int32_t(intent);
        if (portrait->controller().document())
            portrait->controller().setValue("Intent", &value, Kiv::RTTI::typeOf<int32_t>());
    }
}

void BasicPage::playHealthGain()
{
    if (!mpHealthBar)
        return;
    // Hashed once, on the first call, and kept for later ones.
    static const uint32_t sHealthGain = Kiv::Base::hashFnv1a("OnHealthGain");
    playAction(getView(), &sHealthGain, false);
}

void BasicPage::setBackButtonVisible(bool on)
{
    if (!mpBackButton)
        return;
    setShown(mpBackButton, on);
    // A part that is not a Button is still shown or hidden, but has no enabled state to change.
    if (auto* button = dynamic_cast<Kiv::UI::Button*>(mpBackButton))
        button->setEnabled(on);
}

void BasicPage::setBackButtonStyle(const char* style)
{
    if (auto* control = dynamic_cast<Kiv::UI::Control*>(mpBackButton))
        control->setStyleName(style);
}

void BasicPage::setRerollButtonVisible(bool on) { setShown(mpRerollButton, on); }

void BasicPage::setRerollCount(int32_t count)
{
    auto* label = dynamic_cast<Kiv::UI::Label*>(mpRerollCountLabel);
    if (!label)
        return;
    // The longest value, -2147483648, takes 11 characters plus the terminator, so 16 bytes are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(count));
    label->setText(Kiv::Base::WString(text), true);
}

void BasicPage::setConsoleBarVisible(bool on)
{
    // Goes through a value of the page's document, not the mpConsoleBar node, and is skipped while
    // there is no document.
    if (document())
        setValue("ConsoleBarVisible", &on, Kiv::RTTI::typeOf<bool>());
}

void BasicPage::setBackgroundImage(const char* atlas, const char* frame)
{
    if (auto* image = dynamic_cast<Kiv::UI::Image*>(mpBackground))
        image->setImage(atlas, frame);
}

void BasicPage::setBackgroundLayout(const char* url)
{
    // The part must be a ControllerView with a controller of its own; the url replaces that nested
    // controller's layout, not the page's.
    auto* view = dynamic_cast<Kiv::UI::ControllerView*>(mpBackgroundLayout);
    if (view && view->controller())
        view->controller()->setLayout(url);
}

void BasicPage::setBackgroundVisible(bool on) { setShown(mpBackground, on); }

void BasicPage::sendToOwner(uint32_t event)
{
    // A page without an owner sends the event to its own view.
    C::Node* target = mpOwner ? mpOwner : getView();
    C::Event sent(event, target);
    target->sendEvent(sent, false);
}

void BasicPage::onHome(C::Event&, uint64_t)
{
    // Counted before the callback runs, so a callback reading homeClicks() on the first click gets
    // 1.
    ++mHomeClicks;
    if (mHomeCallback.mpFunction)
        mHomeCallback.mpFunction(mHomeCallback.mpObject, *this);
    else
        sendToOwner(C::EVENT_DISMISS_ALL_NAVIGATION);
}

void BasicPage::onClose(C::Event&, uint64_t)
{
    ++mCloseClicks;
    // A callback replaces the navigation event entirely; to leave the screen as well, it must do
    // so itself.
    if (mCloseCallback.mpFunction)
        mCloseCallback.mpFunction(mCloseCallback.mpObject, *this);
    else
        sendToOwner(C::EVENT_DISMISS_NAVIGATION);
}

} // namespace Kiv::Solvane
