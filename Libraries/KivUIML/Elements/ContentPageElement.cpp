/*
 * Gives a page its title and focus engine members, its context and the rule for placing its child
 * layout. attachLayout chooses by the kind of item: a node that is not a layout takes the layout
 * itself, a layout gets a new holder node around it, and anything else is refused.
 */
#include "KivUIML/Elements/ContentPageElement.h"

#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

const Kiv::RTTI::ITypeInfo* titleType(uint64_t)
{
    return markupTypeNamed("Kiv::UI::UIMLProperty<Kiv::Base::WString>");
}
const Kiv::RTTI::ITypeInfo* hashedNameType(uint64_t) { return markupTypeNamed("Kiv::Base::HashedString"); }

} // namespace

void ContentPageElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&ContentPageElement::mTitle), "mTitle", &titleType);
    d->addPropertyOfType(elementMemberOffset(&ContentPageElement::mFocusEngine), "mFocusEngine", &hashedNameType);
}


const Kiv::RTTI::ITypeInfo* ContentPageElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ContentPageElement>(); }

bool ContentPageElement::attachLayout(ViewController* view, C::LayoutItem* item, C::Layout* layout,
                                      BaseElement* layoutElement)
{
    if (!item || !layout)
        return false;
    C::Layout* itemLayout = item->asLayout();
    // An item that has a node but is also a layout skips this branch and gets the layout nested
    // below.
    if (C::LayoutNode* node = item->getNode(); node && !itemLayout) {
        // A second layout replaces the first; the first holds items the
        // tree walk has yet to finish, so the view releases it afterwards.
        if (view && node->mpLayout && node->mpLayout != layout) {
            // The same layout given twice is not retired. Without a view nothing is retired, and
            // setLayout meets the old layout itself.
            view->retireLayout(node->mpLayout);
            // Cleared first, so that setLayout finds no previous layout and cannot act on the one
            // just handed to the view.
            node->mpLayout = nullptr;
        }
        node->setLayout(layout);
        if (layoutElement)
            layoutElement->setupLayoutItem(view, node);
        return true;
    }
    if (!itemLayout)
        return false;
    auto* holder = new C::LayoutNode();
    holder->setFlag(C::kNodeOwnedByParent, true);
    holder->setLayout(layout);
    auto* element = layoutElement ? layoutElement->asLayoutItemElement() : nullptr;
    // A layout element without layout-item members, or no element at all, gives alignment 0 and,
    // below, a holder that affects its parent's size.
    const uint32_t alignment = element ? uint32_t(effectiveAlignment(element->mAlignment, view)) : 0u;
    C::LayoutNodeItem* holderItem = C::LayoutNodeItem::create(holder, 0, alignment);
    if (!holderItem) {
        delete holder;
        return false;
    }
    holderItem->setItemFlag(C::kItemAffectsParentSize,
                            element ? effectiveBool(element->mAffectsParentSize, view) : true);
    // The node above the layout adopts the holder (now, or when the layout
    // is attached to it).
    itemLayout->addItem(holderItem);
    return true;
}

PageContext* ContentPageElement::createPageContext(ViewController* view) const { return new PageContext(view); }

} // namespace Kiv::UI

