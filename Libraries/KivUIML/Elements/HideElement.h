#pragma once
// Hides the node and unregisters its focus engine; with mDeactivate it only
// clears the node's active flag and leaves it visible.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class HideElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;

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
