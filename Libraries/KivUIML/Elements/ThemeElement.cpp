#include "KivUIML/Elements/ThemeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ThemeElement> sThemePointerType("Kiv::UI::ThemeElement*");
ElementDescriptor<ThemeElement, ResourceElement> sThemeType("Kiv::UI::ThemeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ThemeElement::getTypeInfo() const { return &sThemeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ThemeElement>() { return &Kiv::UI::sThemeType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ThemeElement*>() { return &Kiv::UI::sThemePointerType; }
} // namespace Kiv::RTTI
