#pragma once
// One glare of the world glare layer, placed by the level's presentation:
// it owns the glare's index in the glare overlay ("ingame-world-glare").
#include "KivBase/Components/Component.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CGlare : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 64;
    static constexpr const char* kOverlayName = "ingame-world-glare";

    // Registers the type (no handlers); answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);

    // Adds the glare to the overlay and keeps its index (-1 when the overlay
    // uses another atlas); without the overlay the index stays as it is.
    void spawn(const char* imagePath, const char* frameName, const Kiv::Math::Vector3& position,
               uint8_t targetControlled, uint32_t rgba, bool worldSized, float size, float offsetFactor,
               float third);

    int32_t glareIndex() const { return mGlareIndex; }

private:
    int32_t mGlareIndex = -1;
};

} // namespace Kiv::Gameplay
