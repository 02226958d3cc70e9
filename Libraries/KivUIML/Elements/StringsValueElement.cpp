#include "KivUIML/Elements/StringsValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<StringsValueElement> sStringsValuePointerType("Kiv::UI::StringsValueElement*");
ElementDescriptor<StringsValueElement, ValueElement> sStringsValueType("Kiv::UI::StringsValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StringsValueElement::getTypeInfo() const { return &sStringsValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement>() { return &Kiv::UI::sStringsValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement*>() { return &Kiv::UI::sStringsValuePointerType; }
} // namespace Kiv::RTTI
