#include "KivUIML/Elements/SoundBankElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* SoundBankElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SoundBankElement>(); }

} // namespace Kiv::UI
