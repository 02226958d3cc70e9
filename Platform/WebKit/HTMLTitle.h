#pragma once
// The title of an HTML document: the text of its first title element with
// runs of white space collapsed to one space and trimmed; empty without one.
// Any bytes are accepted (the parser recovers from broken markup and never
// reaches the network).
#include <cstddef>
#include <string>

namespace Kiv::Platform {

std::string readHTMLTitle(const char* bytes, size_t length);

} // namespace Kiv::Platform
