#pragma once
// Materials as meshes hold them: a loaded material resource (its first
// field the material's definition record) and a material instance, which
// draws a definition with a compiled shader-parameter block of its own.
namespace Kiv::Rasterizer {

// The list materials are requested from and released to.
class ResourceList;

struct MaterialResource {
    const void* mpDefinition = nullptr;
};

struct MaterialInstance {
    const void* mpDefinition = nullptr;
    const void* mpParameterBlock = nullptr;
};

} // namespace Kiv::Rasterizer
