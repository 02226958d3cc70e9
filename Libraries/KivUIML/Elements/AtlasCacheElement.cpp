#include "KivUIML/Elements/AtlasCacheElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<AtlasCacheElement> sAtlasCachePointerType("Kiv::UI::AtlasCacheElement*");
ElementDescriptor<AtlasCacheElement, LayoutItemElement> sAtlasCacheType("Kiv::UI::AtlasCacheElement");

} // namespace

const Kiv::RTTI::ITypeInfo* AtlasCacheElement::getTypeInfo() const { return &sAtlasCacheType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasCacheElement>() { return &Kiv::UI::sAtlasCacheType; }
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasCacheElement*>() { return &Kiv::UI::sAtlasCachePointerType; }
} // namespace Kiv::RTTI
