/*
 * Gives newly spawned particles a start position and a direction, spread over a cone, box, ring or
 * rectangle. Each spawn builds one frame from the shape transform and the optional emit matrix,
 * then works through the particle list in short runs. For each run the shape kernels fill stack
 * arrays with per-particle parameters, random fractions pick a point within the shape, and place
 * writes the result to the store. The velocity written is the bare direction after the frame, with
 * no speed applied here.
 */
#include "KivParticles/SpawnShapes.h"

#include "KivBase/Math/Matrix4.h"
#include "KivParticles/ParticleStore.h"

#include <cmath>
#include <cstring>

namespace Kiv::Particles {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Bounds the stack scratch. The ring is the largest user, with four arrays of 256 floats and one
// of 768, which is 7168 bytes.
constexpr uint32_t kRun = 256;

// The spawn frame: the shape transform, times the emit matrix when given.
struct Frame {
    // Rows of four floats: the three axes, then the translation at element 12. The fourth float of
    // each row is not read here.
    float m[16];
    const float* x() const { return m; }
    const float* y() const { return m + 4; }
    const float* z() const { return m + 8; }
    const float* t() const { return m + 12; }
};

Frame spawnFrame(Spawner& spawner, const ParameterBlock* block, const float* emitMatrix, float systemTime,
                 float emitterTime)
{
    // Runs once per spawn call and before the transform is read below, so particles spawned
    // together share one frame.
    if (spawner.hasTransformKernel())
        spawner.updateTransform(block, systemTime, emitterTime);
    Frame frame;
    // Without an emit matrix the particles are placed in the space of the shape transform alone.
    if (emitMatrix) {
        Kiv::Math::Matrix4 product;
        Kiv::Math::Matrix4 local, world;
        std::memcpy(local.m, spawner.mShapeTransform, sizeof local.m);
        std::memcpy(world.m, emitMatrix, sizeof world.m);
        Kiv::Math::Matrix4::multiply(product, local, world);
        std::memcpy(frame.m, product.m, sizeof frame.m);
    } else {
        std::memcpy(frame.m, spawner.mShapeTransform, sizeof frame.m);
    }
    return frame;
}

// One value per particle from a shape kernel (an answer of 1 is spread to
// every particle).
template <uint32_t N>
void shapeValues(ParticleKernel kernel, uint32_t count, const uint16_t* indices, ParticleStore& store,
                 const ParameterBlock* block, const EmitterContext* context, float systemTime, float emitterTime,
                 float* out)
{
    if (!kernel) { // never: construction installs a fill for every slot the shape reads
        std::memset(out, 0, count * N * sizeof(float));
        return;
    }
    // Values are packed N floats per particle, so with N = 3 particle i starts at out + 3 * i.
    // Entry 0 is already in place, so spreading starts at 1 and a run of one particle copies
    // nothing.
    if (kernel(count, out, indices, &store, block, context, systemTime, emitterTime, 0.0f) == 1)
        for (uint32_t i = 1; i < count; ++i)
            std::memcpy(out + i * N, out, N * sizeof(float));
}

// a x X + b x Y + c x Z
void combine(const Frame& frame, float a, float b, float c, float* out)
{
    // Leaves out the translation, which makes it fit for directions as well as offsets; place adds
    // the translation to positions.
    for (int k = 0; k < 3; ++k)
        out[k] = frame.x()[k] * a + frame.y()[k] * b + frame.z()[k] * c;
}

// The direction normalised only when it is long enough to be.
void normaliseDirection(float* w)
{
    const float squared = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    // The limit is on the squared length, so directions shorter than 0.01 pass through unchanged.
    // A zero direction stays zero and gives a particle that does not move, instead of a division
    // by zero.
    if (squared < 1e-4f)
        return;
    const float length = std::sqrt(squared);
    if (length < 1.1920929e-7f)
        return;
    for (int k = 0; k < 3; ++k)
        w[k] /= length;
}

// Replaces position and velocity of the slot outright. The direction keeps any scale the frame's
// axes have.
void place(ParticleStore& store, uint16_t index, const Frame& frame, const float* offset, const float* direction)
{
    for (int k = 0; k < 3; ++k) {
        store.mPosition[index][k] = frame.t()[k] + offset[k];
        store.mVelocity[index][k] = direction[k];
    }
}

// Runs `body` over the particles in runs of at most 256 (the scratch of the
// shape kernels lives on the stack).
template <typename Body>
void inRuns(uint32_t count, const uint16_t* indices, Body body)
{
    // A count of 600 gives runs of 256, 256 and 88; a count of 0 never calls the body. The list
    // pointer advances with the runs, so the body indexes both list and scratch from 0.
    for (uint32_t done = 0; done < count; done += kRun)
        body(count - done < kRun ? count - done : kRun, indices + done);
}

} // namespace

ConeSpawner::ConeSpawner()
{
    initBase();
    initSphericalCap();
}

// Picks a direction within a cap around the frame's y axis and puts the particle at the given
// radius along it.
void ConeSpawner::spawn(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
                        const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime)
{
    const Frame frame = spawnFrame(*this, block, emitMatrix, systemTime, emitterTime);
    inRuns(count, indices, [&](uint32_t run, const uint16_t* list) {
        alignas(16) float spread[kRun], radius[kRun];
        shapeValues<1>(mShapeKernels[0], run, list, store, block, context, systemTime, emitterTime, spread);
        shapeValues<1>(mShapeKernels[1], run, list, store, block, context, systemTime, emitterTime, radius);
        for (uint32_t i = 0; i < run; ++i) {
            const float phi = 2.0f * kPi * drawFraction();
            const float r2 = drawFraction();
            // Spread 180 covers half the sphere and 360 all of it. With 90 the cosine runs from -1
            // to -0.5, so directions lie up to 60 degrees off the axis. Drawing the cosine evenly,
            // not the angle, spreads particles evenly over the cap's area instead of crowding them
            // at its pole.
            const float cosine = r2 * spread[i] / 180.0f - 1.0f; // held: a spread above 360 would leave the range
            const float theta = std::acos(cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine));
            // The minus sign turns the cap towards positive y: a cosine of -1 gives the direction
            // (0, 1, 0).
            const float d[3] = {std::cos(phi) * std::sin(theta), -std::cos(theta), std::sin(phi) * std::sin(theta)};
            float direction[3], offset[3];
            combine(frame, d[0], d[1], d[2], direction);
            // The direction has already been through the frame, so the offset needs no second
            // transform. A radius of 0 starts every particle at the frame's origin.
            for (int k = 0; k < 3; ++k)
                offset[k] = direction[k] * radius[i];
            place(store, list[i], frame, offset, direction);
        }
    });
}

BoxSpawner::BoxSpawner()
{
    initBase();
    // Slot 0 is the box size and slot 1 the direction, three floats each, matching the reads in
    // spawn.
    mShapeKernels[0] = defaultKernel(DefaultKernel::Ones3);
    mShapeKernels[1] = defaultKernel(DefaultKernel::Up);
}

void BoxSpawner::spawn(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
                       const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime)
{
    const Frame frame = spawnFrame(*this, block, emitMatrix, systemTime, emitterTime);
    inRuns(count, indices, [&](uint32_t run, const uint16_t* list) {
        alignas(16) float size[kRun * 3], towards[kRun * 3];
        shapeValues<3>(mShapeKernels[0], run, list, store, block, context, systemTime, emitterTime, size);
        shapeValues<3>(mShapeKernels[1], run, list, store, block, context, systemTime, emitterTime, towards);
        for (uint32_t i = 0; i < run; ++i) {
            const float* s = size + 3 * i;
            // Subtracting a half centres the box on the frame's origin: a size of 4 gives offsets
            // from -2 to 2.
            const float a = s[0] * (drawFraction() - 0.5f);
            const float b = s[1] * (drawFraction() - 0.5f);
            const float c = s[2] * (drawFraction() - 0.5f);
            float w[3] = {towards[3 * i], towards[3 * i + 1], towards[3 * i + 2]};
            normaliseDirection(w);
            float offset[3], direction[3];
            combine(frame, a, b, c, offset);
            combine(frame, w[0], w[1], w[2], direction);
            place(store, list[i], frame, offset, direction);
        }
    });
}

RingSpawner::RingSpawner()
{
    initBase();
    // The slots are, in order, arc in degrees, outer radius, thickness, height and direction;
    // spawn reads them by these numbers.
    mShapeKernels[0] = defaultKernel(DefaultKernel::FortyFive);
    mShapeKernels[1] = defaultKernel(DefaultKernel::Zero);
    mShapeKernels[2] = defaultKernel(DefaultKernel::Zero);
    mShapeKernels[3] = defaultKernel(DefaultKernel::Zero);
    mShapeKernels[4] = defaultKernel(DefaultKernel::Up);
}

void RingSpawner::spawn(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
                        const EmitterContext* context, const float* emitMatrix, float systemTime, float emitterTime)
{
    const Frame frame = spawnFrame(*this, block, emitMatrix, systemTime, emitterTime);
    inRuns(count, indices, [&](uint32_t run, const uint16_t* list) {
        alignas(16) float arc[kRun], outer[kRun], thickness[kRun], height[kRun], towards[kRun * 3];
        shapeValues<1>(mShapeKernels[0], run, list, store, block, context, systemTime, emitterTime, arc);
        shapeValues<1>(mShapeKernels[1], run, list, store, block, context, systemTime, emitterTime, outer);
        shapeValues<1>(mShapeKernels[2], run, list, store, block, context, systemTime, emitterTime, thickness);
        shapeValues<1>(mShapeKernels[3], run, list, store, block, context, systemTime, emitterTime, height);
        // The direction array is filled only when this holds, so the loop must test the same value
        // before reading it.
        const bool directed = mShapeFlag && mShapeKernels[4];
        if (directed)
            shapeValues<3>(mShapeKernels[4], run, list, store, block, context, systemTime, emitterTime, towards);
        for (uint32_t i = 0; i < run; ++i) {
            // Three fractions are drawn for each particle whether or not the ring is directed, so
            // switching that does not change how many are used.
            const float r1 = drawFraction();
            const float r2 = drawFraction();
            const float r3 = drawFraction();
            // A negative radius counts as 0, and a thickness larger than the radius brings the
            // inner edge to 0, which makes the ring a full disc.
            const float big = std::fmax(outer[i], 0.0f);
            const float inner = std::fmax(big - thickness[i], 0.0f);
            const float alpha = arc[i] * (kPi / 180.0f) * r3;
            // Interpolates the squared radii so that equal areas get equal shares. From 1 to 3, a
            // fraction of 0.5 gives the square root of 5, about 2.24, and not the midpoint 2.
            const float rho = std::sqrt(inner * inner + r1 * (big * big - inner * inner));
            // Height rises from the ring's plane along the frame's y axis; it is not centred as
            // the box is.
            const float y = height[i] * r2;
            const float c = std::cos(alpha), s = std::sin(alpha);
            float offset[3], direction[3];
            combine(frame, rho * c, y, rho * s, offset);
            if (directed) {
                float w[3] = {towards[3 * i], towards[3 * i + 1], towards[3 * i + 2]};
                normaliseDirection(w);
                combine(frame, w[0], w[1], w[2], direction);
            } else {
                // An undirected ring sends particles straight outwards from its axis, with no part
                // along y whatever their height.
                combine(frame, c, 0.0f, s, direction);
            }
            place(store, list[i], frame, offset, direction);
        }
    });
}

RectangleSpawner::RectangleSpawner()
{
    initBase();
    // Slot 0 gives two sizes per particle and slot 1 a direction of three floats.
    mShapeKernels[0] = defaultKernel(DefaultKernel::Ones2);
    mShapeKernels[1] = defaultKernel(DefaultKernel::Up);
}

void RectangleSpawner::spawn(ParticleStore& store, uint32_t count, const uint16_t* indices, const ParameterBlock* block,
                             const EmitterContext* context, const float* emitMatrix, float systemTime,
                             float emitterTime)
{
    const Frame frame = spawnFrame(*this, block, emitMatrix, systemTime, emitterTime);
    inRuns(count, indices, [&](uint32_t run, const uint16_t* list) {
        alignas(16) float size[kRun * 2], towards[kRun * 3];
        shapeValues<2>(mShapeKernels[0], run, list, store, block, context, systemTime, emitterTime, size);
        shapeValues<3>(mShapeKernels[1], run, list, store, block, context, systemTime, emitterTime, towards);
        for (uint32_t i = 0; i < run; ++i) {
            const float a = size[2 * i] * (drawFraction() - 0.5f);
            const float b = size[2 * i + 1] * (drawFraction() - 0.5f);
            float w[3] = {towards[3 * i], towards[3 * i + 1], towards[3 * i + 2]};
            normaliseDirection(w);
            float offset[3], direction[3];
            // The rectangle lies in the frame's x and z plane, so the second size runs along z and
            // y stays 0.
            combine(frame, a, 0.0f, b, offset);
            combine(frame, w[0], w[1], w[2], direction);
            place(store, list[i], frame, offset, direction);
        }
    });
}

} // namespace Kiv::Particles
