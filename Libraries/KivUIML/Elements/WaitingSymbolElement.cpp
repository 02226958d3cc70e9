#include "KivUIML/Elements/WaitingSymbolElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<WaitingSymbolElement> sWaitingSymbolPointerType("Kiv::UI::WaitingSymbolElement*");
ElementDescriptor<WaitingSymbolElement, LayoutNodeElement> sWaitingSymbolType("Kiv::UI::WaitingSymbolElement");

} // namespace

const Kiv::RTTI::ITypeInfo* WaitingSymbolElement::getTypeInfo() const { return &sWaitingSymbolType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WaitingSymbolElement>() { return &Kiv::UI::sWaitingSymbolType; }
template <> const ITypeInfo* typeOf<Kiv::UI::WaitingSymbolElement*>() { return &Kiv::UI::sWaitingSymbolPointerType; }
} // namespace Kiv::RTTI
