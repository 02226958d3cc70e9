#pragma once
// A page: a view controller of its own layout placed inside an owner view
// (a stack layout replaces the owner's layout and holds the page's view,
// centred and stretched). When the page's own document is reloaded, the
// owner's view is reloaded once, on the next updater pass. The page's view
// belongs to the node tree; destroying the page leaves it there and
// withdraws a reload that has not run yet. Frame thread only.
#include <cstdint>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::UI {

class ViewController;

class LayoutPage {
public:
    // Null URL: the empty layout name.
    LayoutPage(ViewController* owner, const char* url);
    virtual ~LayoutPage();
    LayoutPage(const LayoutPage&) = delete;
    LayoutPage& operator=(const LayoutPage&) = delete;

    // Null once the tree has released the view.
    virtual ViewController* getView() const { return mpView; }
    ViewController* owner() const { return mpOwner; }
    // The node the page's view sits in: the owner's.
    ViewController* parent() const { return mpParent; }
    bool reloadPending() const { return mpPendingReload != nullptr; }

private:
    friend class ViewController;
    class OwnerReload;

    void onViewChanged(Kiv::Composite::Event& event, uint64_t userValue);
    void onViewWillChange(Kiv::Composite::Event& event, uint64_t userValue);
    // The view's controller is going.
    void forgetView();

    ViewController* mpOwner;
    ViewController* mpParent;
    ViewController* mpView = nullptr;
    OwnerReload* mpPendingReload = nullptr;
};

} // namespace Kiv::UI
