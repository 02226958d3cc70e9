/*
 * Puts screens of any class on a navigation stack by wrapping a view and a set of function
 * pointers in a ScreenEntry with its own container node. pushScreenEntry checks the entry, gives
 * it a transition, adds it to the stack, starts the entrance and then announces the push. For a
 * screen already on the stack, findScreenEntry gives the index that bringScreenEntryToFront uses
 * to pop everything above it. Dismiss events sent to a screen's view come back through its entry
 * as pops.
 */
#include "Client/Views/Navigation/NavigationPush.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Navigation/NavigationTransition.h"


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

uint32_t screenTypeIdOf(const void* classTag)
{
    // The bytes of the pointer itself are hashed, not what it points to. A class must therefore
    // use one tag address throughout, and the id must not be stored for another run, where the
    // address can differ.
    return Kiv::Base::hashLookup2(&classTag, uint32_t(sizeof classTag), 0x12345678u);
}

ScreenEntry::ScreenEntry(C::NavigationNode* navigation, uint32_t typeId, const ScreenHooks& screen, bool ownsScreen)
    : mpNavigation(navigation), mScreen(screen), mTypeId(typeId), mbOwnsScreen(ownsScreen)
{
    mpContainer = new C::LayoutNode();
    if (C::LayoutStacked* layout = C::LayoutStacked::create()) {
        layout->setMode(C::LayoutStacked::STACK_ALL);
        mpContainer->setLayout(layout);
        if (mScreen.mpView)
            layout->addNode(mScreen.mpView, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    } else if (mScreen.mpView) {
        // When no stacked layout can be created, the view still goes under the container, as a
        // plain child.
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
    // A view whose screen is not owned can outlive this entry, and a listener left on it would
    // call into freed memory.
    if (C::LayoutNode* view = mScreen.mpView) {
        view->removeListeners(C::EVENT_DISMISS_NAVIGATION);
        view->removeListeners(C::EVENT_DISMISS_ALL_NAVIGATION);
        // The container's teardown would detach the view's subtree.
        if (view->mpParent == mpContainer)
            view->removeFromParent(false);
    }
    delete mpContainer;
    mpContainer = nullptr;
    // The screen goes last, because the view pointer used above may belong to it. One that is not
    // owned is left to its holder.
    if (mbOwnsScreen && mScreen.mpDelete && mScreen.mpObject)
        mScreen.mpDelete(mScreen.mpObject);
}

C::Node* ScreenEntry::viewNode() const { return mScreen.mpView; }

C::Node* ScreenEntry::containerNode() const { return mpContainer; }

bool ScreenEntry::handleDeepLink(C::DeepLink* record)
{
    // A screen without this hook counts as not having handled the link; handleBack follows the
    // same rule.
    return mScreen.mpDeepLink ? mScreen.mpDeepLink(mScreen.mpObject, record) : false;
}

bool ScreenEntry::handleBack(void* argument)
{
    return mScreen.mpBack ? mScreen.mpBack(mScreen.mpObject, argument) : false;
}

void ScreenEntry::onDismiss(C::Event& event, uint64_t)
{
    // Nothing follows the pop, since it can take this very entry off the stack.
    if (mpNavigation)
        mpNavigation->pop(event.getData(), true);
}

void ScreenEntry::onDismissAll(C::Event&, uint64_t)
{
    if (mpNavigation)
        mpNavigation->popAll();
}

bool canPushScreen(const C::NavigationNode& navigation)
{
    if (navigation.getEntryCount() < C::NavigationNode::kMaxEntries)
        return true;
    KIV_LOG(Kiv::Base::kLogWarning, "navigation push: the stack holds %u screens already",
            C::NavigationNode::kMaxEntries);
    return false;
}

namespace {

void setViewShown(C::Node* view, bool shown)
{
    // Visibility and the focus engine's registration change together, so a hidden screen does not
    // keep its engine registered.
    view->setFlag(C::kNodeVisible, shown);
    if (C::FocusEngine* engine = view->getFocusEngine())
        C::registerFocusEngine(engine, shown);
}

} // namespace

// Takes over the entry whatever happens: a refused push deletes it and returns null, so the caller
// must go on with the returned pointer and not the one it passed in.
ScreenEntry* pushScreenEntry(C::NavigationNode& navigation, ScreenEntry* entry, C::NavigationTransition* transition,
                             bool ownsTransition, bool opaque)
{
    if (!entry)
        return nullptr;
    auto* view = static_cast<C::LayoutNode*>(entry->viewNode());
    // The user object is required as well, because findScreenEntry passes over entries without
    // one.
    if (!view || !entry->userObject()) {
        KIV_LOG(Kiv::Base::kLogWarning, "navigation push: the screen has no view node");
        delete entry;
        return nullptr;
    }
    if (!canPushScreen(navigation)) {
        delete entry;
        return nullptr;
    }
    // Read before addEntry changes the count; it decides below whether the push is announced.
    const bool wasEmpty = navigation.getEntryCount() == 0;
    // The default transition belongs to the navigation node and serves many entries, so an entry
    // that borrows it is told not to own it.
    if (transition)
        entry->setTransition(transition, ownsTransition);
    else
        entry->setTransition(navigation.getDefaultTransition(), false);
    entry->mCovers = opaque ? 1 : 0;
    navigation.addEntry(entry);

    view->setFlag(C::kNodeHittable, true);
    if (!entry->ownsScreen()) {
        // A screen shown before comes back as if new.
        setViewShown(view, false);
        // Going off and on again registers the focus engine anew even if the view was visible
        // before.
        setViewShown(view, true);
    }
    C::NavigationTransition* used = entry->mpTransition;
    // Prepared before the sequence starts, so the view is already in its starting state during the
    // 0.01 second wait.
    if (used)
        used->prepare(view);
    // The order matters: wait, entrance, then hideCovered, so the screens beneath stay visible
    // until the new one has come in.
    C::SequenceAction* sequence =
        C::makeSequence(C::SequenceAction::create(),
                        {C::DelayAction::create(kPushDelaySeconds), used ? used->pushAction() : nullptr,
                         C::CallbackAction::create(C::Callable::fromFunction(&hideCovered, &navigation))});
    if (sequence) {
        view->runAction(sequence);
    } else {
        // No action slot: the screen shows at once and covers nothing.
        view->setAlpha(255);
    }
    navigation.addContainer(entry->getContainer());
    // The first screen on an empty stack sends no pushed event; later ones do, with the screen
    // object as its data.
    if (!wasEmpty) {
        C::Event pushed(C::EVENT_NAVIGATION_WAS_PUSHED, entry->userObject());
        navigation.sendEvent(pushed, true);
    }
    navigation.notifyVisibility(true);
    return entry;
}

int32_t findScreenEntry(const C::NavigationNode& navigation, uint32_t typeId, const void* screen)
{
    // Searches from the top down: with the same type at 1 and 3 and a null screen, the result is
    // 3. A given screen must also match by address, so the one at 1 can still be found.
    for (uint32_t i = navigation.getEntryCount(); i-- > 0;) {
        C::NavigationEntry* entry = navigation.getEntry(i);
        const uint32_t* id = entry ? entry->typeId() : nullptr;
        if (!id || *id != typeId || !entry->userObject())
            continue;
        if (!screen || entry->userObject() == screen)
            return int32_t(i);
    }
    return -1;
}

void* bringScreenEntryToFront(C::NavigationNode& navigation, uint32_t index)
{
    C::NavigationEntry* found = navigation.getEntry(index);
    if (!found)
        return nullptr;
    while (navigation.getEntryCount() > index + 1) {
        const uint32_t before = navigation.getEntryCount();
        // Only the last pop passes true. With five entries and index 2, the counts before the pops
        // are 5 and 4; the second equals index + 2, and three entries remain with the found one on
        // top.
        navigation.pop(nullptr, before == index + 2);
        // An unchanged count means no progress, and without this test the loop might never end.
        if (navigation.getEntryCount() == before)
            break; // a handler pushed while its screen left
    }
    return found->userObject();
}

} // namespace Kiv::Solvane
