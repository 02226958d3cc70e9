#include "KivUIML/Elements/ElementTreeBuilder.h"

#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ViewController.h"

#include <memory>
#include <vector>

namespace Kiv::UI {

namespace {

struct Entry {
    BaseElement* mpParent;
    Kiv::Composite::LayoutItem* mpParentItem;
    BaseElement* mpElement;
    Kiv::Composite::LayoutItem* mpItem;
};

// Puts `children` on top of the `pending` stack so that the first is taken
// next. Making the parent's item may have pushed the elements out of the
// cache (a scene view fills its pipeline): each child's object is asked for
// here, together, rather than one miss at a time as the walk reaches it.
void pushChildren(std::vector<Entry>& pending, const std::vector<BaseElement*>& children, BaseElement* parent,
                  Kiv::Composite::LayoutItem* parentItem)
{
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (*child)
            __builtin_prefetch(*child);
        pending.push_back({parent, parentItem, *child, nullptr});
    }
}

struct Scratch {
    std::vector<Entry> mPending;
    std::vector<Entry> mCreated;
};

// Counts one nesting level for the walk's lifetime.
class DepthGuard {
public:
    explicit DepthGuard(size_t& depth) : mDepth(depth) { ++mDepth; }
    ~DepthGuard() { --mDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    size_t& mDepth;
};

} // namespace

void instantiateElementTree(ViewController* view, Kiv::Composite::LayoutItem* rootItem, BaseElement* root,
                            const std::vector<BaseElement*>& rootChildren)
{
    // The two stacks keep their storage between walks, one pair per nesting
    // level (creating an item may instantiate another document), so a page
    // instantiated again allocates none. Markup runs on the frame thread.
    thread_local std::vector<std::unique_ptr<Scratch>> tScratch;
    thread_local size_t tDepth = 0;
    if (tScratch.size() <= tDepth)
        tScratch.push_back(std::make_unique<Scratch>());
    Scratch& scratch = *tScratch[tDepth];
    const DepthGuard guard(tDepth);
    std::vector<Entry>& pending = scratch.mPending;
    std::vector<Entry>& created = scratch.mCreated;
    pending.clear();
    created.clear();
    pushChildren(pending, rootChildren, root, rootItem);
    while (!pending.empty()) {
        Entry entry = pending.back();
        pending.pop_back();
        if (!entry.mpElement)
            continue;
        entry.mpItem = entry.mpElement->createLayoutItem(view, entry.mpParent, entry.mpParentItem);
        if (!entry.mpItem)
            continue;
        created.push_back(entry);
        pushChildren(pending, entry.mpElement->children(), entry.mpElement, entry.mpItem);
        if (view)
            view->registerItem(entry.mpItem, entry.mpElement);
    }
    for (const Entry& entry : created)
        entry.mpElement->completeLayoutItem(view, entry.mpItem);
}

} // namespace Kiv::UI
