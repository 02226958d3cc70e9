#include "KivUIML/Elements/ListElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ListElement> sListPointerType("Kiv::UI::ListElement*");
ElementDescriptor<ListElement, ImageElement> sListType("Kiv::UI::ListElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ListElement::getTypeInfo() const { return &sListType; }

const char* ListElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"ENABLED", "DISABLED"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ListElement>() { return &Kiv::UI::sListType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ListElement*>() { return &Kiv::UI::sListPointerType; }
} // namespace Kiv::RTTI
