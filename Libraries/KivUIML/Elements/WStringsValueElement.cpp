#include "KivUIML/Elements/WStringsValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<WStringsValueElement> sWStringsValuePointerType("Kiv::UI::WStringsValueElement*");
ElementDescriptor<WStringsValueElement, ValueElement> sWStringsValueType("Kiv::UI::WStringsValueElement");

} // namespace

const Kiv::RTTI::ITypeInfo* WStringsValueElement::getTypeInfo() const { return &sWStringsValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement>() { return &Kiv::UI::sWStringsValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement*>() { return &Kiv::UI::sWStringsValuePointerType; }
} // namespace Kiv::RTTI
