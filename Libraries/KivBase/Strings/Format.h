#pragma once
// printf-style builders for caller buffers and Strings.
#include "KivBase/Strings/String.h"

#include <cstdarg>
#include <cstdint>

namespace Kiv::Base {

// Unbounded printf into `buffer`; returns the printf length. Only for internal
// text whose length the caller controls (fixed formats with bounded
// arguments): never pass outside input as the format or as a %s argument.
// Everything else uses strFormatN.
int strFormat(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Bounded printf. -1 when the buffer is null or the size 0 (nothing written)
// or when the format is null (buffer set to the empty text); otherwise the
// buffer is always terminated and the result is the length the whole text
// would have.
int strFormatN(char* buffer, uint32_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int strFormatV(char* buffer, uint32_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

// The C library's vsnprintf/snprintf with no checks of their own.
int strFormatNRaw(char* buffer, uint32_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int strFormatVRaw(char* buffer, uint32_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

// Clears `out`, then appends the formatted text (of any length).
void formatString(String& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends the formatted text (of any length) to `out`.
void appendFormat(String& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Kiv::Base
