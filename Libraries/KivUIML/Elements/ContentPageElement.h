#pragma once
// The root element of a page document: the page's resources (as a resource
// container), its title (localisable through its markup value) and the name
// hash of the focus engine it uses (0: none). It makes the page context
// its view keeps, and takes its layout child's layout as the layout of the
// page's view.
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Elements/ResourceContainerElement.h"

namespace Kiv::UI {

class PageContext;

class ContentPageElement : public ResourceContainerElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the title and the focus engine to the descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // Called by a layout element whose parent is the page, with the page's
    // item. An item that places a node (the view) takes the layout as the
    // node's own, replacing one it had, and the layout element's item
    // members are applied to the node; an item that is a layout gets the
    // layout nested in a new node; any other item refuses it.
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;
    // A new context whose two views are the view; the caller owns it.
    virtual PageContext* createPageContext(ViewController* view) const;

    UIMLProperty<Kiv::Base::WString> mTitle;
    Kiv::Base::HashedString mFocusEngine{0};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ContentPageElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ContentPageElement*>();
} // namespace Kiv::RTTI
