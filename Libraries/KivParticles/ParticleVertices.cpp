/*
 * Turns the live particles of an instance into billboard, point and strip vertices in a buffer the
 * caller supplies. EffectInstance::writeVertices walks the emitter list, picks world or instance
 * space for each, builds a BillboardSetup and calls the writer for the emitter's kind and facing.
 * Two templates work out a position and a pair of axes per particle and leave the corners to
 * writeShape. The writers return the advanced output pointer, so each run starts where the last
 * one ended and has to agree with vertexReservation. The rotation tables are filled once during
 * static initialisation and only read afterwards.
 */
#include "KivParticles/ParticleVertices.h"

#include "KivBase/Math/Matrix4.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/Emitter.h"
#include "KivParticles/ParticleStore.h"
#include "KivParticles/StripVertices.h"

#include <cmath>
#include <cstring>

namespace Kiv::Particles {

namespace {

constexpr float kQuad[kQuadVertexCount][2] = {{0.5f, -0.5f}, {0.5f, 0.5f},   {-0.5f, 0.5f},
                                              {-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};

// Six triangles over the square with its corners cut off. Each cut removes a 0.29 by 0.29 half
// square, so the shape covers about 83% of the quad's area for three times its vertices.
constexpr float kOctagon[kOctagonVertexCount][2] = {
    {-0.21f, -0.5f}, {0.5f, -0.21f}, {0.21f, -0.5f}, {-0.5f, -0.21f}, {0.5f, -0.21f}, {-0.21f, -0.5f},
    {-0.5f, 0.21f},  {0.21f, 0.5f},  {0.5f, 0.21f},  {-0.21f, 0.5f},  {0.21f, 0.5f},  {-0.5f, 0.21f},
    {-0.5f, -0.21f}, {0.5f, 0.21f},  {0.5f, -0.21f}, {-0.5f, 0.21f},  {0.5f, 0.21f},  {-0.5f, -0.21f}};

// Sixteen triangles, two for each of the eight sides, between an outer octagon (0.5, 0.21) and an
// inner one (0.33, 0.14). The middle is left open, so no pixels are filled there.
constexpr float kRing[kRingVertexCount][2] = {
    {0.21f, 0.5f},    {-0.14f, 0.33f},  {0.14f, 0.33f},   {-0.5f, 0.21f},   {-0.33f, 0.14f},  {-0.21f, 0.5f},
    {-0.21f, 0.5f},   {-0.33f, 0.14f},  {-0.14f, 0.33f},  {0.5f, -0.21f},   {0.33f, 0.14f},   {0.33f, -0.14f},
    {-0.21f, -0.5f},  {0.14f, -0.33f},  {-0.14f, -0.33f}, {0.5f, 0.21f},    {0.33f, 0.14f},   {0.5f, -0.21f},
    {0.21f, 0.5f},    {0.14f, 0.33f},   {0.5f, 0.21f},    {0.5f, 0.21f},    {0.14f, 0.33f},   {0.33f, 0.14f},
    {-0.5f, -0.21f},  {-0.33f, -0.14f}, {-0.5f, 0.21f},   {-0.5f, 0.21f},   {-0.33f, -0.14f}, {-0.33f, 0.14f},
    {0.21f, -0.5f},   {0.14f, -0.33f},  {-0.21f, -0.5f},  {-0.21f, -0.5f},  {-0.14f, -0.33f}, {-0.5f, -0.21f},
    {-0.5f, -0.21f},  {-0.14f, -0.33f}, {-0.33f, -0.14f}, {0.5f, -0.21f},   {0.33f, -0.14f},  {0.21f, -0.5f},
    {0.21f, -0.5f},   {0.33f, -0.14f},  {0.14f, -0.33f},  {-0.21f, 0.5f},   {-0.14f, 0.33f},  {0.21f, 0.5f}};

// Entry i holds the sine and cosine of i / 2 degrees, so entry 180 is 90 degrees and entry 719 is
// 359.5.
struct RotationTables {
    RotationTables()
    {
        for (uint32_t i = 0; i < kRotationSteps; ++i) {
            // The angle is worked out in double and only the result is rounded to float, so the
            // error does not build up along the table.
            const double radians = double(i) * 0.5 * 3.14159265358979323846 / 180.0;
            mSine[i] = float(std::sin(radians));
            mCosine[i] = float(std::cos(radians));
        }
    }
    float mSine[kRotationSteps];
    float mCosine[kRotationSteps];
};
// Filled by a constructor at start-up, so static initialisers in other translation units must not
// count on the tables being ready.
const RotationTables gTables;

// Row vector times matrix, with the translation in elements 12 to 14 and no divide by w.
void transformPoint(const float* m, const float* p, float* out)
{
    // Read before anything is written, so out may be the same array as p.
    const float x = p[0], y = p[1], z = p[2];
    out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

// As transformPoint without the translation, for velocities, axes and tangents. Lengths change
// with the matrix's scale, so callers that need unit vectors normalise afterwards.
void transformVector(const float* m, const float* v, float* out)
{
    const float x = v[0], y = v[1], z = v[2];
    out[0] = x * m[0] + y * m[4] + z * m[8];
    out[1] = x * m[1] + y * m[5] + z * m[9];
    out[2] = x * m[2] + y * m[6] + z * m[10];
}

float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Multiplies bare float arrays through Matrix4. The result is built in a local and copied out
// last, so out may be the same array as a or b.
void multiply(float* out, const float* a, const float* b)
{
    Kiv::Math::Matrix4 left, right, product;
    std::memcpy(left.m, a, sizeof left.m);
    std::memcpy(right.m, b, sizeof right.m);
    Kiv::Math::Matrix4::multiply(product, left, right);
    std::memcpy(out, product.m, sizeof product.m);
}

// fmodf(magnitude, 6.2831855f), exactly, without the library call for the
// magnitudes rotations take. The period and a magnitude of at least one
// period are multiples of 2^-21, so below 2^30 the product of the whole
// quotient and the period, the difference and the one correction are exact
// in double precision, and the remainder (below 8) is exact as a float
// again. Larger, infinite and NaN magnitudes go to the library.
[[gnu::always_inline]] inline float turnRemainder(float magnitude)
{
    constexpr float kTurn = 6.2831855f;
    if (magnitude < kTurn) // fmodf leaves a magnitude below the period as it is
        return magnitude;
    // Written as a negated comparison so that NaN, for which every comparison is false, also takes
    // the library path.
    if (!(magnitude < 1073741824.0f))
        return std::fmod(magnitude, kTurn);
    // For a magnitude of 7 the quotient truncates to 1 and the remainder is about 0.7168.
    // Multiplying by the rounded reciprocal can land the quotient on the wrong side of a whole
    // number, which the two branches below put right.
    const double a = magnitude, turn = kTurn;
    // The quotient, at most one off, and the remainder then corrected.
    double r = a - double(int64_t(a * (1.0 / turn))) * turn;
    // A quotient one too high leaves a negative remainder and one too low leaves a full turn or
    // more. Either way a single period brings it back into range.
    if (r < 0.0)
        r += turn;
    else if (r >= turn)
        r -= turn;
    return float(r);
}

// rotationIndex, here where the writers can take it inline.
[[gnu::always_inline]] inline uint32_t tableIndex(float degrees)
{
    // The sign stays in theta while the remainder is taken of the magnitude; it is applied at the
    // end by mirroring the index.
    const float theta = degrees * 0.017453294f;
    const float a = turnRemainder(std::fabs(theta));
    // Radians to half-degree steps: 90 degrees is about 1.5708 radians and gives about 180, the
    // entry for 90 degrees.
    float i = a * 720.0f * (1.0f / 6.2831855f);
    if (!(i >= 0.0f)) // NaN
        return 0;
    // Must come before the rounding. A remainder just short of a full turn gives almost 720, which
    // would round to an entry past the end of the tables.
    if (i > 719.0f)
        i = 719.0f;
    // Halves away from zero; i - whole is exact here.
    uint32_t rounded = uint32_t(i);
    if (i - float(rounded) >= 0.5f)
        ++rounded;
    // Mirroring from 719 keeps the index inside the table: a tiny negative rotation rounds to 0
    // and takes entry 719, and -90 degrees takes 719 - 180 = 539.
    return theta < 0.0f ? 719u - rounded : rounded;
}

// One billboard: rotation, centre, camera offset and the shape's vertices.
template <uint32_t N>
[[gnu::always_inline]] inline ParticleVertex* writeShape(ParticleVertex* out, const float (&shape)[N][2],
                                                         const float* position, const float* size, float rotation,
                                                         const float* colour, const float* right, const float* up,
                                                         const BillboardSetup& setup)
{
    // One lookup serves the whole particle; its vertices share the two turned axes built from it.
    const uint32_t index = tableIndex(rotation);
    const float s = gTables.mSine[index];
    const float c = gTables.mCosine[index];
    float r[3], u[3];
    // Turns the axes within their own plane. At 90 degrees c is 0 and s is 1, so r becomes up and
    // u becomes minus right.
    for (int k = 0; k < 3; ++k) {
        r[k] = c * right[k] + s * up[k];
        u[k] = c * up[k] - s * right[k];
    }
    float w = size[0] * setup.mScale[0];
    float h = size[1] * setup.mScale[1];
    // The anchor counts in half sizes and the offset in plain units, so mScale affects the first
    // but not the second. With anchor 1, width 2 and no offset the centre moves 1 along r, which
    // puts the shape's edge on the particle. Both shifts follow the turned axes, so an anchored
    // billboard swings around its particle as it rotates.
    const float alongR = setup.mAnchor[0] * 0.5f * w + setup.mOffset[0];
    const float alongU = setup.mAnchor[1] * 0.5f * h + setup.mOffset[1];
    float centre[3];
    for (int k = 0; k < 3; ++k)
        centre[k] = position[k] + alongR * r[k] + alongU * u[k];
    // A positive offset pushes the centre away from the camera and a negative one pulls it nearer,
    // along the line between the two.
    const float d = setup.mCameraOffset;
    if (d != 0.0f) {
        const float* camera = setup.mCameraPosition;
        const float away[3] = {centre[0] - camera[0], centre[1] - camera[1], centre[2] - camera[2]};
        const float distance = length3(away);
        if (distance > 0.0f) { // a camera at the centre has no direction to push along
            for (int k = 0; k < 3; ++k)
                centre[k] += d * away[k] / distance;
            // Scales the size with the distance so the billboard looks as large as before and only
            // its depth changes. From distance 10 with offset -2 the centre ends at 8 and the size
            // is multiplied by 0.8.
            const float grow = (distance + d) / distance;
            w *= grow;
            h *= grow;
        }
    }
    // A local copy cannot alias the vertices being written, so the colour need not be read again
    // after each store.
    float tint[4];
    std::memcpy(tint, colour, sizeof tint);
    for (uint32_t v = 0; v < N; ++v, ++out) {
        const float x = shape[v][0], y = shape[v][1];
        for (int k = 0; k < 3; ++k)
            out->mPosition[k] = centre[k] + x * w * r[k] + y * h * u[k];
        std::memcpy(out->mColour, tint, sizeof out->mColour);
        // Taken from the unscaled, unrotated shape, so the texture turns and stretches with the
        // billboard.
        out->mU = x + 0.5f;
        out->mV = y + 0.5f;
    }
    return out;
}

// Writer for facings whose axes are the same for the whole emitter. N is deduced from the shape
// array, so the vertex loop in writeShape has a fixed length for each shape.
template <uint32_t N>
ParticleVertex* writeFacing(ParticleVertex* out, const float (&shape)[N][2], uint32_t count, const uint16_t* list,
                            const ParticleStore& store, const BillboardSetup& setup)
{
    for (uint32_t i = 0; i < count; ++i) {
        // The list holds store slots, and vertices come out in list order whatever the order of
        // the slots.
        const uint16_t index = list[i];
        float p[3];
        // Only the position goes through the matrix. Size is used as stored, apart from mScale in
        // writeShape.
        if (setup.mPositionMatrix)
            transformPoint(setup.mPositionMatrix, store.mRenderPosition[index], p);
        else
            std::memcpy(p, store.mRenderPosition[index], sizeof p);
        out = writeShape(out, shape, p, store.mRenderSize[index], store.mRotation[index], store.mColour[index],
                         setup.mRight, setup.mUp, setup);
    }
    return out;
}

// Writer for velocity-aligned shapes. It builds new axes for each particle and ignores mRight and
// mUp of the setup.
template <uint32_t N>
ParticleVertex* writeVelocity(ParticleVertex* out, const float (&shape)[N][2], uint32_t count, const uint16_t* list,
                              const ParticleStore& store, const BillboardSetup& setup)
{
    const float* forward = setup.mForward;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t index = list[i];
        float p[3], v[3];
        if (setup.mPositionMatrix) {
            transformPoint(setup.mPositionMatrix, store.mRenderPosition[index], p);
            // The velocity has to be in the same space as the position and mForward, or the cross
            // product below would mix two spaces.
            transformVector(setup.mPositionMatrix, store.mVelocity[index], v);
        } else {
            std::memcpy(p, store.mRenderPosition[index], sizeof p);
            std::memcpy(v, store.mVelocity[index], sizeof v);
        }
        // Stands for particles too slow to give a direction, and avoids dividing by a speed near
        // zero.
        float up[3] = {0.0f, 1.0f, 0.0f};
        const float speed = length3(v);
        if (speed >= 1e-6f)
            for (int k = 0; k < 3; ++k)
                up[k] = v[k] / speed;
        // The cross product is perpendicular to both the motion and the view direction, which
        // turns the shape's broad side to the camera as far as the velocity allows.
        float right[3] = {up[1] * forward[2] - up[2] * forward[1], up[2] * forward[0] - up[0] * forward[2],
                          up[0] * forward[1] - up[1] * forward[0]};
        const float side = length3(right);
        // A particle moving straight along the view direction has a cross product near zero, so
        // the x axis is used instead of dividing by it.
        if (side >= 1e-6f) {
            for (float& k : right)
                k /= side;
        } else {
            right[0] = 1.0f;
            right[1] = right[2] = 0.0f;
        }
        // The particle's own rotation still applies, on top of the alignment to its velocity.
        out = writeShape(out, shape, p, store.mRenderSize[index], store.mRotation[index], store.mColour[index], right,
                         up, setup);
    }
    return out;
}

// Blanks a run that is reserved but has nothing to show. With all its positions equal, each
// triangle has no area. The pointer still moves past the run, so later emitters keep their places.
ParticleVertex* zeroed(ParticleVertex* out, uint32_t count)
{
    if (count)
        std::memset(static_cast<void*>(out), 0, count * sizeof *out);
    return out + count;
}

} // namespace

// Points at kRotationSteps entries that stay valid for the whole run of the program.
const float* particleSineTable() { return gTables.mSine; }
const float* particleCosineTable() { return gTables.mCosine; }
const float (*quadShape())[2] { return kQuad; }
const float (*octagonShape())[2] { return kOctagon; }
const float (*ringShape())[2] { return kRing; }

// Shares tableIndex with the writers, so callers get the very entry a billboard with this rotation
// uses.
uint32_t rotationIndex(float degrees) { return tableIndex(degrees); }

ParticleVertex* writeQuadVertices(ParticleVertex* out, uint32_t count, const uint16_t* list, const ParticleStore& store,
                                  const BillboardSetup& setup)
{
    return writeFacing(out, kQuad, count, list, store, setup);
}

ParticleVertex* writeOctagonVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                     const ParticleStore& store, const BillboardSetup& setup)
{
    return writeFacing(out, kOctagon, count, list, store, setup);
}

ParticleVertex* writeRingVertices(ParticleVertex* out, uint32_t count, const uint16_t* list, const ParticleStore& store,
                                  const BillboardSetup& setup)
{
    return writeFacing(out, kRing, count, list, store, setup);
}

ParticleVertex* writeVelocityQuadVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                          const ParticleStore& store, const BillboardSetup& setup)
{
    return writeVelocity(out, kQuad, count, list, store, setup);
}

ParticleVertex* writeVelocityOctagonVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                             const ParticleStore& store, const BillboardSetup& setup)
{
    return writeVelocity(out, kOctagon, count, list, store, setup);
}

ParticleVertex* writeVelocityRingVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                          const ParticleStore& store, const BillboardSetup& setup)
{
    return writeVelocity(out, kRing, count, list, store, setup);
}

// Takes the bare arrays instead of the store, as a point needs neither size nor rotation. The same
// list indexes both arrays.
ParticleVertex* writePointVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                   const float (*renderPositions)[3], const float (*colours)[4],
                                   const float* positionMatrix)
{
    for (uint32_t i = 0; i < count; ++i, ++out) {
        const uint16_t index = list[i];
        if (positionMatrix)
            transformPoint(positionMatrix, renderPositions[index], out->mPosition);
        else
            std::memcpy(out->mPosition, renderPositions[index], sizeof out->mPosition);
        std::memcpy(out->mColour, colours[index], sizeof out->mColour);
    }
    return out;
}

// Given an inverse matrix, this recovers the forward scale along two directions: an instance
// scaled by 2 has an inverse that shrinks a unit axis to 0.5, and 1 / 0.5 gives 2 again. Neither
// transformed vector may have zero length, as the division is not guarded.
void axisScale(float out[2], const float* matrix, const float* a, const float* b)
{
    float am[3], bm[3];
    transformVector(matrix, a, am);
    transformVector(matrix, b, bm);
    out[0] = 1.0f / length3(am);
    out[1] = 1.0f / length3(bm);
}

// Has to change together with the switch in writeVertices: a writer that emits another number of
// vertices would shift the runs of the emitters after it.
uint32_t vertexReservation(const Emitter& emitter)
{
    const uint32_t n = emitter.mParticleCount;
    // Needed for the beam formula too, where n = 0 would wrap the unsigned subtraction of 2.
    if (n == 0)
        return 0;
    switch (emitter.renderKind()) {
    case 0:
    case 1: return 6 * n;
    case 2:
    case 3: return n;
    // Two vertices per point of the ribbon, with the origin as one more point when its flag is
    // set: 3 particles give 6, or 8 with the origin.
    case 4: return n < 2 ? 0 : 2 * (n + ((emitter.mRenderFlags & Emitter::kRibbonToOrigin) ? 1 : 0));
    case 5:
    // For 2 particles with 3 segments each this is (6 + 4) * 2 - 2 = 18.
    case 6: return (2 * emitter.segments() + 4) * n - 2;
    case 7: return kOctagonVertexCount * n;
    case 8: return kRingVertexCount * n;
    default: return 0;
    }
}

// The buffer must have room for the sum of vertexReservation over the emitters. The return value
// is the end of what was consumed.
ParticleVertex* EffectInstance::writeVertices(const ParticleStore& store, ParticleVertex* out,
                                              const CameraFrame& camera) const
{
    Kiv::Math::Matrix4 world, inverse;
    std::memcpy(world.m, mTransform, sizeof world.m);
    // The inverse takes the camera and beam ends into instance space and yields the billboard
    // scale, so nothing can be placed without it. A transform with a zero scale, for example, has
    // none.
    if (!Kiv::Math::Matrix4::inverseChecked(inverse, world)) {
        // The runs reserved for it hold no live vertex, whatever an earlier
        // frame left there.
        for (const Emitter* emitter = mpFirstEmitter; emitter; emitter = emitter->mpNext)
            out = zeroed(out, vertexReservation(*emitter));
        return out;
    }
    // The camera in the instance's space, for local-space emitters.
    CameraFrame local{};
    bool anyLocal = false;
    for (const Emitter* emitter = mpFirstEmitter; emitter && !anyLocal; emitter = emitter->mpNext)
        anyLocal = emitter->space() == 1;
    if (anyLocal) {
        transformPoint(inverse.m, camera.mPosition, local.mPosition);
        const float* from[3] = {camera.mRight, camera.mUp, camera.mForward};
        float* to[3] = {local.mRight, local.mUp, local.mForward};
        // The inverse also carries the instance's scale, so the axes are brought back to unit
        // length; otherwise billboards would change size with it. An axis that collapses to zero
        // is left as it is.
        for (int axis = 0; axis < 3; ++axis) {
            transformVector(inverse.m, from[axis], to[axis]);
            const float length = length3(to[axis]);
            if (length > 0.0f)
                for (int k = 0; k < 3; ++k)
                    to[axis][k] /= length;
        }
    }
    for (Emitter* emitter = mpFirstEmitter; emitter; emitter = emitter->mpNext) {
        const uint32_t count = emitter->mParticleCount;
        // Agrees with vertexReservation, which gives an empty emitter no vertices, and lets the
        // cases below rely on list[0].
        if (count == 0)
            continue;
        const uint32_t kind = emitter->renderKind();
        const uint32_t facing = emitter->facing();
        const uint32_t space = emitter->space();
        float emitterMatrix[16];
        multiply(emitterMatrix, emitter->mLocalMatrix, mLocalTransform);
        // Camera and particles must be in the same space: the instance's own for space 1, the
        // world otherwise.
        const CameraFrame& view = space == 1 ? local : camera;
        // The setup mostly borrows pointers, into the emitter, the chosen camera and
        // emitterMatrix, so these have to outlive the writer call. Stored positions pass through
        // emitterMatrix for space 1 and are used unchanged otherwise.
        BillboardSetup setup{emitter->mAnchor,
                             emitter->mOffset,
                             (emitter->mRenderFlags & Emitter::kCameraOffsetEnabled) ? emitter->mCameraOffset : 0.0f,
                             view.mPosition,
                             view.mRight,
                             view.mUp,
                             view.mForward,
                             {1.0f, 1.0f},
                             space == 1 ? emitterMatrix : nullptr};
        float axisMatrix[16];
        // Declared outside the branch because setup keeps pointers to these rows until the writers
        // have run.
        float axes[2][3];
        // Facings 3 to 5 take their axes from matrix rows instead of the camera. For space 0 the
        // instance transform is included.
        if (facing >= 3 && facing <= 5) {
            if (space == 0)
                multiply(axisMatrix, emitterMatrix, mTransform);
            else
                std::memcpy(axisMatrix, emitterMatrix, sizeof axisMatrix);
            const float* x = axisMatrix;
            const float* y = axisMatrix + 4;
            const float* z = axisMatrix + 8;
            // As right and up, facing 3 uses -z and y, facing 4 uses -z and -x, and facing 5 uses
            // x and y. The rows are not normalised, so a scale in the matrix reaches the billboard
            // through them and mScale stays at 1.
            for (int k = 0; k < 3; ++k) {
                axes[0][k] = facing == 5 ? x[k] : -z[k];
                axes[1][k] = facing == 4 ? -x[k] : y[k];
            }
            setup.mRight = axes[0];
            setup.mUp = axes[1];
        } else if (facing <= 2 && space == 0) {
            // Camera axes carry no instance scale, so world-space billboards get it through
            // mScale. For facing 2 the width is measured along the camera's forward axis instead
            // of its right.
            axisScale(setup.mScale, inverse.m, facing == 2 ? view.mForward : view.mRight, view.mUp);
        }
        const uint16_t* list = emitter->mParticles;
        switch (kind) {
        case 0:
        case 1:
        case 7:
        case 8: {
            // There are no axes for these facings, so the reserved run is blanked instead of
            // keeping old vertices.
            if (facing >= 6) {
                out = zeroed(out, vertexReservation(*emitter));
                break;
            }
            const bool velocity = facing == 2;
            if (kind <= 1)
                out = velocity ? writeVelocityQuadVertices(out, count, list, store, setup)
                               : writeQuadVertices(out, count, list, store, setup);
            else if (kind == 7)
                out = velocity ? writeVelocityOctagonVertices(out, count, list, store, setup)
                               : writeOctagonVertices(out, count, list, store, setup);
            else
                out = velocity ? writeVelocityRingVertices(out, count, list, store, setup)
                               : writeRingVertices(out, count, list, store, setup);
            break;
        }
        case 2: out = writePointVertices(out, count, list, store.mRenderPosition, store.mColour, setup.mPositionMatrix); break;
        case 3: out += count; break; // reserved, never drawn
        case 4: {
            float origin[3];
            // For a world-space ribbon the origin is the translation row of the emitter's matrix
            // after the instance transform.
            if (space == 0) {
                float full[16];
                multiply(full, emitterMatrix, mTransform);
                std::memcpy(origin, full + 12, sizeof origin);
            } else {
                std::memcpy(origin, emitter->mLocalMatrix + 12, sizeof origin);
            }
            RibbonSetup ribbon;
            ribbon.mRenderPositions = store.mRenderPosition;
            ribbon.mRenderSizes = store.mRenderSize;
            ribbon.mColours = store.mColour;
            ribbon.mCameraPosition = view.mPosition;
            ribbon.mCameraOffset = setup.mCameraOffset;
            ribbon.mbLengthV = (emitter->mRenderFlags & Emitter::kTextureVLength) != 0;
            ribbon.mbConnect = (emitter->mRenderFlags & Emitter::kRibbonToOrigin) != 0;
            ribbon.mbTail = (emitter->mRenderFlags & Emitter::kRibbonTail) != 0;
            ribbon.mOrigin = origin;
            // The first listed particle supplies the birth time and lifetime; count is at least 1
            // here.
            ribbon.mOldestBirth = store.mBirthTime[list[0]];
            ribbon.mOldestLifetime = store.mLifetime[list[0]];
            ribbon.mOldestAge = emitter->mAgeAtLastDeath;
            ribbon.mLastSpawnSize = emitter->mNewestWidth;
            ribbon.mElapsed = mElapsedTime;
            ribbon.mLastStep = mLastStep;
            out = writeRibbonVertices(out, count, list, ribbon, emitter->mUnwrittenVertices);
            break;
        }
        case 5:
        case 6: {
            float target[3], targetTangent[3], sourceTangent[3];
            std::memcpy(target, emitter->mBeamTarget, sizeof target);
            std::memcpy(targetTangent, emitter->mBeamTargetTangent, sizeof targetTangent);
            std::memcpy(sourceTangent, emitter->mBeamSourceTangent, sizeof sourceTangent);
            // Beam ends and tangents are kept in world space, so a local-space emitter needs them
            // taken through the inverse. The target is a point and takes the translation; the
            // tangents are directions and do not.
            if (space == 1) {
                transformPoint(inverse.m, emitter->mBeamTarget, target);
                transformVector(inverse.m, emitter->mBeamTargetTangent, targetTangent);
                transformVector(inverse.m, emitter->mBeamSourceTangent, sourceTangent);
            }
            StripSetup strip{store.mRenderPosition, store.mRenderSize, store.mColour, view.mPosition,
                             setup.mCameraOffset, (emitter->mRenderFlags & Emitter::kTextureVLength) != 0};
            out = kind == 5 ? writeBeamVertices(out, count, list, strip, emitter->segments(), target)
                            : writeCurvedBeamVertices(out, count, list, strip, emitter->segments(), target,
                                                      targetTangent, sourceTangent);
            break;
        }
        // Other kinds write nothing, in step with their reservation of 0.
        default: break;
        }
    }
    return out;
}

} // namespace Kiv::Particles
