#pragma once
// This system's platform family and the icon of a family: the atlas and the
// image an icon style names for each family. Frame thread only.
#include "KivGameplay/Client/ClientPlatformFamily.h"

#include <cstdint>

namespace Kiv::UI {
class Image;
}

namespace Kiv::Gameplay {

// This system's family: always OTHER.
ClientPlatformFamily localPlatformFamily();

// Per family (XBOX, PLAYSTATION, OTHER): three atlas paths, then three image
// names; constant strings of the style that gives them, null: none.
struct PlatformFamilyIconBlock {
    static constexpr uint32_t kFamilyCount = 3;
    const char* mAtlases[kFamilyCount] = {};
    const char* mImages[kFamilyCount] = {};
};

// For a family of 0 to 2 and a block, the image shows that family's image of
// its atlas; any other family, or no block, changes nothing.
void setPlatformFamilyIcon(Kiv::UI::Image& image, const PlatformFamilyIconBlock* block, int32_t family);

} // namespace Kiv::Gameplay
