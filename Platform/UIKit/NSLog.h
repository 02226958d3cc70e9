#pragma once
// The platform's console log: the formatted text and a newline on standard
// error.
namespace Kiv::Platform {

void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Kiv::Platform
