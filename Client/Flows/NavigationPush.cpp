/*
 * Puts screens on a navigation stack, each wrapped in a ScreenEntry that holds a container node,
 * the screen's view and its optional hooks. pushScreen checks the screen, registers the entry,
 * queues the entrance on the view, adds the container and then sends the notifications. Dismiss
 * events raised at the view come back through the entry's listeners and pop the stack by one call
 * or empty it by another.
 */
#include "Client/Flows/NavigationPush.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Navigation/NavigationTransition.h"

#include <atomic>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// The push's wait before the screen comes in.
constexpr float kPushDelaySeconds = 0.01f;

void hideCovered(void* navigation, void*) { static_cast<C::NavigationNode*>(navigation)->hideCoveredEntries(); }

} // namespace

C::NavigationNode* createNavigationNode()
{
    auto* navigation = new C::NavigationNode();
    navigation->setDefaultTransition(new C::FadeTransition(kScreenFadeSeconds, kScreenFadeSeconds));
    return navigation;
}

uint32_t nextScreenTypeId()
{
    // Counts up before returning, so the first id is 1; the atomic keeps ids distinct when threads
    // ask at once.
    static std::atomic<uint32_t> sLast{0};
    return ++sLast;
}

ScreenEntry::ScreenEntry(C::NavigationNode* navigation, const uint32_t* typeId, const ScreenHooks& screen,
                         bool ownsScreen)
    : mpNavigation(navigation), mScreen(screen), mpTypeId(typeId), mbOwnsScreen(ownsScreen)
{
    mpContainer = new C::LayoutNode();
    if (C::LayoutStacked* layout = C::LayoutStacked::create()) {
        layout->setMode(C::LayoutStacked::STACK_ALL);
        mpContainer->setLayout(layout);
        if (mScreen.mpView)
            layout->addNode(mScreen.mpView, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    } else if (mScreen.mpView) {
        // With no stacked layout to be had, the view becomes a plain child, so the screen is in
        // the container either way.
        mpContainer->addChild(mScreen.mpView, true);
    }
    if (mScreen.mpView) {
        mScreen.mpView->addListener(C::EVENT_DISMISS_NAVIGATION, C::EventHandler::member<&ScreenEntry::onDismiss>(this));
        mScreen.mpView->addListener(C::EVENT_DISMISS_ALL_NAVIGATION,
                                    C::EventHandler::member<&ScreenEntry::onDismissAll>(this));
    }
}

ScreenEntry::~ScreenEntry()
{
    // The order matters: the listeners point at this entry, so they go first; the view must leave
    // the container before that is deleted; and the screen object goes last, because its view is
    // still used until then.
    if (C::LayoutNode* view = mScreen.mpView) {
        view->removeListeners(C::EVENT_DISMISS_NAVIGATION);
        view->removeListeners(C::EVENT_DISMISS_ALL_NAVIGATION);
        // The container's teardown would detach the view's subtree.
        if (view->mpParent == mpContainer)
            view->removeFromParent(false);
    }
    delete mpContainer;
    mpContainer = nullptr;
    if (mbOwnsScreen && mScreen.mpDelete && mScreen.mpObject)
        mScreen.mpDelete(mScreen.mpObject);
}

C::Node* ScreenEntry::viewNode() const { return mScreen.mpView; }

C::Node* ScreenEntry::containerNode() const { return mpContainer; }

bool ScreenEntry::handleDeepLink(C::DeepLink* record)
{
    // The hook is optional; a screen without one answers false, as it does for back below.
    return mScreen.mpDeepLink ? mScreen.mpDeepLink(mScreen.mpObject, record) : false;
}

bool ScreenEntry::handleBack(void* argument)
{
    return mScreen.mpBack ? mScreen.mpBack(mScreen.mpObject, argument) : false;
}

void ScreenEntry::onDismiss(C::Event& event, uint64_t)
{
    if (mpNavigation)
        mpNavigation->pop(event.getData(), true);
}

void ScreenEntry::onDismissAll(C::Event&, uint64_t)
{
    if (mpNavigation)
        mpNavigation->popAll();
}

ScreenEntry* pushScreen(C::NavigationNode& navigation, const uint32_t* typeId, const ScreenHooks& screen,
                        bool ownsScreen, C::NavigationTransition* transition, bool covers)
{
    // Both refusals come before the entry exists, so a null result leaves the screen undeleted
    // even with ownsScreen set, and the caller still has to deal with it.
    if (!screen.mpObject || !screen.mpView) {
        KIV_LOG(Kiv::Base::kLogWarning, "navigation push: the screen has no view node");
        return nullptr;
    }
    if (navigation.getEntryCount() >= C::NavigationNode::kMaxEntries) {
        KIV_LOG(Kiv::Base::kLogWarning, "navigation push: the stack holds %u screens already",
                C::NavigationNode::kMaxEntries);
        return nullptr;
    }
    // Read before addEntry, after which the stack is no longer empty.
    const bool wasEmpty = navigation.getEntryCount() == 0;
    auto* entry = new ScreenEntry(&navigation, typeId, screen, ownsScreen);
    if (transition)
        entry->setTransition(transition, true);
    else
        entry->setTransition(navigation.getDefaultTransition(), false);
    entry->mCovers = covers ? 1 : 0;
    navigation.addEntry(entry);

    C::LayoutNode* view = screen.mpView;
    view->setFlag(C::kNodeHittable, true);
    C::NavigationTransition* used = entry->mpTransition;
    if (used)
        used->prepare(view);
    // The covered screens are hidden last, so they stay behind the new one while it comes in.
    // Without a transition only the wait comes before the hiding.
    C::SequenceAction* sequence =
        C::makeSequence(C::SequenceAction::create(),
                        {C::DelayAction::create(kPushDelaySeconds), used ? used->pushAction() : nullptr,
                         C::CallbackAction::create(C::Callable::fromFunction(&hideCovered, &navigation))});
    if (sequence) {
        view->runAction(sequence);
    } else {
        // No action slot: the screen shows at once.
        view->setAlpha(255);
        navigation.hideCoveredEntries();
    }
    navigation.addContainer(entry->getContainer());
    if (!wasEmpty) {
        // Carries the pushed screen's object. A first screen sends no such event, a second one
        // does; the visibility notice below goes out in both cases.
        C::Event pushed(C::EVENT_NAVIGATION_WAS_PUSHED, screen.mpObject);
        navigation.sendEvent(pushed, true);
    }
    navigation.notifyVisibility(true);
    return entry;
}

} // namespace Kiv::Solvane
