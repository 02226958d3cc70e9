#include "KivUIML/Elements/MusicElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareMusic(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&MusicElement::mKey), "mKey");
}

ElementPointerDescriptor<MusicElement> sMusicPointerType("Kiv::UI::MusicElement*");
ElementDescriptor<MusicElement, BaseElement, ElementFactoryKind::Registered, &declareMusic> sMusicType("Kiv::UI::MusicElement");

} // namespace

const Kiv::RTTI::ITypeInfo* MusicElement::getTypeInfo() const { return &sMusicType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::MusicElement>() { return &Kiv::UI::sMusicType; }
template <> const ITypeInfo* typeOf<Kiv::UI::MusicElement*>() { return &Kiv::UI::sMusicPointerType; }
} // namespace Kiv::RTTI
