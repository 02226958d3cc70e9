#pragma once
// The picture that styles and images hold: a texture reference and a named
// region of its atlas (the sprite of a glare, the glyph of an icon, the
// picture of an image).
#include "KivUI/StyleImage.h"

namespace Kiv::UI {

class ImageAsset : public StyleImage {
public:
    // The atlas is ready and holds the region: the asset can be drawn.
    bool hasContent() const { return isLoaded(); }
};

} // namespace Kiv::UI
