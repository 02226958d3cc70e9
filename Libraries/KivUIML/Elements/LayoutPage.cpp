#include "KivUIML/Elements/LayoutPage.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

constexpr uint16_t kPageLayoutFlags = 0x1877;

} // namespace

// The deferred reload of the owner's view.
class LayoutPage::OwnerReload : public C::Updater {
public:
    explicit OwnerReload(LayoutPage* page) : mpPage(page) {}
    bool step() override
    {
        LayoutPage* page = mpPage;
        page->mpPendingReload = nullptr;
        if (page->mpOwner)
            page->mpOwner->reload();
        return true;
    }

private:
    LayoutPage* mpPage;
};

LayoutPage::LayoutPage(ViewController* owner, const char* url) : mpOwner(owner), mpParent(owner)
{
    auto* view = new ViewController();
    view->getView()->setFlag(C::kNodeOwnedByParent, true);
    view->giveToView();
    view->mpPage = this;
    mpView = view;
    view->setLayout(url ? url : "");
    if (mpOwner && mpOwner->getView()) {
        view->getView()->setLayoutFlags(kPageLayoutFlags);
        if (C::LayoutStacked* stack = C::LayoutStacked::create()) {
            stack->addNode(view->getView(), C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
            // Attaching adopts the parentless view as the owner's child.
            mpOwner->getView()->setLayout(stack);
        }
        if (!view->getView()->mpParent)
            mpOwner->getView()->addChild(view->getView(), true);
    }
    // A view the owner does not take in stays the page's to free.
    if (!view->getView()->mpParent)
        view->getView()->setFlag(C::kNodeOwnedByParent, false);
    view->getView()->addListener(kEventViewChanged, C::EventHandler::member<&LayoutPage::onViewChanged>(this));
    view->getView()->addListener(kEventViewWillChange, C::EventHandler::member<&LayoutPage::onViewWillChange>(this));
}

LayoutPage::~LayoutPage()
{
    if (mpPendingReload) {
        C::unregisterUpdater(mpPendingReload);
        mpPendingReload = nullptr;
    }
    if (!mpView)
        return;
    mpView->mpPage = nullptr;
    if (C::Node* node = mpView->getView()) {
        // The view stays in the tree; its handlers into this page go.
        node->removeListeners(kEventViewChanged);
        node->removeListeners(kEventViewWillChange);
        if (!node->mpParent)
            delete mpView;
    }
    mpView = nullptr;
}

void LayoutPage::forgetView() { mpView = nullptr; }

void LayoutPage::onViewChanged(C::Event& event, uint64_t)
{
    if (!mpView || event.getData() != static_cast<void*>(mpView) || !mpOwner || mpPendingReload)
        return;
    mpPendingReload = static_cast<OwnerReload*>(C::registerUpdater(new OwnerReload(this)));
}

void LayoutPage::onViewWillChange(C::Event&, uint64_t) {}

} // namespace Kiv::UI
