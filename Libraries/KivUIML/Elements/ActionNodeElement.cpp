#include "KivUIML/Elements/ActionNodeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementDescriptor<ActionNodeElement, LayoutNodeElement> sActionNodeType("Kiv::UI::ActionNodeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ActionNodeElement::getTypeInfo() const { return &sActionNodeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ActionNodeElement>() { return &Kiv::UI::sActionNodeType; }
} // namespace Kiv::RTTI
