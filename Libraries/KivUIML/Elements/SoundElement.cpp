#include "KivUIML/Elements/SoundElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareSound(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SoundElement::mSource), "mSource");
}

ElementPointerDescriptor<SoundElement> sSoundPointerType("Kiv::UI::SoundElement*");
ElementDescriptor<SoundElement, BaseElement, ElementFactoryKind::Registered, &declareSound> sSoundType("Kiv::UI::SoundElement");

} // namespace

const Kiv::RTTI::ITypeInfo* SoundElement::getTypeInfo() const { return &sSoundType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundElement>() { return &Kiv::UI::sSoundType; }
template <> const ITypeInfo* typeOf<Kiv::UI::SoundElement*>() { return &Kiv::UI::sSoundPointerType; }
} // namespace Kiv::RTTI
