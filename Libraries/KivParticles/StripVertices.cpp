/*
 * Builds the vertices of camera-facing strips: ribbons through a list of particles, and straight
 * or curved beams from each particle to a target. Every point of a strip becomes a pair of
 * vertices, set apart along a side vector perpendicular to both the strip and the view, then
 * shifted by the camera offset. Each writer fills the caller's buffer from out and returns where
 * the next strip goes. Ribbons take a fixed number of slots and report how many at the end were
 * left unwritten, while beams write every slot and repeat vertices to join one beam to the next.
 */
#include "KivParticles/StripVertices.h"

#include <cmath>
#include <cstring>

namespace Kiv::Particles {

namespace {

// A distance per axis for points; the ribbon also uses it as the tolerance on its tail and fade
// fractions.
constexpr float kCoincident = 1e-4f;
// A limit on the squared length, so a side shorter than 0.01 counts as vanished. For unit inputs
// that length is the sine of the angle between strip and view, here about 0.57 degrees.
constexpr float kSideSquared = 1e-4f;
constexpr float kSideLength = 1.1920929e-7f;

float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Whether a and b lie within the limit of each other on every axis.
bool within(const float* a, const float* b, float limit)
{
    return std::fabs(a[0] - b[0]) < limit && std::fabs(a[1] - b[1]) < limit && std::fabs(a[2] - b[2]) < limit;
}

float distance3(const float* a, const float* b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return length3(d);
}

void lerp3(const float* a, const float* b, float t, float* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] + (b[k] - a[k]) * t;
}

void cross3(const float* a, const float* b, float* out)
{
    // Worked out in locals first, so out may be the same array as a or b.
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// (to - from) / |to - from|; the zero vector for coincident points.
void direction(const float* from, const float* to, float* out)
{
    const float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const float length = length3(d);
    for (int k = 0; k < 3; ++k)
        out[k] = length > 0.0f ? d[k] / length : 0.0f;
}

float clamp01(float value)
{
    // The ribbon's tail quotient can be 0 / 0, which ends here as 0.
    if (!(value > 0.0f)) // NaN too
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

// X + d (X - camera) / |X - camera|; a point at the camera stays.
void push(float* point, const float* camera, float offset)
{
    if (offset == 0.0f)
        return;
    const float away[3] = {point[0] - camera[0], point[1] - camera[1], point[2] - camera[2]};
    const float distance = length3(away);
    if (!(distance > 0.0f))
        return;
    // A positive offset moves the point away from the camera and a negative one towards it: at
    // distance 10, an offset of 0.5 gives 10.5. The move is along the line from the camera through
    // the point, so under a perspective view from there its depth changes but not its place on
    // screen.
    for (int k = 0; k < 3; ++k)
        point[k] += offset * away[k] / distance;
}

void writeVertex(ParticleVertex* out, const float* position, const float* colour, float u, float v)
{
    std::memcpy(out->mPosition, position, sizeof out->mPosition);
    std::memcpy(out->mColour, colour, sizeof out->mColour);
    out->mU = u;
    out->mV = v;
}

// The beam side at P: dir x view, normalised unless it (nearly) vanishes.
void beamSide(const float* position, const float* target, const float* camera, float* side)
{
    float dir[3];
    const float d[3] = {target[0] - position[0], target[1] - position[1], target[2] - position[2]};
    // A target closer than 0.01 gives no reliable direction, so +Y stands in for it.
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 1e-4f) {
        dir[0] = 0.0f;
        dir[1] = 1.0f;
        dir[2] = 0.0f;
    } else {
        direction(position, target, dir);
    }
    float view[3];
    direction(position, camera, view);
    cross3(dir, view, side);
    const float squared = side[0] * side[0] + side[1] * side[1] + side[2] * side[2];
    const float length = std::sqrt(squared);
    // A beam seen nearly end-on keeps its short side vector, so its width shrinks towards nothing.
    // Normalising there would blow rounding noise up to full width.
    if (squared >= kSideSquared && length >= kSideLength)
        for (int k = 0; k < 3; ++k)
            side[k] /= length;
}

// One beam's pair at step j: A then B, joined to the previous and next beams.
struct BeamWriter {
    // Advances with every vertex written; the beam writers return it as the end of their output.
    ParticleVertex* mpOut;
    const StripSetup& mSetup;
    void pair(const float* centre, const float* side, float width, float v, const float* colour, bool joinBefore,
              bool joinAfter)
    {
        float a[3], b[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = centre[k] + 0.5f * width * side[k];
            b[k] = centre[k] - 0.5f * width * side[k];
        }
        push(a, mSetup.mCameraPosition, mSetup.mCameraOffset);
        push(b, mSetup.mCameraPosition, mSetup.mCameraOffset);
        // Between two beams the strip runs A B B, then A A B. The triangles across the gap each
        // repeat a vertex and so have no area. Two extra vertices per gap is an even number, which
        // keeps the winding of the next beam the same.
        if (joinBefore)
            writeVertex(mpOut++, a, colour, 0.0f, v);
        writeVertex(mpOut++, a, colour, 0.0f, v);
        writeVertex(mpOut++, b, colour, 1.0f, v);
        if (joinAfter)
            writeVertex(mpOut++, b, colour, 1.0f, v);
    }
};

void bezier(const float* c0, const float* c1, const float* c2, const float* c3, float t, float* out)
{
    // Repeated interpolation: four points become three, then two, then one. At t = 0 the result is
    // c0 exactly, which the arc length sums of the curved beam rely on.
    float a[3], b[3], c[3], ab[3], bc[3];
    lerp3(c0, c1, t, a);
    lerp3(c1, c2, t, b);
    lerp3(c2, c3, t, c);
    lerp3(a, b, t, ab);
    lerp3(b, c, t, bc);
    lerp3(ab, bc, t, out);
}

} // namespace

void ribbonSide(const float previous[3], const float current[3], const float next[3], const float view[3],
                float out[3])
{
    float tangent[3];
    // The tangent normally spans both neighbours, which smooths the bend at current. When the
    // neighbours coincide, as where a ribbon folds back on itself, that span has no direction, so
    // one adjoining segment is used instead.
    if (within(previous, next, kCoincident)) {
        if (within(next, current, kSideLength))
            direction(previous, current, tangent);
        else
            direction(current, next, tangent);
    } else {
        direction(previous, next, tangent);
    }
    float side[3];
    cross3(view, tangent, side);
    const float squared = side[0] * side[0] + side[1] * side[1] + side[2] * side[2];
    const float length = std::sqrt(squared);
    // Looking along the ribbon gives no usable side, so +Y is answered. The result is thus of unit
    // length either way, unlike beamSide.
    if (squared >= kSideSquared && length >= kSideLength) {
        for (int k = 0; k < 3; ++k)
            out[k] = side[k] / length;
    } else {
        out[0] = 0.0f;
        out[1] = 1.0f;
        out[2] = 0.0f;
    }
}

ParticleVertex* writeRibbonVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                    const RibbonSetup& setup, int32_t& unwritten)
{
    unwritten = 0;
    // A single point has no direction; nothing is written and no slots are taken.
    if (count < 2)
        return out;
    const uint32_t connect = setup.mbConnect ? 1u : 0u;
    auto point = [&setup, list](uint32_t k) { return setup.mRenderPositions[list[k]]; };
    const float* p0 = point(0);
    // Finds the first point that differs from point 0, then below the first that differs from that
    // one. Duplicates would give the tail nothing to slide along.
    uint32_t second = 1;
    while (second < count && within(point(second), p0, kCoincident))
        ++second;
    if (second == count) {
        // With every point in one place the slots are still taken but left unwritten: 5 particles
        // with the connection give 2 x 6 = 12.
        unwritten = int32_t(2 * (count + connect));
        return out + unwritten;
    }
    const float* s1 = point(second);
    const float* s2 = nullptr;
    for (uint32_t k = second + 1; k < count && !s2; ++k)
        if (!within(point(k), s1, kCoincident))
            s2 = point(k);
    float tail = 0.0f;
    // How far the first point has slid towards the next distinct one as its particle nears its
    // end, so the tail shrinks smoothly and does not jump. With elapsed 10, birth 8, age 1.9, last
    // step 0.1 and lifetime 2 this is 0.2 / 0.3, about 0.67. Without a third distinct point the
    // tail stays 0.
    if (setup.mbTail && s2)
        tail = clamp01((setup.mElapsed - (setup.mOldestBirth + setup.mOldestAge) + setup.mLastStep) /
                       (setup.mOldestLifetime - setup.mOldestAge + 2.0f * setup.mLastStep));
    const float* newest = point(count - 1);
    // Grows from 0 to 1 as the newest particle moves 0.5 away from the origin; a distance of 0.2
    // gives 0.4.
    const float fade = setup.mbConnect ? clamp01(2.0f * distance3(setup.mOrigin, newest)) : 0.0f;
    float first[3], firstNext[3];
    std::memcpy(first, p0, sizeof first);
    std::memcpy(firstNext, s1, sizeof firstNext);
    // The point after the first slides by the same fraction, but just for the first pair's
    // tangent; the second pair itself stays at its particle.
    if (tail > 0.0f) {
        lerp3(p0, s1, tail, first);
        if (!within(p0, s2, kCoincident))
            lerp3(s1, s2, tail, firstNext);
    }
    // Measured from the slid first point, as run is below, so that V comes out at about 1 at the
    // newest end.
    float total = distance3(point(1), first);
    for (uint32_t k = 2; k < count; ++k)
        total += distance3(point(k), point(k - 1));
    if (setup.mbConnect)
        total += distance3(setup.mOrigin, newest);

    const float* camera = setup.mCameraPosition;
    float previous[3];
    std::memcpy(previous, first, sizeof previous);
    float run = 0.0f;
    ParticleVertex* at = out;
    int32_t skipped = 0;
    for (uint32_t k = 0; k < count + connect; ++k) {
        const bool extra = k == count;
        const float* current = k == 0 ? first : extra ? setup.mOrigin : point(k);
        // The last particle takes mOrigin as its next point whether or not the connection is set,
        // so mOrigin has to be valid in both cases.
        const float* next = k + 1 < count ? point(k + 1) : setup.mOrigin;
        // A pair is left out when the tail has slid fully onto the next point, when the newest
        // particle still sits at the origin, or when the point coincides with both neighbours.
        // previous is not moved then, so the next distance is measured from the last pair written.
        if ((k == 0 && tail >= 1.0f - kCoincident) || (extra && fade <= kCoincident) ||
            (within(current, next, kCoincident) && within(previous, current, kCoincident))) {
            skipped += 2;
            continue;
        }
        float view[3] = {current[0] - camera[0], current[1] - camera[1], current[2] - camera[2]};
        const float squared = view[0] * view[0] + view[1] * view[1] + view[2] * view[2];
        // Within 0.01 of the camera the view direction is unreliable, so +X is used.
        if (squared < 1e-4f) {
            view[0] = 1.0f;
            view[1] = view[2] = 0.0f;
        } else {
            const float length = std::sqrt(squared);
            for (float& c : view)
                c /= length;
        }
        float tangentFrom[3];
        // The pair at the origin blends its tangent's start from the second newest particle to the
        // newest. A particle just born at the origin thus does not turn the end of the ribbon
        // abruptly.
        if (extra)
            lerp3(point(count - 2), newest, fade, tangentFrom);
        else
            std::memcpy(tangentFrom, previous, sizeof tangentFrom);
        float side[3];
        ribbonSide(tangentFrom, current, k == 0 ? firstNext : next, view, side);
        // The pair at the origin has no particle of its own and borrows the newest one's colour,
        // with the last spawn size as its width.
        const uint16_t owner = list[extra ? count - 1 : k];
        const float half = 0.5f * (extra ? setup.mLastSpawnSize : setup.mRenderSizes[owner][0]);
        const float* colour = setup.mColours[owner];
        run += distance3(current, previous);
        // By length, V is anchored at 1 on the newest end and falls by 1 per unit of distance, so
        // the texture does not slide as the tail shortens. With total 5 and run 2, V is -2 by
        // length and 0.4 otherwise.
        const float v = setup.mbLengthV ? run + 1.0f - total : (total > 0.0f ? run / total : 0.0f);
        float left[3], right[3];
        for (int c = 0; c < 3; ++c) {
            left[c] = current[c] - half * side[c];
            right[c] = current[c] + half * side[c];
        }
        push(left, camera, setup.mCameraOffset);
        push(right, camera, setup.mCameraOffset);
        writeVertex(at++, left, colour, 1.0f, v);
        writeVertex(at++, right, colour, 0.0f, v);
        std::memcpy(previous, current, sizeof previous);
    }
    unwritten = skipped;
    // Written and skipped slots add up to 2 x (count + connect), so the caller's position does not
    // depend on how many pairs were left out.
    return at + skipped;
}

// Writes 2 x (steps + 1) vertices per beam and 2 more for every gap between beams: 3 beams of 4
// segments take 30 + 4 = 34. The buffer must have room for them, as nothing here checks it.
ParticleVertex* writeBeamVertices(ParticleVertex* out, uint32_t count, const uint16_t* list, const StripSetup& setup,
                                  uint32_t segments, const float target[3])
{
    // Zero segments count as one, which also keeps the division below valid.
    const uint32_t steps = segments ? segments : 1u;
    const float stride = 1.0f / float(steps);
    BeamWriter writer{out, setup};
    for (uint32_t k = 0; k < count; ++k) {
        const uint16_t index = list[k];
        const float* position = setup.mRenderPositions[index];
        const float* size = setup.mRenderSizes[index];
        float side[3];
        // One side serves the whole beam, taken at its source, so a straight beam stays flat and
        // does not twist along its length.
        beamSide(position, target, setup.mCameraPosition, side);
        const float length = setup.mbLengthV ? distance3(target, position) : 0.0f;
        for (uint32_t j = 0; j <= steps; ++j) {
            const float t = stride * float(j);
            float centre[3];
            for (int c = 0; c < 3; ++c)
                centre[c] = (1.0f - t) * position[c] + t * target[c];
            const float width = size[0] + (size[1] - size[0]) * t;
            // Dividing by the width keeps the texture's proportions: a beam 6 long and 2 wide ends
            // at V = 3. A width of 0 gets V = 0 to avoid the division.
            const float v = setup.mbLengthV ? (width != 0.0f ? t * length / width : 0.0f) : t;
            writer.pair(centre, side, width, v, setup.mColours[index], k > 0 && j == 0, k + 1 < count && j == steps);
        }
    }
    return writer.mpOut;
}

ParticleVertex* writeCurvedBeamVertices(ParticleVertex* out, uint32_t count, const uint16_t* list,
                                        const StripSetup& setup, uint32_t segments, const float target[3],
                                        const float targetTangent[3], const float sourceTangent[3])
{
    const uint32_t steps = segments ? segments : 1u;
    const float stride = 1.0f / float(steps);
    BeamWriter writer{out, setup};
    for (uint32_t k = 0; k < count; ++k) {
        const uint16_t index = list[k];
        const float* position = setup.mRenderPositions[index];
        const float* size = setup.mRenderSizes[index];
        // The tangents are offsets from the two ends, giving the inner control points of a cubic
        // curve. The same two tangents serve every listed beam.
        const float c1[3] = {position[0] + sourceTangent[0], position[1] + sourceTangent[1],
                             position[2] + sourceTangent[2]};
        const float c2[3] = {target[0] + targetTangent[0], target[1] + targetTangent[1],
                             target[2] + targetTangent[2]};
        // The arc length at every step, accumulated in the same order twice:
        // first for the whole, then along the writing.
        float arcTotal = 0.0f;
        float before[3], at[3];
        std::memcpy(before, position, sizeof before);
        for (uint32_t j = 1; j <= steps; ++j) {
            bezier(position, c1, c2, target, stride * float(j), at);
            arcTotal += distance3(at, before);
            std::memcpy(before, at, sizeof before);
        }
        float side[3];
        // The side comes from the straight line between the ends, not from the curve, and is
        // shared by every pair of the beam.
        beamSide(position, target, setup.mCameraPosition, side);
        float arc = 0.0f;
        std::memcpy(before, position, sizeof before);
        for (uint32_t j = 0; j <= steps; ++j) {
            const float t = stride * float(j);
            bezier(position, c1, c2, target, t, at);
            if (j > 0)
                arc += distance3(at, before);
            std::memcpy(before, at, sizeof before);
            const float width = size[0] + (size[1] - size[0]) * t;
            float v;
            // Both passes add the same distances in the same order, so at the last step arc equals
            // arcTotal and V is exactly 1. A curve of no length gets V = 0.
            if (setup.mbLengthV)
                v = width != 0.0f ? arc / width : 0.0f;
            else
                v = arcTotal > 0.0f ? arc / arcTotal : 0.0f;
            writer.pair(at, side, width, v, setup.mColours[index], k > 0 && j == 0, k + 1 < count && j == steps);
        }
    }
    return writer.mpOut;
}

} // namespace Kiv::Particles
