#include "Testing/SourceTree.h"

namespace Kiv::Testing {

namespace {

std::string joined(const char* root, std::string_view relative)
{
    std::string path(root);
    path += '/';
    path += relative;
    return path;
}

} // namespace

std::string sourcePath(std::string_view relative) { return joined(sourceRoot(), relative); }

std::string buildPath(std::string_view relative) { return joined(buildRoot(), relative); }

} // namespace Kiv::Testing
