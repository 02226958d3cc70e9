#pragma once
// The marker a ping puts under the pinged actor's plaque: a control placed
// by its centre whose one child, a white square of the HUD atlas, draws it;
// the ping attachment fades it through its alpha. Frame thread only.
#include "Client/Components/PlaqueAttachment.h"

#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Image.h"

#include <cstdint>

namespace Kiv::Solvane {

class PingMarkerAttachment : public Kiv::UI::Control {
public:
    static constexpr const char* kImageName = "whiteSquare";

    explicit PingMarkerAttachment(const char* name = nullptr);
    ~PingMarkerAttachment() override;
    PingMarkerAttachment(const PingMarkerAttachment&) = delete;
    PingMarkerAttachment& operator=(const PingMarkerAttachment&) = delete;

    // Centred on its position, the marker image as its last child, the
    // placement kept for the plaque. The kind does not change the look.
    void setUp(PlaqueAttachmentPlacement placement, uint8_t kind);
    // a (clamped to 0 to 1) as the image's alpha byte, truncate(a x 255);
    // an unchanged byte changes nothing.
    void setAlpha(float alpha);
    uint8_t alpha() const { return mImage.getAlpha(); }
    PlaqueAttachmentPlacement placement() const { return mPlacement; }

    // The image's size.
    Kiv::Composite::LayoutSize sizeHint() const override { return mImage.sizeHint(); }

    Kiv::UI::Image mImage;

private:
    PlaqueAttachmentPlacement mPlacement = Kiv::Gameplay::CPlaque::kPlaceBelow;
};

} // namespace Kiv::Solvane
