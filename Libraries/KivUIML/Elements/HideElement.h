#pragma once
// Hides its target node.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class HideElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // Clears the node's active flag instead of hiding it.
    bool mDeactivate = false;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::HideElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::HideElement*>();
} // namespace Kiv::RTTI
