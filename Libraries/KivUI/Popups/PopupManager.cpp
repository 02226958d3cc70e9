/*
 * Runs a stack of popups on a host node, with a busy overlay above them. presentPopup attaches a
 * popup and pushes it; dismissPopup judges a request, and pop() takes the top off the stack. A
 * popup whose hide is running waits in mClosing until onHideFinished leads to finishDismissal,
 * which detaches it and puts it in the deletion queue. An updater empties that queue on an update
 * pass, so a popup can be dismissed from its own event handler without being deleted under it.
 * Callbacks that may outlive the manager reach it through gpManager and check it for null.
 */
#include "KivUI/Popups/PopupManager.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/DirectionalFocusEngine.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/BusyOverlay.h"

#include <algorithm>

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

PopupManager* gpManager = nullptr;

// The kind the busy overlay takes while it shows, when the game registers
// none of its own: the directional engine, which only looks below its
// owner, so the focus stays inside the overlay.
C::FocusEngine* makeOverlayFocusEngine() { return new C::DirectionalFocusEngine(); }

// A listener added twice is kept once, so one removal is enough to end its calls.
void addListener(std::vector<PopupListener>& listeners, const PopupListener& listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

// The last listener fills the gap, so the order is not kept: removing A from A, B, C leaves C, B.
void removeListener(std::vector<PopupListener>& listeners, const PopupListener& listener)
{
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end())
        return;
    *found = listeners.back();
    listeners.pop_back();
}

} // namespace

// Deletes the queued popups on the first update pass after a dismissal.
class PopupDeletionUpdater : public C::Updater {
public:
    bool step() override
    {
        // Acts only if this updater is the one the manager is waiting for. The pointer is cleared
        // before the deletion so that a popup queued meanwhile registers a new updater.
        if (PopupManager* manager = gpManager; manager && manager->mpDeletionUpdater == this) {
            manager->mpDeletionUpdater = nullptr;
            manager->deleteQueued();
        }
        return true;
    }
};

PopupManager* PopupManager::get() { return gpManager; }

PopupManager* createPopupManager(C::LayoutNode* host)
{
    // A later call ignores its host and returns the manager made first.
    if (!gpManager) {
        if (!C::hasFocusEngineFactory(BusyOverlay::kShownFocusKind))
            C::registerFocusEngineFactory(BusyOverlay::kShownFocusKind, &makeOverlayFocusEngine);
        gpManager = new PopupManager(host);
    }
    return gpManager;
}

void destroyPopupManager()
{
    PopupManager* manager = gpManager;
    // Cleared before the delete, so code that runs during the teardown finds no manager instead of
    // a half-destroyed one.
    gpManager = nullptr;
    delete manager;
}

PopupManager::PopupManager(C::LayoutNode* host) : mpHost(host)
{
    mpBusy = new BusyOverlay();
    if (!host)
        return;
    C::LayoutStacked* hostStack = C::LayoutStacked::create();
    mpPopupLayer = C::LayoutStacked::create();
    if (!hostStack || !mpPopupLayer) {
        KIV_LOG(Kiv::Base::kLogError, "popup manager: no layout for the popup layer");
        // One of the two layouts may have been obtained, so both go back to the pool. With
        // mpPopupLayer null, presentPopup later adds popups straight to the host.
        C::LayoutPool::release(hostStack);
        C::LayoutPool::release(mpPopupLayer);
        mpPopupLayer = nullptr;
        host->addChild(mpBusy, true);
        return;
    }
    host->setLayout(hostStack);
    // The popup layer goes in before the busy overlay, which puts the overlay on top.
    hostStack->addLayout(mpPopupLayer, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    hostStack->addNode(mpBusy, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
}

PopupManager::~PopupManager()
{
    // Every stacked popup leaves the layer before the first one is deleted, so the layer keeps no
    // pointer to a freed popup while the others go.
    for (Popup* popup : mStack)
        removeFromLayer(popup);
    for (Popup* popup : mStack)
        C::deleteNode(popup);
    mStack.clear();
    // Popped popups whose hide still runs go with the manager too.
    for (Popup* popup : mClosing) {
        removeFromLayer(popup);
        C::deleteNode(popup);
    }
    mClosing.clear();
    deleteQueued();
    if (mpDeletionUpdater)
        C::unregisterUpdater(mpDeletionUpdater);
    mpDeletionUpdater = nullptr;
    if (mpHost) {
        // The popup layer sits inside the host's layout and goes with it, so the pointer is
        // dropped here. The popups had to be taken out before this.
        mpHost->releaseLayout();
        mpPopupLayer = nullptr;
    }
    mpBusy->removeFromParent(false);
    C::deleteNode(mpBusy);
    mpBusy = nullptr;
}

// Presenting.

void PopupManager::presentPopup(Popup* popup)
{
    // A popup that already has a parent is refused, which also keeps one from being presented
    // twice while it is attached.
    if (!popup || popup->mpParent)
        return;
    // The manager frees popups itself, so the parent must not own them.
    popup->setFlag(C::kNodeOwnedByParent, false);
    if (mpPopupLayer)
        mpPopupLayer->addNode(popup, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    if (!popup->mpParent && mpHost)
        mpHost->addChild(popup, true);
    mStack.push_back(popup);
    // Listeners run with the popup attached and on top of the stack, but before its transition is
    // prepared.
    callListeners(mPresentListeners, popup);
    PopupTransition* transition = transitionOf(popup);
    C::Node* content = popup->contentNode();
    if (transition && content) {
        transition->prepare(content);
        content->runAction(transition->makeShowAction(content));
    }
    // Only the first popup fades its dim in. With others below, the dim passes from the old top to
    // the new one at once, so the background does not brighten in between.
    if (mStack.size() == 1)
        setDim(popup, true, transition ? transition->mShowSeconds : 0.0f);
    else
        refreshDims();
    // The busy overlay stays above every popup.
    if (mpBusy && mpBusy->isVisible())
        mpBusy->bringToFront();
}

// The popup's own transition wins over the default; with neither the result is null and the popup
// comes and goes without animation.
PopupTransition* PopupManager::transitionOf(const Popup* popup) const
{
    if (popup && popup->transition())
        return popup->transition();
    return mpDefaultTransition.get();
}

// Dismissing.

C::Node* PopupManager::topPopup() const { return mStack.empty() ? nullptr : mStack.back()->contentNode(); }

// A null content means whichever popup is on top. Naming the top content gets past isSticky, but
// canDismiss applies either way. Naming a covered popup only marks it as closing, and an unknown
// content does nothing.
void PopupManager::dismissPopup(C::Node* content)
{
    if (mStack.empty())
        return;
    Popup* top = mStack.back();
    // Noted before content is replaced by the top's own node, since the sticky test below needs to
    // know what the caller passed.
    const bool named = content != nullptr;
    if (!content)
        content = top->contentNode();
    if (content && content == top->contentNode()) {
        if (!top->canDismiss())
            return;
        // Only a popup still attached to the host can be dismissed, so without a host this path
        // closes nothing.
        if (!content->mpParent || !mpHost || top->mpParent != mpHost)
            return;
        if (!named && top->isSticky())
            return;
        pop();
        // The popups asked to close while covered follow, each asked again
        // whether it may close now: one that may not stays, no longer
        // closing.
        while (!mStack.empty() && mStack.back()->isClosing()) {
            Popup* below = mStack.back();
            if (!below->canDismiss()) {
                below->setClosing(false);
                break;
            }
            pop();
        }
        return;
    }
    if (!content)
        return;
    for (Popup* popup : mStack) {
        if (popup->contentNode() == content) {
            popup->setClosing(true);
            return;
        }
    }
}

// The stack must not be empty. The popup leaves it before the dismiss listeners run, so they
// already see the popup below as the top.
void PopupManager::pop()
{
    Popup* popup = mStack.back();
    mStack.pop_back();
    C::Node* content = popup->contentNode();
    // A show still running would work against the hide.
    if (content)
        content->stopAllActions();
    callListeners(mDismissListeners, popup);
    PopupTransition* transition = transitionOf(popup);
    bool animated = false;
    if (transition && content) {
        if (C::Action* hide = transition->makeHideAction(content)) {
            content->runAction(hide);
            animated = true;
        }
        // The dim fades out only with the last popup. Otherwise it stays up until finishDismissal
        // detaches this popup and refreshes the dims of the rest.
        if (mStack.empty())
            setDim(popup, false, transition->mHideSeconds);
    }
    if (animated) {
        // When the pool has no slot for the finishing call the dismissal
        // finishes now rather than never.
        if (C::Action* finish =
                C::CallbackAction::create(C::Callable::fromFunction(&PopupManager::onHideFinished, popup))) {
            content->runAction(finish);
            // Keeps hold of a popup that is no longer on the stack, so the destructor can still
            // free it if the manager goes during the hide.
            mClosing.push_back(popup);
            return;
        }
        content->stopAllActions();
    }
    finishDismissal(popup);
}

void PopupManager::onHideFinished(void* target, void*)
{
    auto* popup = static_cast<Popup*>(target);
    if (PopupManager* manager = gpManager) {
        // Leaves mClosing before it enters the deletion queue; in both lists it could be deleted
        // twice by the destructor.
        manager->mClosing.erase(std::remove(manager->mClosing.begin(), manager->mClosing.end(), popup),
                                manager->mClosing.end());
        manager->finishDismissal(popup);
        return;
    }
    // Without a manager nothing else would free the popup; it runs inside
    // its own content's actions, so it goes with the deferred releases.
    popup->releaseDeferred();
}

void PopupManager::finishDismissal(Popup* popup)
{
    if (C::Node* content = popup->contentNode()) {
        // The closed event goes out while the content is still attached, before the layer and the
        // holder let go of it.
        C::Event closed(EVENT_POPUP_CLOSED);
        content->sendEvent(closed, true);
        removeFromLayer(popup);
        // The holder's layout has its own entry for the content, which must go along with the
        // parent link.
        if (C::Layout* holder = popup->contentHolder()->mpLayout)
            holder->removeNode(content);
        content->removeFromParent(true);
    } else {
        removeFromLayer(popup);
    }
    refreshDims();
    queueForDeletion(popup);
}

void PopupManager::removeFromLayer(Popup* popup)
{
    if (mpPopupLayer)
        mpPopupLayer->removeNode(popup);
    popup->removeFromParent(false);
}

void PopupManager::queueForDeletion(Popup* popup)
{
    mDeletionQueue.push_back(popup);
    // One updater serves the whole queue: three popups queued before the next pass register it
    // once.
    if (!mpDeletionUpdater)
        mpDeletionUpdater = C::registerUpdater(new PopupDeletionUpdater());
}

void PopupManager::deleteQueued()
{
    std::vector<Popup*> queued;
    // Swapped out first, so a popup queued while these are being deleted does not disturb the loop
    // and waits for a later pass.
    queued.swap(mDeletionQueue);
    for (Popup* popup : queued)
        C::deleteNode(popup);
}

void PopupManager::dismissAll()
{
    // Closes the whole stack without asking canDismiss or isSticky, and without hide animations or
    // closed events. Popups already in mClosing are left to finish by themselves.
    for (Popup* popup : mStack)
        removeFromLayer(popup);
    std::vector<Popup*> stack;
    // The member stack is emptied before the listeners run, so a popup presented by one of them
    // starts a new stack and is not swept up here.
    stack.swap(mStack);
    for (Popup* popup : stack) {
        queueForDeletion(popup);
        callListeners(mDismissListeners, popup);
    }
}

void PopupManager::dismissTemplate(const std::string&)
{
    // From the top, so that none is only marked.
    for (uint32_t i = uint32_t(mStack.size()); i-- > 0;) {
        // One dismissal can remove several popups. From three, if the call at index 2 pops two,
        // index 1 no longer exists and is skipped, and index 0 is still visited.
        if (i >= mStack.size())
            continue;
        Popup* popup = mStack[i];
        if (popup->fromTemplate() && popup->contentNode())
            dismissPopup(popup->contentNode());
    }
}

bool PopupManager::isShowing(uint32_t typeId) const
{
    // Covered popups count, those whose hide is running do not. Popup::matchesId is true for any
    // id, so a popup that does not override it matches every type.
    return std::any_of(mStack.begin(), mStack.end(), [typeId](const Popup* popup) { return popup->matchesId(typeId); });
}

bool PopupManager::isOnTop(uint32_t typeId) const { return !mStack.empty() && mStack.back()->matchesId(typeId); }

bool PopupManager::topPopupIsKind(uint32_t kind)
{
    const PopupManager* manager = get();
    return manager && manager->isOnTop(kind);
}

// Dims.

void PopupManager::refreshDims()
{
    // Only the top popup keeps its dim, since stacked dims would darken the screen more with each
    // popup.
    for (Popup* popup : mStack)
        setDim(popup, popup == mStack.back(), 0.0f);
}

void PopupManager::setDim(Popup* popup, bool show, float seconds)
{
    C::RectNode* dim = popup->dim();
    if (dim->isVisible() == show)
        return;
    // A fade still running would undo this change when it ends.
    dim->stopAllActions();
    if (seconds <= 0.0f) {
        dim->setAlpha(show ? 255 : 0);
        dim->setFlag(C::kNodeVisible, show);
        C::registerFocusEngine(dim->getFocusEngine(), show);
        popup->invalidateLayout(false);
        return;
    }
    // The fade starts from the opposite end, so it has the full range to cross.
    dim->setAlpha(show ? 0 : 255);
    if (show) {
        dim->setFlag(C::kNodeVisible, true);
        C::registerFocusEngine(dim->getFocusEngine(), true);
        dim->runAction(C::FadeToAction::create(nullptr, 1.0f, seconds));
    } else {
        C::Action* fade = C::FadeToAction::create(nullptr, 0.0f, seconds);
        C::Action* hide = C::HideAction::create();
        // Both actions are needed: a fade alone would leave an invisible dim that still counts as
        // visible and takes taps.
        if (fade && hide) {
            dim->runAction(C::makeSequence(C::SequenceAction::create(), {fade, hide}));
        } else {
            // No slots: hidden at once.
            C::Action::releaseChain(fade);
            C::Action::releaseChain(hide);
            dim->setFlag(C::kNodeVisible, false);
            C::registerFocusEngine(dim->getFocusEngine(), false);
        }
    }
    popup->invalidateLayout(false);
}

// Listeners.

void PopupManager::addPresentListener(const PopupListener& listener) { addListener(mPresentListeners, listener); }
void PopupManager::removePresentListener(const PopupListener& listener)
{
    removeListener(mPresentListeners, listener);
}
void PopupManager::addDismissListener(const PopupListener& listener) { addListener(mDismissListeners, listener); }
void PopupManager::removeDismissListener(const PopupListener& listener)
{
    removeListener(mDismissListeners, listener);
}

void PopupManager::callListeners(const std::vector<PopupListener>& listeners, Popup* popup)
{
    // Works on a copy so that a listener may add or remove listeners during the call. One removed
    // meanwhile is still called this time.
    const std::vector<PopupListener> copy = listeners;
    for (const PopupListener& listener : copy)
        listener.invoke(popup);
}

void PopupManager::setDefaultTransition(PopupTransition* transition)
{
    // The manager owns the default transition; resetting to the pointer already held would delete
    // it while it stays in use.
    if (transition != mpDefaultTransition.get())
        mpDefaultTransition.reset(transition);
}

// Template popups.

Popup* PopupManager::makeTemplatePopup(bool canDismiss, bool closesOnOutsideTap, bool isSticky)
{
    if (!mFactory.mpCreate)
        return nullptr;
    Popup* popup = mFactory.mpCreate(mFactory.mpUser, canDismiss, closesOnOutsideTap, isSticky);
    if (!popup)
        return nullptr;
    // Without a content interface there is nothing to put the texts and buttons in. The popup was
    // not presented yet, so it can be deleted at once.
    if (!popup->content()) {
        C::deleteNode(popup);
        return nullptr;
    }
    popup->setFromTemplate(true);
    return popup;
}

Popup* PopupManager::showMessage(const std::string& title, const std::string& message, const std::string& label,
                                 const PopupCallback& callback, bool closable)
{
    Popup* popup = makeTemplatePopup(closable, false, false);
    if (!popup)
        return nullptr;
    PopupContent* content = popup->content();
    content->setTitle(title);
    content->setMessage(message);
    content->setButton(0, label, callback, true);
    content->setButton(1, "", {}, false);
    // The close button runs the same callback as button 0, so the caller gets one callback for
    // both ways out.
    content->setButton(2, "", callback, closable);
    presentPopup(popup);
    return popup;
}

Popup* PopupManager::showChoice(const std::string& title, const std::string& message, const std::string& firstLabel,
                                const std::string& secondLabel, const PopupCallback& first,
                                const PopupCallback& second, const PopupCallback& close)
{
    Popup* popup = makeTemplatePopup(true, true, false);
    if (!popup)
        return nullptr;
    PopupContent* content = popup->content();
    content->setTitle(title);
    content->setMessage(message);
    // An empty label hides its button, so an empty second label makes a popup with one choice and
    // the close button.
    content->setButton(0, firstLabel, first, !firstLabel.empty());
    content->setButton(1, secondLabel, second, !secondLabel.empty());
    content->setButton(2, "", close, true);
    presentPopup(popup);
    return popup;
}

Popup* PopupManager::showStickyChoice(const std::string& title, const std::string& message,
                                      const std::string& firstLabel, const std::string& secondLabel,
                                      const PopupCallback& first, const PopupCallback& second)
{
    // Sticky, with outside taps turned off and no close button below, so the user is left with the
    // two choices.
    Popup* popup = makeTemplatePopup(true, false, true);
    if (!popup)
        return nullptr;
    PopupContent* content = popup->content();
    content->setTitle(title);
    content->setMessage(message);
    content->setButton(0, firstLabel, first, !firstLabel.empty());
    content->setButton(1, secondLabel, second, !secondLabel.empty());
    content->setButton(2, "", {}, false);
    presentPopup(popup);
    return popup;
}

// The busy overlay.

void PopupManager::showBusy(const std::string& message) { setBusy(true, message); }

void PopupManager::hideBusy() { setBusy(false, std::string()); }

bool PopupManager::isBusy() const { return mpBusy && mpBusy->isVisible(); }

void PopupManager::setBusy(bool show, const std::string& message)
{
    if (!mpBusy)
        return;
    if (show)
        mpBusy->show(message);
    else
        mpBusy->hide();
    // Dims depend on the stack alone, so this changes only one that is out of step with it.
    refreshDims();
}

} // namespace Kiv::UI
