#pragma once
// The text of a test effect source under Testing/Effects; empty when missing.
#include "Testing/SourceTree.h"

#include <fstream>
#include <sstream>
#include <string>

namespace Kiv::Testing {

inline std::string effectSource(const char* file)
{
    std::ifstream in(sourcePath(std::string("Testing/Effects/") + file), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace Kiv::Testing
