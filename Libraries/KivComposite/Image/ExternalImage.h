#pragma once
// External images: textures that another part of the program made (a video
// frame, a captured view) and handed to an image asset to draw. The asset
// gives each one back through the release hook that its maker installed.
// Frame thread only.
namespace Kiv::Rasterizer {
struct Texture;
}

namespace Kiv::Composite {

using ExternalImageRelease = void (*)(Kiv::Rasterizer::Texture* texture);

// The hook (null removes it; without one nothing is released).
void setExternalImageRelease(ExternalImageRelease hook);
// Hands the texture to the hook; null does nothing.
void releaseExternalImage(Kiv::Rasterizer::Texture* texture);

} // namespace Kiv::Composite
