#pragma once
// printf-style formatting into a caller's 256-byte buffer: the text is cut
// to fit and always terminated. Answers the length the whole text would
// have, -1 for a null format (the buffer then empty).
#include <cstdint>

namespace Kiv::Solvane {

constexpr uint32_t kShortTextSize = 256;

int formatShort(char (&buffer)[kShortTextSize], const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Kiv::Solvane
