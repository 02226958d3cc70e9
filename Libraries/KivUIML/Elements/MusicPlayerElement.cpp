#include "KivUIML/Elements/MusicPlayerElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* MusicPlayerElement::getTypeInfo() const { return Kiv::RTTI::typeOf<MusicPlayerElement>(); }

} // namespace Kiv::UI
