#include "KivUIML/Elements/SoundBankElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* SoundBankElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SoundBankElement>(); }

} // namespace Kiv::UI

