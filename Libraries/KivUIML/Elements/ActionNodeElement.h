#pragma once
// A node that wraps one content child and plays actions on it.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class ActionNodeElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ActionNodeElement>();
} // namespace Kiv::RTTI
