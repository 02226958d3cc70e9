/*
 * Hashes an event name, keeps the low 24 bits and adds 128; a null name hashes as zero bytes.
 */
#include "KivComposite/Events/EventId.h"

#include "KivBase/Hash/Lookup2.h"

#include <cstring>

namespace Kiv::Composite {

uint32_t eventIdFromName(const char* name)
{
    const uint32_t length = name ? uint32_t(std::strlen(name)) : 0;
    return (Kiv::Base::hashLookup2(name, length, Kiv::Base::kLookup2TypeSeed) & 0xFFFFFFu) + 128u;
}

} // namespace Kiv::Composite
