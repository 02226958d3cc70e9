#pragma once
// Shows the node and registers its focus engine, if it has one.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class ShowElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ShowElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ShowElement*>();
} // namespace Kiv::RTTI
