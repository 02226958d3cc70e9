/*
 * Turns registered lights and the probe grid into shader parameter rows. bindLights asks the light
 * manager for matching lights, moves them by the view matrix and writes one slot per light,
 * filling the rest with neutral values. ProbeGrid reads its probes from text or takes a single
 * fallback probe, and blends the four around a position; bindProbe writes that blend as six
 * samples and one averaged colour. bindLights also resets the probe rows, so bindProbe has to come
 * after it for its values to last.
 */
#include "KivRasterizer/Lighting/LightParams.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/Lighting/LightList.h"
#include "KivRasterizer/Lighting/LightManager.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Kiv::Rasterizer {

const float kLightFalloffTable[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

const float* lightFalloff(int32_t kind)
{
    // The range check keeps a bad kind from reading outside the table: -1 or 7 gives {1, 0, 0},
    // which is no falloff with distance.
    return kLightFalloffTable[kind >= 0 && kind < 3 ? kind : 0];
}

namespace {

constexpr float kNeutralSample[4] = {0, 0, 0, 1};
constexpr float kZero[4] = {0, 0, 0, 0};
constexpr float kUnitX[3] = {1, 0, 0};
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The light rows, in the order a slot's values are given.
constexpr const char* kDirectionalLightRows[] = {"DirLight.Dir", "DirLight.Color", "DirLight.Shadow"};
// setSlot pairs names and values by position, so a change of order here needs the same change in
// both setSlot calls of the omni loops.
constexpr const char* kOmniLightRows[] = {"OmniLight.Position", "OmniLight.Color", "OmniLight.Shadow",
                                          "OmniLight.Attenuation"};

// Elements a row holds: the table has no slot past the row's count (and
// none at all for a row without storage, such as the omni rows at start).
uint32_t elementCount(const GlobalShaderParams& params, const char* name)
{
    // A negative index means the table has no such row; the loop is then skipped and the count
    // stays 0, so callers bind nothing to it.
    const int32_t row = params.indexOf(name);
    uint32_t count = 0;
    while (row >= 0 && params.floatSlot(row, count))
        ++count;
    return count;
}

// One number each, continuing where the last stopped; false (cursor kept)
// when no number follows.
bool readFloat(const char*& cursor, float& out)
{
    // strtof skips leading white space, line breaks included, so the line layout of the text does
    // not matter. It also accepts "inf" and "nan", which is why the bounds are tested for being
    // finite later.
    char* end = nullptr;
    const float value = std::strtof(cursor, &end);
    if (end == cursor)
        return false;
    out = value;
    cursor = end;
    return true;
}

bool readInt(const char*& cursor, int32_t& out)
{
    // strtol reports overflow only through errno, which it does not reset on success, hence the 0
    // beforehand. The INT_MIN and INT_MAX tests matter where long is wider than int. For "12.5"
    // this reads 12 and leaves ".5" for the next read.
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(cursor, &end, 10);
    if (end == cursor || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int32_t>(value);
    cursor = end;
    return true;
}

// Where p lies along [low, high] in probe steps of a count-probe axis, in
// [0, count - 1] also for bounds whose span overflows a float.
float gridCoordinate(float p, float low, float high, int32_t count)
{
    // Written as a negation so that equal, reversed and NaN bounds all end here, before the
    // division by the span.
    if (!(high > low))
        return 0.0f;
    // The arithmetic is in double because a span such as -3e38 to 3e38 is infinite as a float.
    // With p 5 in [0, 10] and 3 probes the result is 5 / 10 * 2 = 1, the middle probe. A NaN p
    // becomes high, since fmin returns its other argument.
    const double clamped = std::fmax(low, std::fmin(p, high));
    const double steps = (clamped - low) / (double(high) - double(low)) * double(count - 1);
    return static_cast<float>(std::fmin(std::fmax(steps, 0.0), double(count - 1)));
}

// The matrix is stored by columns, with the translation in m[12] to m[14]. w 1 moves a point by
// it; w 0 leaves it out, as a direction needs.
void transform(const float* m, const float v[3], float w, float out[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * w;
}

// One element of each of the rows, in order.
template <size_t kRows>
void setSlot(GlobalShaderParams& params, const char* const (&rows)[kRows], uint32_t slot,
             const float* const (&values)[kRows])
{
    // kRows is deduced from both arrays, so a call with too few or too many values for its rows
    // does not compile.
    for (size_t row = 0; row < kRows; ++row)
        params.setVec3(rows[row], slot, values[row]);
}

void scaled(const Colour3& colour, float intensity, float out[3])
{
    out[0] = colour.r * intensity;
    out[1] = colour.g * intensity;
    out[2] = colour.b * intensity;
}

} // namespace

bool ProbeGrid::loadProbeSamples(const char* text, uint32_t length)
{
    // Cleared before anything is parsed, so every failure below leaves the grid empty.
    clearProbes();
    // strtof and strtol need a terminating zero, which the caller's text need not have within its
    // length. Null text becomes an empty string and fails as "no bounds".
    const std::string copy(text ? text : "", text ? length : 0);
    const char* cursor = copy.c_str();
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    int32_t sizeX = 0, sizeZ = 0;
    const char* problem = nullptr;
    // Each branch relies on the ones before it: the sizes are read only after four finite bounds.
    // The product is taken in 64 bits, since 65536 x 65536 would overflow an int32_t and could
    // slip under the limit.
    if (!readFloat(cursor, minX) || !readFloat(cursor, minZ) || !readFloat(cursor, maxX) ||
        !readFloat(cursor, maxZ))
        problem = "no bounds";
    else if (!std::isfinite(minX) || !std::isfinite(minZ) || !std::isfinite(maxX) || !std::isfinite(maxZ))
        problem = "bounds not finite";
    else if (!readInt(cursor, sizeX) || !readInt(cursor, sizeZ))
        problem = "no grid size";
    else if (sizeX < 1 || sizeZ < 1 || int64_t(sizeX) * sizeZ > kMaxProbes)
        problem = "grid size out of range";
    if (problem) {
        KIV_LOG(Kiv::Base::kLogWarning, "Lights: probe samples not read (%s)", problem);
        return false;
    }
    mSizeX = sizeX;
    mSizeZ = sizeZ;
    const float bounds[6] = {minX, 0, minZ, maxX, 0, maxZ};
    std::copy(bounds, bounds + 6, mBounds);
    // Filled with zeros first, so values the text does not reach are already right. A 2 x 2 grid
    // takes 4 * 6 * 4 = 96 floats.
    mData.assign(size_t(sizeX) * size_t(sizeZ) * kProbeSampleCount * 4, 0.0f);
    bool more = true;
    // A probe takes 19 numbers: one w, then six times three. The first failed read clears more and
    // ends all three loops; the load still counts as a success.
    for (size_t probe = 0; more && probe < size_t(sizeX) * size_t(sizeZ); ++probe) {
        float* samples = mData.data() + probe * kProbeSampleCount * 4;
        more = readFloat(cursor, samples[3]);
        for (uint32_t sample = 0; more && sample < kProbeSampleCount; ++sample) {
            for (int axis = 0; more && axis < 3; ++axis)
                more = readFloat(cursor, samples[sample * 4 + axis]);
        }
    }
    return true;
}

void ProbeGrid::sampleProbes(const float position[3], float out[kProbeSampleCount][4]) const
{
    if (mData.empty()) {
        for (uint32_t sample = 0; sample < kProbeSampleCount; ++sample)
            std::copy(kNeutralSample, kNeutralSample + 4, out[sample]);
        return;
    }
    // Only x and z choose the probes; the height in position[1] is not used.
    const float u = gridCoordinate(position[0], mBounds[0], mBounds[3], mSizeX);
    const float v = gridCoordinate(position[2], mBounds[2], mBounds[5], mSizeZ);
    const float tu = std::trunc(u);
    const float tv = std::trunc(v);
    // u and v are never negative, so truncation rounds down. On the last probe the upper neighbour
    // is clamped onto the lower one: with 3 probes and u = 2, i0 and i1 are both 2 and fu is 0.
    const int32_t i0 = std::clamp(int32_t(u), 0, mSizeX - 1);
    const int32_t i1 = std::clamp(int32_t(tu) + 1, 0, mSizeX - 1);
    const int32_t j0 = std::clamp(int32_t(v), 0, mSizeZ - 1);
    const int32_t j1 = std::clamp(int32_t(tv) + 1, 0, mSizeZ - 1);
    const float fu = u - tu;
    const float fv = v - tv;
    const int32_t corners[4] = {j0 * mSizeX + i0, j0 * mSizeX + i1, j1 * mSizeX + i0, j1 * mSizeX + i1};
    // The weights add up to 1. For fu 0.25 and fv 0.5 they are 0.375, 0.125, 0.375 and 0.125, in
    // the order of corners.
    const float weights[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
    for (uint32_t sample = 0; sample < kProbeSampleCount; ++sample) {
        for (int component = 0; component < 4; ++component) {
            float blend = 0;
            for (int corner = 0; corner < 4; ++corner)
                blend += weights[corner] *
                         mData[(size_t(corners[corner]) * kProbeSampleCount + sample) * 4 + size_t(component)];
            // Squared after the blend, not per corner: stored values 0.5 and 1 at equal weight
            // give 0.75 and so 0.5625. Squaring first would give 0.625.
            out[sample][component] = blend * blend;
        }
    }
}

void ProbeGrid::setFallbackProbe(const Colour3& up, const Colour3& side, const Colour3& down)
{
    clearProbes();
    mSizeX = 1;
    mSizeZ = 1;
    const float bounds[6] = {-10, -10, -10, 10, 10, 10};
    std::copy(bounds, bounds + 6, mBounds);
    // Follows the ambient-cube order, so up sits at index 1 (+Y) and down at index 4 (-Y). In a 1
    // x 1 grid every position resolves to this probe, whatever the bounds.
    const Colour3* colours[kProbeSampleCount] = {&side, &up, &side, &side, &down, &side};
    mData.resize(kProbeSampleCount * 4);
    for (uint32_t sample = 0; sample < kProbeSampleCount; ++sample) {
        float* out = mData.data() + sample * 4;
        out[0] = colours[sample]->r;
        out[1] = colours[sample]->g;
        out[2] = colours[sample]->b;
        out[3] = 1;
    }
}

void ProbeGrid::clearProbes()
{
    mSizeX = 0;
    mSizeZ = 0;
    std::fill(mBounds, mBounds + 6, 0.0f);
    // An empty mData is what marks the grid as empty for sampleProbes and isEmpty.
    mData.clear();
    mData.shrink_to_fit();
}

void LightParamBinder::bindLights(uint16_t groups, GlobalShaderParams* table, const float* viewMatrix)
{
    GlobalShaderParams* target = table ? table : getGlobalShaderParams();
    if (!target)
        return;
    GlobalShaderParams& params = *target;
    const float* view = viewMatrix ? viewMatrix : kIdentity;

    // The first row's length stands for all rows of the group, so they are expected to be equally
    // long.
    const uint32_t directionalSlots = elementCount(params, kDirectionalLightRows[0]);
    // Without arenas the list holds the registered lights themselves, not clones. They are read
    // after the query has released its lock, so they must not be destroyed until the loops are
    // done.
    LightList lights;
    if (directionalSlots) {
        // The second query appends after the first and skips what is listed, which puts shadow
        // casters in front. With A and C plain and B casting, the order is B, A, C. The limit
        // counts the whole list, so casters win when slots run short.
        queryLights(lights, kLightDirectional, kLightCastsShadows, groups, 0xffff, nullptr, directionalSlots);
        queryLights(lights, kLightDirectional, 0xffff, groups, 0xffff, nullptr, directionalSlots);
    }
    uint32_t slot = 0;
    for (uint32_t index = 0; index < lights.count() && slot < directionalSlots; ++index) {
        // The cast below needs a DirLight; an entry of another kind is passed over without using
        // up a slot.
        if (lights.mLights[index]->kind() != kLightDirectional)
            continue;
        const auto& light = static_cast<const DirLight&>(*lights.mLights[index]);
        float direction[3];
        float colour[3];
        float shadow[3];
        transform(view, light.mDirection, 0.0f, direction);
        scaled(light.mColour, light.mIntensity, colour);
        scaled(light.mShadowColour, 1.0f, shadow);
        setSlot(params, kDirectionalLightRows, slot++, {direction, colour, shadow});
    }
    // Overwrites the unused slots, so lights of an earlier bind do not stay in the table.
    for (; slot < directionalSlots; ++slot)
        setSlot(params, kDirectionalLightRows, slot, {kUnitX, kZero, kZero});

    const uint32_t omniSlots = elementCount(params, kOmniLightRows[0]);
    // Without this the directional lights would count towards the omni limit and be cast to
    // PointLight below.
    lights.clear();
    if (omniSlots)
        queryLights(lights, kLightPoint, 0xffff, groups, 0xffff, nullptr, omniSlots);
    slot = 0;
    for (uint32_t index = 0; index < lights.count() && slot < omniSlots; ++index) {
        const auto& light = static_cast<const PointLight&>(*lights.mLights[index]);
        float position[3];
        float colour[3];
        float shadow[3];
        transform(view, light.mPosition, 1.0f, position);
        scaled(light.mColour, light.mIntensity, colour);
        scaled(light.mShadowColour, 1.0f, shadow);
        setSlot(params, kOmniLightRows, slot++, {position, colour, shadow, lightFalloff(light.mFalloffKind)});
    }
    for (; slot < omniSlots; ++slot)
        setSlot(params, kOmniLightRows, slot, {kZero, kZero, kZero, kLightFalloffTable[0]});

    for (uint32_t sample = 0; sample < kProbeSampleCount; ++sample)
        params.setVec4("Probe.Samples", sample, kNeutralSample);
    // A three-float row: the neutral sample's colour.
    params.setVec3("Probe.FallbackColor", 0, kNeutralSample);
}

void LightParamBinder::bindProbe(const float position[3], GlobalShaderParams* table)
{
    GlobalShaderParams* target = table ? table : getGlobalShaderParams();
    if (!target)
        return;
    GlobalShaderParams& params = *target;
    float samples[kProbeSampleCount][4];
    if (mpProbes) {
        mpProbes->sampleProbes(position, samples);
    } else {
        // An empty grid yields the neutral samples, so a binder without probes needs no case of
        // its own.
        ProbeGrid().sampleProbes(position, samples);
    }
    // Indexed in ambient-cube order: up counts 1.5 and down 0.5. The weights sum to 6, which the
    // factor 0.16666667 divides out, so six equal samples of 0.6 average to 0.6 again.
    static constexpr float kWeights[kProbeSampleCount] = {1.0f, 1.5f, 1.0f, 1.0f, 0.5f, 1.0f};
    float fallback[4] = {};
    for (uint32_t sample = 0; sample < kProbeSampleCount; ++sample) {
        params.setVec4("Probe.Samples", sample, samples[sample]);
        for (int component = 0; component < 4; ++component)
            fallback[component] += kWeights[sample] * samples[sample][component];
    }
    for (float& component : fallback)
        component *= 0.16666667f;
    params.setVec3("Probe.FallbackColor", 0, fallback);
}

} // namespace Kiv::Rasterizer
