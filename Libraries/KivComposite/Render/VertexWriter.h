#pragma once
// The composite vertex and the writer drawables append their quads with.
// Positions are screen pixels; the colour is four bytes read as normalised.
#include <cstdint>

namespace Kiv::Composite {

struct CompositeVertex {
    float mX, mY, mZ;
    uint8_t mRed, mGreen, mBlue, mAlpha;
    float mU, mV;
};
static_assert(sizeof(CompositeVertex) == 24);

// Vertices in a quad (two triangles).
constexpr uint32_t kQuadVertices = 6;

struct VertexWriter {
    CompositeVertex* mpNext = nullptr;
    uint32_t mWritten = 0;
    uint32_t mCapacity = 0;

    // Room for one more quad.
    bool hasRoomForQuad() const { return mpNext && mWritten + kQuadVertices <= mCapacity; }
};

} // namespace Kiv::Composite
