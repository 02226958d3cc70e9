#pragma once
// The damage flash: a red vignette over the whole screen that jumps to 0.9
// in a fifteenth of a second when the player's hero takes damage
// ("gameEvent_ReceiveDamage" on the game bus) and then fades out over
// 0.35 s, slowly at first. Every hit restarts the flash from the current
// alpha. The node's relayout stays with the node: a flash never lays the
// HUD out again. With the host's trace, each hit and every change of the
// image's alpha make a line. Frame thread only.
#include "Client/Views/HUD/HUDWidget.h"

#include <cstdint>

namespace Kiv::Gameplay {
struct DamageRecord;
}

namespace Kiv::UI {
class Image;
}

namespace Kiv::Solvane {

class HUDVignetteFlash : public HUDWidget {
public:
    static constexpr const char* kTexture = "build://FogVignette_Flash.tga";
    static constexpr const char* kFrame = "default";
    static constexpr const char* kDamageEvent = "gameEvent_ReceiveDamage";
    static constexpr uint16_t kImageLayoutFlags = 0x1877;
    static constexpr uint32_t kImageSizeMode = 3;
    // Opaque red, red in the low byte.
    static constexpr uint32_t kTint = 0xFF0000FFu;
    static constexpr float kFlashAlpha = 0.9f;
    static constexpr float kFlashSeconds = 0.0666667f;
    static constexpr float kFadeSeconds = 0.35f;

    HUDVignetteFlash();
    ~HUDVignetteFlash() override;
    HUDVignetteFlash(const HUDVignetteFlash&) = delete;
    HUDVignetteFlash& operator=(const HUDVignetteFlash&) = delete;

    // Marks only this node's layout as wanted.
    void invalidateLayout(bool force) override;
    // A hit of more than 0 damage (NaN is none) flashes.
    void onReceiveDamage(const Kiv::Gameplay::DamageRecord& record);

    Kiv::UI::Image* image() const { return mpImage; }

protected:
    void onFrame(float dt) override;

private:
    static void onDamageEvent(void* self, Kiv::Gameplay::DamageRecord* record);

    Kiv::UI::Image* mpImage = nullptr;
    // The alpha last traced; above 255 before the first.
    uint32_t mTracedAlpha = 0x100;
};

} // namespace Kiv::Solvane
