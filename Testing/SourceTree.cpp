#include "Testing/SourceTree.h"

namespace Kiv::Testing {

std::string sourcePath(std::string_view relative)
{
    std::string path(sourceRoot());
    path += '/';
    path += relative;
    return path;
}

std::string buildPath(std::string_view relative)
{
    std::string path(buildRoot());
    path += '/';
    path += relative;
    return path;
}

} // namespace Kiv::Testing
