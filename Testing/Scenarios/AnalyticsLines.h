#pragma once
// A cached analytics record (its JSON text) as trace lines: its name, then
// the members of its data after the four every record carries (ids and
// times), in record order, four a line. Test support only.
#include <string>
#include <vector>

namespace Kiv::Testing {

std::vector<std::string> analyticsLines(const std::string& text);

} // namespace Kiv::Testing
