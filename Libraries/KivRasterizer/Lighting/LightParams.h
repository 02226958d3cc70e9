#pragma once
// What forward-shaded materials read of the lights: the directional and
// omni light arrays, bound once per view, and six ambient-cube samples with
// their fallback colour, bound per mesh draw from the light-probe grid.
#include "KivRasterizer/Lighting/Light.h"

#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {

class GlobalShaderParams;

// Ambient-cube order of the six samples.
enum : uint32_t {
    kProbePositiveX = 0,
    kProbePositiveY = 1,
    kProbePositiveZ = 2,
    kProbeNegativeX = 3,
    kProbeNegativeY = 4,
    kProbeNegativeZ = 5,
    kProbeSampleCount = 6,
};

// Constant, linear and quadratic coefficients by a point light's falloff
// kind; an unknown kind takes row 0.
extern const float kLightFalloffTable[3][3];
const float* lightFalloff(int32_t kind);

// A grid of nx x nz probes over the xz bounds (both y 0); probe (ix, iz) at
// iz x nx + ix; six four-float samples each, stored as square roots.
class ProbeGrid {
public:
    static constexpr int64_t kMaxProbes = 65536;

    // Reads "minX minZ maxX maxZ", "nx nz", then per probe the w of sample
    // 0 and the x y z of each of the six samples (w of samples 1 to 5 is 0).
    // Numbers the text lacks stay 0. False, leaving the grid empty with one
    // Warning, for a missing or non-finite bounds line, a missing size, nx
    // or nz below 1 or more than kMaxProbes probes.
    bool loadProbeSamples(const char* text, uint32_t length);
    // The blend of the four nearest probes, squared; (0, 0, 0, 1) each for
    // an empty grid. An axis whose bounds coincide samples coordinate 0.
    void sampleProbes(const float position[3], float out[kProbeSampleCount][4]) const;
    // One probe over (-10, -10, -10) to (10, 10, 10): side, up, side, side,
    // down, side, each with w 1.
    void setFallbackProbe(const Colour3& up, const Colour3& side, const Colour3& down);
    void clearProbes();

    bool isEmpty() const { return mData.empty(); }
    int32_t sizeX() const { return mSizeX; }
    int32_t sizeZ() const { return mSizeZ; }
    const float* bounds() const { return mBounds; }
    const std::vector<float>& data() const { return mData; }

private:
    int32_t mSizeX = 0;
    int32_t mSizeZ = 0;
    float mBounds[6] = {};
    std::vector<float> mData;
};

// Writes the light arrays and the probe samples into the global
// parameters (a null table is the process's; nothing is written while the
// front end has built none).
class LightParamBinder {
public:
    explicit LightParamBinder(const ProbeGrid* probes) : mpProbes(probes) {}
    virtual ~LightParamBinder() = default;
    virtual void beginFrame() {}
    // Directional lights (shadow casters first) and point lights of the
    // groups into as many slots as the arrays hold, the rest neutral; the
    // probe samples back to (0, 0, 0, 1) and the fallback colour to black.
    // A null view is the identity.
    virtual void bindLights(uint16_t groups, GlobalShaderParams* table, const float* viewMatrix);
    // The six samples at the position and the weighted mean of their
    // colours as the fallback colour.
    virtual void bindProbe(const float position[3], GlobalShaderParams* table);

private:
    const ProbeGrid* mpProbes;
};

} // namespace Kiv::Rasterizer
