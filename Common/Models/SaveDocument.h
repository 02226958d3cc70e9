#pragma once
// The values a save record writes and reads besides numbers and texts, and
// the document state behind SaveFile and SaveFileReader.
#include <cstdint>

namespace Kiv::Solvane {

// Vectors saved as JSON arrays of 2, 3 or 4 numbers, in component order.
struct Float2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// The JSON document of a SaveFile with its stack of open scopes, and that of
// a SaveFileReader; defined where the values are handled.
struct SaveWriterDocument;
struct SaveReaderDocument;

} // namespace Kiv::Solvane
