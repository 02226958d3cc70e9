#pragma once
// The result of evaluating a behaviour-tree node.
#include <cstdint>

namespace Kiv::Gameplay {

enum class BehaviorStatus : uint32_t {
    None = 0, // not entered yet (or an update that decided nothing)
    Success = 1,
    Failure = 2,
    Running = 3,
};

} // namespace Kiv::Gameplay
