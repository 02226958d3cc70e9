#pragma once
// Writes one quad as the triangles (top-left, bottom-left, top-right) and
// (bottom-left, bottom-right, top-right), all six with the same colour and
// depth. Texture coordinates: (uA, vA) at the top left, (uB, vB) at the
// bottom right; bottom-left (uA, vB) and top-right (uB, vA), or with
// rotated (an atlas image stored turned) (uB, vA) and (uA, vB). A writer
// without room for six more vertices drops the quad.
#include "KivComposite/Render/VertexWriter.h"

#include <cstdint>

namespace Kiv::Composite {

// The composite pass blends premultiplied colour: a vertex colour given
// straight (rgba bytes in memory order) with its red, green and blue scaled
// by its alpha, rounded.
constexpr uint32_t premultipliedRgba(uint32_t rgba)
{
    const uint32_t alpha = rgba >> 24;
    uint32_t out = alpha << 24;
    for (uint32_t shift = 0; shift < 24; shift += 8)
        out |= (((rgba >> shift) & 0xffu) * alpha + 127u) / 255u << shift;
    return out;
}

// rgba: the bytes red, green, blue, alpha in memory order.
void emitQuad(VertexWriter& writer, uint32_t rgba, bool rotated, float x0, float y0, float x1, float y1, float z,
              float uA, float vA, float uB, float vB);

} // namespace Kiv::Composite
