#include "KivUIML/Elements/FloatValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<FloatValueElement> sFloatValuePointerType("Kiv::UI::FloatValueElement*");
void declareFloat(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<float>(elementMemberOffset(&FloatValueElement::mValue), "mValue");
}

ElementDescriptor<FloatValueElement, ValueElement, ElementFactoryKind::Registered, &declareFloat>
    sFloatValueType("Kiv::UI::FloatValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* FloatValueElement::getTypeInfo() const { return &sFloatValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::FloatValueElement>() { return &Kiv::UI::sFloatValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::FloatValueElement*>() { return &Kiv::UI::sFloatValuePointerType; }
} // namespace Kiv::RTTI
