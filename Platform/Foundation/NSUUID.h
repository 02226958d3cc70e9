#pragma once
// Universally unique identifiers as Foundation makes them: 122 random bits
// in the version 4 layout, written as upper-case hexadecimal in the groups
// 8-4-4-4-12. Any thread.
#include <string>

namespace Kiv::Platform::NSUUID {

// A fresh identifier's text, e.g. "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string uuidString();

} // namespace Kiv::Platform::NSUUID
