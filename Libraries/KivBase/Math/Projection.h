#pragma once
// Projection of world points to the viewport and back. Screen coordinates
// have their origin at the top left with y growing downwards.
#include <cstdint>

namespace Kiv::Math {

struct Vector3;
struct Matrix4;

// out = (screen x, screen y, depth). True when the point lies in front of the
// camera (clip w >= 1); otherwise out holds the undivided clip values mapped
// to the viewport and the caller should not place anything there.
bool worldToScreen(Vector3& out, const Vector3& worldPoint, const Matrix4& view,
                   const Matrix4& projection, uint32_t width, uint32_t height);

// The inverse of worldToScreen for a screen point with its depth. False when
// view x projection cannot be inverted or the point maps to infinity
// (an empty viewport included).
bool screenToWorld(Vector3& out, const Vector3& screenPoint, const Matrix4& view,
                   const Matrix4& projection, uint32_t width, uint32_t height);

} // namespace Kiv::Math
