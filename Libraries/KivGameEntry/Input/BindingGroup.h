#pragma once
// The bindings that share one binding id, and the callbacks they fire.
#include "KivGameEntry/Input/Binding.h"
#include "KivGameEntry/Input/InputTypes.h"

#include <vector>

namespace Kiv::Input {

struct BindingGroup {
    std::vector<Binding> mBindings;
    std::vector<Callback> mCallbacks;
};

} // namespace Kiv::Input
