/*
 * Places one glare in the overlay node found by name and keeps the index the overlay answers,
 * which later identifies that glare.
 */
#include "KivGameplay/Client/Presentation/CGlare.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/UI/GlareOverlay.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CGlare::sTypeIndex = kNoTypeIndex;

uint32_t CGlare::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CGlare>(registry, "CGlare", kDefaultCapacity);
    return index;
}

void CGlare::spawn(const char* imagePath, const char* frameName, const Kiv::Math::Vector3& position,
                   uint8_t targetControlled, uint32_t rgba, bool worldSized, float size, float offsetFactor,
                   float third)
{
    // The node is looked up at each spawn, so no pointer to it is kept. A node of another type
    // gives null through the cast and is treated like a missing overlay.
    auto* overlay = dynamic_cast<GlareOverlay*>(Kiv::Composite::findNodeByName(kOverlayName));
    if (!overlay)
        return;
    mGlareIndex = overlay->addGlare(imagePath, frameName, position, targetControlled != 0, rgba, worldSized, size,
                                    offsetFactor, third);
}

} // namespace Kiv::Gameplay
