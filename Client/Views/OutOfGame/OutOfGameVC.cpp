/*
 * Keeps one navigation node inside the loaded layout and swaps it for a new one when the document
 * reloads. Building the node ends by starting the model, which refills the stack; during
 * construction the model is still null, so that step is skipped. Screen requests that reach the
 * node are passed to the model. A language change travels through two posted tasks that hold a raw
 * pointer to this view, so destruction cancels them before anything else.
 */
#include "Client/Views/OutOfGame/OutOfGameVC.h"

#include "Client/App/HostHooks.h"
#include "Client/Views/Navigation/NavigationPush.h"
#include "Client/Views/OutOfGame/OutOfGameMC.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Popups/PopupManager.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {
constexpr const char* kLanguageChangedName = "clientevent_onLanguageChanged";
constexpr uint32_t kLanguageChanged = Kiv::Base::hashFnv1a(kLanguageChangedName);

// A node that is already visible goes through a full hide and show, with its focus engine
// unregistered and registered again; a hidden node gets only the second half.
void showAgain(C::Node* node)
{
    if (node->isVisible()) {
        node->setFlag(C::kNodeVisible, false);
        if (C::FocusEngine* engine = node->getFocusEngine())
            C::registerFocusEngine(engine, false);
    }
    node->setFlag(C::kNodeVisible, true);
    if (C::FocusEngine* engine = node->getFocusEngine())
        C::registerFocusEngine(engine, true);
}
} // namespace

OutOfGameVC::OutOfGameVC()
{
    setLayout(kLayoutPath);
    // Has to follow setLayout, because the node is placed in the layout the document gave the
    // view.
    buildNavigation();
    Kiv::Base::gClientEventBus.subscribe(this, kLanguageChanged, &OutOfGameVC::onLanguageChanged, 0, kSubscriber,
                                         kLanguageChangedName);
}

OutOfGameVC::~OutOfGameVC()
{
    // Both posted passes aim at this view.
    C::cancelUpdatersFor(this);
    releaseNavigation();
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
}

void OutOfGameVC::releaseNavigation()
{
    if (!mpNavigation)
        return;
    C::NavigationNode* navigation = mpNavigation;
    // Cleared before the teardown, so code reached during the removal finds no node; onNavigated
    // would then trace a depth of 0.
    mpNavigation = nullptr;
    if (Kiv::UI::ControllerView* view = getView())
        if (view->mpLayout)
            view->mpLayout->removeNode(navigation);
    // Covers a node attached with addChild, which no layout removes.
    if (navigation->hasParent())
        navigation->removeFromParent(false);
    C::deleteNode(navigation);
}

void OutOfGameVC::onBeforeReload() { releaseNavigation(); }

void OutOfGameVC::buildNavigation()
{
    Kiv::UI::ControllerView* view = getView();
    if (!view)
        return;
    // A layout that came with the document is kept; only a view without one gets the stacked
    // layout.
    if (!view->hasLayout())
        if (C::LayoutStacked* layout = C::LayoutStacked::create()) {
            layout->setMode(C::LayoutStacked::STACK_ALL);
            view->setLayout(layout);
        }
    releaseNavigation();
    // The node carries the game's fade, both ways.
    mpNavigation = createNavigationNode();
    // Deleted by this view only.
    mpNavigation->setFlag(C::kNodeOwnedByParent, false);
    mpNavigation->addListener(requestScreenEventId(), C::EventHandler::member<&OutOfGameVC::onRequestScreen>(this));
    // The last argument returns as the handler's user value, 1 for a push and 0 for a pop, so one
    // handler serves both events.
    mpNavigation->addListener(C::EVENT_NAVIGATION_WAS_PUSHED, C::EventHandler::member<&OutOfGameVC::onNavigated>(this),
                              1);
    mpNavigation->addListener(C::EVENT_NAVIGATION_WAS_POPPED, C::EventHandler::member<&OutOfGameVC::onNavigated>(this),
                              0);
    if (auto* stacked = dynamic_cast<C::LayoutStacked*>(view->mpLayout))
        stacked->addNode(mpNavigation, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    else if (view->mpLayout)
        view->mpLayout->addItem(C::LayoutNodeItem::create(mpNavigation, 0, 0));
    else
        view->addChild(mpNavigation, false);
    // Comes last because start() pushes onto this node, which must already be placed and
    // listening.
    if (mpModel)
        mpModel->start();
}

void OutOfGameVC::onRequestScreen(C::Event& event, uint64_t)
{
    // Another class under the same id is not a request.
    if (!event.isType(requestScreenEventId()))
        return;
    // Marked handled even while no model is set; the request is then dropped.
    event.setHandled();
    if (mpModel)
        mpModel->openScreen(static_cast<RequestScreenEvent&>(event).mKind, event.getData());
}

void OutOfGameVC::onNavigated(C::Event&, uint64_t pushed)
{
    traceLine("menus navigation %s: stack %u", pushed ? "pushed" : "popped",
              mpNavigation ? unsigned(mpNavigation->getEntryCount()) : 0u);
}

void OutOfGameVC::onLanguageChanged(void* self)
{
    // The task carries self unguarded and relies on the destructor's cancelUpdatersFor.
    C::postTask(new C::CallableTask(C::Callable::fromFunction(&OutOfGameVC::onFirstPass, self)));
}

void OutOfGameVC::onFirstPass(void* self, void*)
{
    C::postTask(new C::CallableTask(C::Callable::fromFunction(&OutOfGameVC::onSecondPass, self)));
}

void OutOfGameVC::onSecondPass(void* self, void*) { static_cast<OutOfGameVC*>(self)->restoreFocus(); }

void OutOfGameVC::restoreFocus()
{
    C::Node* target = nullptr;
    // A popup takes precedence over the screen beneath it.
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        target = popups->topPopup();
    if (!target && mpNavigation)
        target = mpNavigation->topViewNode();
    if (!target)
        return;
    // Counts only restores that found a target.
    ++mFocusRestores;
    showAgain(target);
}

} // namespace Kiv::Solvane
