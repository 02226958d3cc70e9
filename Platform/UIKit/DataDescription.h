#pragma once
// The description of a block of bytes as the platform's data object prints
// it ("%@"): lower-case hexadecimal in groups of four bytes between angle
// brackets, e.g. "<0a1b2c3d 4e5f>". Used for push device tokens.
#include <cstddef>
#include <string>

namespace Kiv::Platform {

std::string describeData(const void* bytes, size_t length);

} // namespace Kiv::Platform
