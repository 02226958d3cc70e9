#pragma once
// A text known only by its 4-byte name hash: script variables, markup keys,
// targets and methods hold these instead of the text.
#include <cstdint>

namespace Kiv::Base {

struct HashedString {
    uint32_t mHash = 0;

    friend bool operator==(HashedString a, HashedString b) { return a.mHash == b.mHash; }
};

} // namespace Kiv::Base
