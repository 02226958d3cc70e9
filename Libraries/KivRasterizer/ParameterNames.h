#pragma once
// The process-wide table of material parameter names, kept as FNV-1a hashes.
// A material keeps a parameter's index in one byte, so the table holds at
// most kMaxParameterNames entries. Thread-safe.
#include <cstdint>

namespace Kiv::Rasterizer {

constexpr uint32_t kMaxParameterNames = 255;
// Answered for a new name when the table is full; never a valid index.
constexpr uint32_t kInvalidParameterIndex = 255;

// The index of the name's hash (a null or empty name hashes to 0), appending
// it when new (the first name gets 0). A new name that does not fit answers
// kInvalidParameterIndex and logs a Warning naming it.
uint32_t registerParameterName(const char* name);
uint32_t getParameterNameCount();
// Forgets every name (renderer shutdown).
void clearParameterNames();

} // namespace Kiv::Rasterizer
