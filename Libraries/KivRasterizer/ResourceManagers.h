#pragma once
// The renderer's mesh, shader and texture managers: the mesh manager in
// Meshes/MeshManager.h, the shader list in FrontEnd/ShaderResources.h, the
// texture manager in FrontEnd/TextureManager.h. Each is a process-wide
// singleton holding the data manager's loader for its kind, installed by the
// presentation module's connect step and cleared by its disconnect step.
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/Meshes/MeshManager.h"
