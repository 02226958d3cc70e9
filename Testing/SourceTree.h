#pragma once
// Where this build's checkout and build folder lie. Test programs read their
// goldens and fixtures from the checkout and the packed game data from the
// build folder. The two paths are written into one source generated when the
// build is configured, so that no compile command names the checkout and a
// compiler cache can serve a clone in any other folder.
#include <string>
#include <string_view>

namespace Kiv::Testing {

// The checkout's and the build folder's absolute paths, without a final "/".
const char* sourceRoot();
const char* buildRoot();
// sourceRoot() or buildRoot(), "/" and the relative path.
std::string sourcePath(std::string_view relative);
std::string buildPath(std::string_view relative);

// A text golden in the checkout (relative path): empty when the text equals
// the file, else why not, with the text. With KIV_WRITE_GOLDENS set the text
// is written there first.
std::string matchTextGolden(std::string_view relative, const std::string& text);

// The leak checker's options for programs that drive Mesa's software driver:
// its process-long allocations are suppressed through Testing/lsan-mesa.supp.
// Constant data, readable before any constructor has run.
extern const char kMesaLeakOptions[];

} // namespace Kiv::Testing
