/*
 * Draws a ping's marker with a single image child held by value, which setUp attaches once however
 * often it is called, and setAlpha fades.
 */
#include "Client/Components/PingMarkerAttachment.h"

#include "Client/UI/Kit/PlaqueStyles.h"

#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/RootServices.h"

#include <cmath>

namespace Kiv::Solvane {

PingMarkerAttachment::PingMarkerAttachment(const char* name)
{
    if (name)
        setNameHash(Kiv::Composite::hashNodeName(name));
}

PingMarkerAttachment::~PingMarkerAttachment()
{
    // The image is a member, so it leaves its parent before its own destruction.
    if (mImage.hasParent())
        mImage.removeFromParent(false);
}

void PingMarkerAttachment::setUp(PlaqueAttachmentPlacement placement, uint8_t)
{
    anchorPlaqueAttachment(*this);
    mImage.setImage(kHudAtlasPath, kImageName);
    mImage.setAnchor({0.5f, 0.5f}); // invalidates on a change only
    if (!mImage.hasParent())
        addChild(&mImage, true);
    mPlacement = placement;
}

void PingMarkerAttachment::setAlpha(float alpha)
{
    // NaN counts as 0.
    const float clamped = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f;
    // Truncates rather than rounds: 0.5 gives 127.5 and so 127; only a full 1 reaches 255.
    const auto value = uint8_t(std::trunc(clamped * 255.0f));
    mImage.setAlpha(value); // an unchanged byte changes nothing
}

} // namespace Kiv::Solvane
