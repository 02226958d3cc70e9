#include "KivGameplay/Client/Rendering/LightVolumeMeshes.h"

#include <cmath>

namespace Kiv::Gameplay {

namespace {

struct Point {
    float x, y, z;
};

void put(float* out, uint32_t& index, const Point& point)
{
    out[index * 3 + 0] = point.x;
    out[index * 3 + 1] = point.y;
    out[index * 3 + 2] = point.z;
    ++index;
}

void triangle(float* out, uint32_t& index, const Point& a, const Point& b, const Point& c)
{
    put(out, index, a);
    put(out, index, b);
    put(out, index, c);
}

// Two triangles of the quad a b c d, counter-clockwise as given.
void quad(float* out, uint32_t& index, const Point& a, const Point& b, const Point& c, const Point& d)
{
    triangle(out, index, a, b, c);
    triangle(out, index, a, c, d);
}

constexpr float kPi = 3.14159265358979f;

} // namespace

void buildBoxVolume(float (&out)[kBoxVolumeVertices * 3])
{
    uint32_t index = 0;
    // Each face counter-clockwise seen from outside.
    quad(out, index, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1});         // +x
    quad(out, index, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1});     // -x
    quad(out, index, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1});         // +y
    quad(out, index, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1});     // -y
    quad(out, index, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1});         // +z
    quad(out, index, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1});     // -z
}

void buildConeVolume(float (&out)[kConeVolumeVertices * 3])
{
    constexpr float kRadius = 1.1f;
    Point base[8];
    for (uint32_t k = 0; k < 8; ++k) {
        const float angle = float(k) * kPi / 4.0f;
        base[k] = {kRadius * std::cos(angle), kRadius * std::sin(angle), -1.0f};
    }
    // Exact axis corners, so the octagon is symmetric to the last bit.
    base[0] = {kRadius, 0, -1};
    base[2] = {0, kRadius, -1};
    base[4] = {-kRadius, 0, -1};
    base[6] = {0, -kRadius, -1};
    uint32_t index = 0;
    // The cap faces -z: seen from below the corners run clockwise in x-y,
    // so the fan goes backwards.
    for (uint32_t k = 1; k + 1 < 8; ++k)
        triangle(out, index, base[0], base[k + 1], base[k]);
    const Point apex{0, 0, 0};
    for (uint32_t k = 0; k < 8; ++k)
        triangle(out, index, apex, base[k], base[(k + 1) % 8]);
}

void buildSphereVolume(float (&out)[kSphereVolumeVertices * 3])
{
    constexpr float kPole = 1.26f;
    constexpr float kRingZ = 0.563489f;
    constexpr float kRingRadius = 1.126978f;
    Point upper[5];
    Point lower[5];
    for (uint32_t k = 0; k < 5; ++k) {
        const float up = float(k) * 2.0f * kPi / 5.0f;
        const float down = up + kPi / 5.0f;
        upper[k] = {kRingRadius * std::cos(up), kRingRadius * std::sin(up), kRingZ};
        lower[k] = {kRingRadius * std::cos(down), kRingRadius * std::sin(down), -kRingZ};
    }
    const Point top{0, 0, kPole};
    const Point bottom{0, 0, -kPole};
    uint32_t index = 0;
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t n = (k + 1) % 5;
        triangle(out, index, top, upper[k], upper[n]);
        // The band: lower[k] sits between upper[k] and upper[n].
        triangle(out, index, upper[k], lower[k], upper[n]);
        triangle(out, index, upper[n], lower[k], lower[n]);
        triangle(out, index, bottom, lower[n], lower[k]);
    }
}

} // namespace Kiv::Gameplay
