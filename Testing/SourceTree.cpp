/*
 * Joins relative paths to the two roots and compares a test's text with a stored golden.
 */
#include "Testing/SourceTree.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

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

std::string matchTextGolden(std::string_view relative, const std::string& text)
{
    const std::string path = sourcePath(relative);
    // Being set is enough, even to "0". The temporary stream closes when this statement ends, so
    // the read below sees the whole text.
    if (std::getenv("KIV_WRITE_GOLDENS"))
        std::ofstream(path) << text;
    std::ifstream file(path);
    if (!file.good())
        return "no golden " + path;
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (golden == text)
        return {};
    return path + " differs; the text:\n" + text;
}

} // namespace Kiv::Testing
