#include "KivUIML/Elements/SoundBankElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<SoundBankElement> sSoundBankPointerType("Kiv::UI::SoundBankElement*");
ElementDescriptor<SoundBankElement, LayoutItemElement> sSoundBankType("Kiv::UI::SoundBankElement");

} // namespace

const Kiv::RTTI::ITypeInfo* SoundBankElement::getTypeInfo() const { return &sSoundBankType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundBankElement>() { return &Kiv::UI::sSoundBankType; }
template <> const ITypeInfo* typeOf<Kiv::UI::SoundBankElement*>() { return &Kiv::UI::sSoundBankPointerType; }
} // namespace Kiv::RTTI
