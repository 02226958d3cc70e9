#pragma once
// A material instance: draws a material's definition (the record of the
// sub-mesh's material handle) with a compiled shader-parameter block of its
// own. Meshes hold their materials as handles of the shader list.
namespace Kiv::Rasterizer {

struct MaterialInstance {
    const void* mpDefinition = nullptr;
    const void* mpParameterBlock = nullptr;
};

} // namespace Kiv::Rasterizer
