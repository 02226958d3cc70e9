#include "KivUIML/Elements/SoundBankElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareSoundBank(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SoundBankElement::mPath), "mPath");
    d->addProperty<bool>(elementMemberOffset(&SoundBankElement::mAsync), "mAsync");
}

ElementPointerDescriptor<SoundBankElement> sSoundBankPointerType("Kiv::UI::SoundBankElement*");
ElementDescriptor<SoundBankElement, LayoutItemElement, ElementFactoryKind::Registered, &declareSoundBank> sSoundBankType("Kiv::UI::SoundBankElement");

} // namespace

const Kiv::RTTI::ITypeInfo* SoundBankElement::getTypeInfo() const { return &sSoundBankType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundBankElement>() { return &Kiv::UI::sSoundBankType; }
template <> const ITypeInfo* typeOf<Kiv::UI::SoundBankElement*>() { return &Kiv::UI::sSoundBankPointerType; }
} // namespace Kiv::RTTI
