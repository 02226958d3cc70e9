#pragma once
// An ordered list of listeners with no duplicates, called over a copy: the
// engine's delegate list.
#include "KivGameEntry/Input/InputTypes.h"

namespace Kiv::Input {

using CallbackList = Kiv::Base::DelegateList;

} // namespace Kiv::Input
