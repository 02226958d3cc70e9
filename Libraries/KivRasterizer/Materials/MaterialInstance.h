#pragma once
// A material instance: draws a material's definition (the record of the
// sub-mesh's material handle) with a compiled shader-parameter block of its
// own. It is held as the handle the render passes take; the block is not
// the instance's.
#include "KivRasterizer/FrontEnd/ShaderResources.h"

namespace Kiv::Rasterizer {

struct MaterialInstance {
    ShaderHandle mHandle;
};

} // namespace Kiv::Rasterizer
