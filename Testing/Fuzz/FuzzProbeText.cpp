// Light-probe text: the bytes are read as a level's probe grid, which is
// then sampled inside, on and outside its bounds.
#include "FuzzSupport.h"

#include "KivRasterizer/Lighting/LightParams.h"

#include <cstring>
#include <limits>
#include <memory>

using Kiv::Rasterizer::ProbeGrid;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    // Exactly the text's bytes, unterminated, so a read past them shows.
    std::unique_ptr<char[]> text(new char[size ? size : 1]);
    std::memcpy(text.get(), data, size);
    ProbeGrid grid;
    grid.loadProbeSamples(text.get(), static_cast<uint32_t>(size));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::infinity();
    const float* bounds = grid.bounds();
    const float positions[][3] = {{0, 0, 0},       {bounds[0], 0, bounds[2]}, {bounds[3], 0, bounds[5]},
                                  {nan, nan, nan}, {huge, 0, -huge},          {-1e30f, 0, 1e30f}};
    float samples[Kiv::Rasterizer::kProbeSampleCount][4];
    for (const auto& position : positions)
        grid.sampleProbes(position, samples);
    return 0;
}
