#pragma once
// Particle vertices: what the geometry engine draws from the particles of
// an instance. Each emitter fills one run of the engine's vertex buffer
// (vertexReservation vertices) by its render kind: camera-facing,
// velocity-aligned or fixed-axis quads, octagons and rings as triangle
// lists, points, and ribbons and beams as strips (StripVertices.h).
// Rotations come from 720-entry sine and cosine tables in half-degree
// steps; nothing here allocates or calls a trigonometric function per
// particle.
#include <cstdint>

namespace Kiv::Particles {

struct Emitter;
struct ParticleStore;

struct ParticleVertex {
    float mPosition[3];
    float mColour[4];
    float mU;
    float mV;
};
static_assert(sizeof(ParticleVertex) == 36, "the engine's vertex layout");

// The camera as the engine hands it in: four 16-byte rows in world
// coordinates (the fourth float of each unread).
struct CameraFrame {
    float mRight[4];
    float mUp[4];
    float mForward[4];
    float mPosition[4];
};
static_assert(sizeof(CameraFrame) == 64, "a 64-byte shading record");

constexpr uint32_t kRotationSteps = 720;
// Entry i = sin and cos of i half degrees.
const float* particleSineTable();
const float* particleCosineTable();
// The table index of a rotation in degrees: |radians| modulo 2 pi in 720
// steps, held to [0, 719] and rounded half away from zero; a negative
// rotation takes 719 - i; NaN takes 0.
uint32_t rotationIndex(float degrees);

// The constant shapes (x, y), triangle lists: u, v = (x + 0.5, y + 0.5).
constexpr uint32_t kQuadVertexCount = 6;
constexpr uint32_t kOctagonVertexCount = 18;
constexpr uint32_t kRingVertexCount = 48;
const float (*quadShape())[2];
const float (*octagonShape())[2];
const float (*ringShape())[2];

// What a billboard writer needs of its emitter and camera. right and up
// are the facing's axes (camera or axis-matrix rows); forward is read by
// the velocity-aligned writers. positionMatrix (row-major, row vectors) or
// null takes positions and velocities into the drawing space.
struct BillboardSetup {
    const float* mAnchor;       // 2, in half sizes
    const float* mOffset;       // 2
    float mCameraOffset;        // 0: none
    const float* mCameraPosition;
    const float* mRight;
    const float* mUp;
    const float* mForward;
    float mScale[2];
    const float* mPositionMatrix;
};

// Each writes its shape for the listed particles and answers the output
// after its vertices.
ParticleVertex* writeQuadVertices(ParticleVertex* out, uint32_t count, const uint16_t* list, const ParticleStore& store,
                                  const BillboardSetup& setup);
ParticleVertex* writeOctagonVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                     const ParticleStore& store, const BillboardSetup& setup);
ParticleVertex* writeRingVertices(ParticleVertex* out, uint32_t count, const uint16_t* list, const ParticleStore& store,
                                  const BillboardSetup& setup);
// Up along the particle's velocity, right = up x camera forward.
ParticleVertex* writeVelocityQuadVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                          const ParticleStore& store, const BillboardSetup& setup);
ParticleVertex* writeVelocityOctagonVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                             const ParticleStore& store, const BillboardSetup& setup);
ParticleVertex* writeVelocityRingVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                          const ParticleStore& store, const BillboardSetup& setup);
// Position and colour; u and v are left as they are.
ParticleVertex* writePointVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                   const float (*renderPositions)[3], const float (*colours)[4],
                                   const float* positionMatrix);

// (1 / |a M|, 1 / |b M|), M the upper-left 3x3 of the matrix, a and b rows.
void axisScale(float out[2], const float* matrix, const float* a, const float* b);

// The vertices the engine reserves for the emitter (and its writer
// consumes): 6n for kinds 0 and 1, n for 2 and 3, for a ribbon 0 below two
// particles else 2 (n + 1 with the origin flag), (2s + 4) n - 2 for beams,
// 18n and 48n for octagons and rings, 0 from kind 9 up.
uint32_t vertexReservation(const Emitter& emitter);

} // namespace Kiv::Particles
