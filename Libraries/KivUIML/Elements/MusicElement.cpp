#include "KivUIML/Elements/MusicElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* MusicElement::getTypeInfo() const { return Kiv::RTTI::typeOf<MusicElement>(); }

} // namespace Kiv::UI
