#pragma once
// The platform-family icon: an image control with a style class of its own
// whose state blocks name, after the image's own picture, one atlas and one
// image per platform family (XBOX, PLAYSTATION, OTHER, in the order of
// Kiv::Gameplay::ClientPlatformFamily). Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/ClientPlatform.h"
#include "KivUI/Controls/Image.h"

#include <cstdint>

namespace Kiv::Solvane {

// One visual state's look: the image's picture, then the family pictures.
// The texts are constant strings the style callback gives (null: none).
struct PlatformFamilyIconStyleState : Kiv::UI::ImageStyleState, Kiv::Gameplay::PlatformFamilyIconBlock {};

// The icon's record in its own registry: a block per visual state.
struct PlatformFamilyIconStyle {
    static constexpr uint32_t kStateCount = Kiv::UI::ImageStyle::kStateCount;
    PlatformFamilyIconStyleState mStates[kStateCount];
};

class PlatformFamilyIcon : public Kiv::UI::Image {
public:
    using Styles = Kiv::UI::ClassStyles<PlatformFamilyIconStyle>;
    // Made on first use, gone at exit.
    static Styles& styles();
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("platformfamilyicon_default");

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    // The icon's block of the state; null while the style is off or none is
    // applied.
    const PlatformFamilyIconStyleState* stateStyle(uint8_t state) const override;
    const PlatformFamilyIconStyleState* currentIconStyle() const { return stateStyle(getState()); }
    // The icon's records are not the image's.
    const Kiv::UI::ImageStyle* imageStyle() const override { return nullptr; }
};

} // namespace Kiv::Solvane
