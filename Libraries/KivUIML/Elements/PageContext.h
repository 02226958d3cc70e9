#pragma once
// What a view keeps while it shows a page: the view the page's values go to
// and the view that shows it (the same view for a content page). A page
// context that stands for a nested view answers it; a content page's
// answers none. The view controller owns it.
namespace Kiv::UI {

class ViewController;

class PageContext {
public:
    explicit PageContext(ViewController* view) : mpView(view), mpOwnerView(view) {}
    virtual ~PageContext() = default;
    PageContext(const PageContext&) = delete;
    PageContext& operator=(const PageContext&) = delete;

    virtual ViewController* nestedViewController() const { return nullptr; }

    ViewController* mpView;
    ViewController* mpOwnerView;
};

} // namespace Kiv::UI
