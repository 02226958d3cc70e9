/*
 * Answers a fixed platform family and puts a family's icon on an image.
 */
#include "KivGameplay/Client/ClientPlatform.h"

#include "KivUI/Controls/Image.h"

namespace Kiv::Gameplay {

ClientPlatformFamily localPlatformFamily() { return OTHER; }

void setPlatformFamilyIcon(Kiv::UI::Image& image, const PlatformFamilyIconBlock* block, int32_t family)
{
    // The test for negatives comes before the value is used as an array index, so -1 leaves the
    // image as it was.
    if (!block || family < 0 || family >= int32_t(PlatformFamilyIconBlock::kFamilyCount))
        return;
    image.setImage(block->mAtlases[family], block->mImages[family]);
}

} // namespace Kiv::Gameplay
