#pragma once
// The property holder of the game's markup element members.
#include "KivUIML/Core/BaseProperty.h"

namespace Kiv::Solvane {

template <class T>
using MarkupProperty = Kiv::UI::UIMLProperty<T>;

} // namespace Kiv::Solvane
