#pragma once
// The pool the frame thread opens around each frame. This platform has no
// autoreleased objects, so there is nothing to collect.

namespace Kiv::Base {

class AutoreleasePool {
public:
    // Stores the new pool in `out`: always null here, and releasing a null
    // pool is a no-op.
    static void create(AutoreleasePool** out)
    {
        if (out)
            *out = nullptr;
    }
};

} // namespace Kiv::Base
