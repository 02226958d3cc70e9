#pragma once
// An attribute a layout passes to an embedded view.
#include "KivBase/Hash/HashedString.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class AttributeElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The name a value is pushed under from outside; the view keeps the
    // root's attributes by it.
    Kiv::Base::HashedString mName;
    // The name hash of the view's item the value goes to, and of the member
    // or method of that item's element that takes it.
    Kiv::Base::HashedString mItem;
    Kiv::Base::HashedString mMethod;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeElement>();
} // namespace Kiv::RTTI
