#include "KivUIML/Elements/AtlasElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<AtlasElement> sAtlasPointerType("Kiv::UI::AtlasElement*");
ElementDescriptor<AtlasElement, BaseElement> sAtlasType("Kiv::UI::AtlasElement");

} // namespace

const Kiv::RTTI::ITypeInfo* AtlasElement::getTypeInfo() const { return &sAtlasType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasElement>() { return &Kiv::UI::sAtlasType; }
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasElement*>() { return &Kiv::UI::sAtlasPointerType; }
} // namespace Kiv::RTTI
