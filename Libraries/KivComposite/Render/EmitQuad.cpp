/*
 * Builds four corner vertices from two opposite ones and writes them as two triangles at the
 * writer's position.
 */
#include "KivComposite/Render/EmitQuad.h"

#include <cstring>

namespace Kiv::Composite {

void emitQuad(VertexWriter& writer, uint32_t rgba, bool rotated, float x0, float y0, float x1, float y1, float z,
              float uA, float vA, float uB, float vB)
{
    if (!writer.hasRoomForQuad())
        return;
    uint8_t colour[4];
    // Copying bytes keeps the colour in memory order whatever the machine's endianness.
    std::memcpy(colour, &rgba, sizeof colour);
    const auto vertex = [&](float x, float y, float u, float v) {
        return CompositeVertex{x, y, z, colour[0], colour[1], colour[2], colour[3], u, v};
    };
    const CompositeVertex topLeft = vertex(x0, y0, uA, vA);
    const CompositeVertex bottomRight = vertex(x1, y1, uB, vB);
    // Turning swaps the texture coordinates of these two corners only; the positions and the other
    // two corners stay the same.
    const CompositeVertex bottomLeft = rotated ? vertex(x0, y1, uB, vA) : vertex(x0, y1, uA, vB);
    const CompositeVertex topRight = rotated ? vertex(x1, y0, uA, vB) : vertex(x1, y0, uB, vA);
    CompositeVertex* out = writer.mpNext;
    out[0] = topLeft;
    out[1] = bottomLeft;
    out[2] = topRight;
    out[3] = bottomLeft;
    out[4] = bottomRight;
    out[5] = topRight;
    // Pointer and count advance together, so the next quad starts right after this one.
    writer.mpNext += kQuadVertices;
    writer.mWritten += kQuadVertices;
}

} // namespace Kiv::Composite
