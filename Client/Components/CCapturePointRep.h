#pragma once
// The presentation of a capture point: a screen-space plaque with the
// point's title and its capture progress as bar 0, floating 4 units above
// the point, and an effect marking the capture region on the ground, tinted
// by the capturing team with an opacity that grows with the progress. The
// plaque is hidden while the local team holds the point uncontested. A
// child of the point's CCapturePoint; the region effect is a root component
// of its own, destroyed with the plaque. Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"

#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::Gameplay {

class CParticleFX;
class GameWorldView;

class CCapturePointRep : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr const char* kPlaqueStyle = "plaque_solvane_capturepoint";
    static constexpr const char* kRegionEffect =
        "build://Effects/Prototyping/FromEmberwake/Ember_Capture_Region/Ember_Capture_Region.pfx";
    // Plaque kinds: the local team captures, another team does.
    static constexpr uint32_t kKindLocalTeam = 3;
    static constexpr uint32_t kKindOtherTeam = 5;
    // Team tints (0xAABBGGRR without their alpha).
    static constexpr uint32_t kLocalTeamTint = 30u | 178u << 8 | 242u << 16;
    static constexpr uint32_t kOtherTeamTint = 189u | 80u << 8 | 0u << 16;
    static constexpr uint32_t kNoTeamTint = 0xffffffu;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Component* component);

    CCapturePointRep();
    // Destroys the region effect (stopped first) and unlinks the plaque.
    ~CCapturePointRep() override;
    CCapturePointRep(const CCapturePointRep&) = delete;
    CCapturePointRep& operator=(const CCapturePointRep&) = delete;

    // The point's capture-point record, the view whose camera places the
    // plaque and the layer the plaque joins (null: none).
    void setUp(const void* definition, GameWorldView* view, Kiv::Composite::Node* layer);
    void updateFrame();

    // The plaque's bar as the point shows it: slot 0 from 0 to the capture
    // time, the other slots empty (the theme's capture bar carries the
    // armour layer of its base, which would otherwise stand for 100 more
    // in the bar's stacked total).
    static void setUpBar(PlaqueWidget& plaque, float captureTime);

    // floor(fraction x 255.999) of the fraction clamped to 0..1 (NaN as 0).
    static uint8_t alphaOf(float fraction);

    CParticleFX* regionEffect() const;

    PlaqueWidget mPlaque;
    // What set-up was given: the record, the view and the layer.
    const void* mpDefinition = nullptr;
    GameWorldView* mpView = nullptr;
    Kiv::Composite::Node* mpLayer = nullptr;
    WeakHandle mRegionEffect;
    Kiv::Math::Vector3 mOffset{0.0f, 0.0f, 0.0f};
    uint8_t mbShown = 1;
};

} // namespace Kiv::Gameplay
