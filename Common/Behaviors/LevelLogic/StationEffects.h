#pragma once
// The buffs that make the lair's and the break room's stations visible: a
// floating icon (with its call-attention marker), a ground circle and the
// radar markers. The fortune and artifact stations show their markers only
// once the local player has earned them and swap the artifact marker when a
// new artifact waits; the hero-swap station keeps its marker while a single
// player takes part.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::StationEffects {

constexpr const char* kInteractablePfx = "build://Effects/UI/Interactable/Interactable.pfx";
constexpr const char* kWarningCirclePfx = "build://Effects/Common/Indicators/Warning_Circle/Warning_Circle.pfx";
constexpr uint32_t kActivePlayerCountKey = 0xacc3d910; // kRogueVar_ActivePlayerCount
constexpr uint32_t kNewArtifactFact = 38;

// One icon buff: its call-attention buff (null: none), the icon's opacity
// and colour, and the effect's named values ("arrowAlpha" negative: not
// set).
struct IconRow {
    const char* mpName;
    const char* mpCallAttention;
    float mOpacity;
    float mColor[3];
    float mIconIndex;
    float mHeightOffset;
    float mArrowAlpha;
};

inline constexpr IconRow kIconRows[] = {
    {"Buff_PermaUpgradeActor_Combat_Effect", "Buff_DragonStation_CallAttention", 1.0f, {1.0f, 0.2f, 0.7f}, 7.0f, 2.8f,
     -1.0f},
    {"Buff_PermaUpgradeActor_Fortune_Effect_Icon", "Buff_DreamerStation_CallAttention", 1.0f, {0.1f, 0.6f, 0.9f}, 6.0f,
     2.25f, -1.0f},
    {"Buff_PermaUpgradeActor_Artifact_Effect_Icon", "Buff_ArtifactStation_CallAttention", 1.0f, {1.0f, 0.7f, 0.2f},
     5.0f, 2.5f, -1.0f},
    {"Buff_LifetimeStats_Station_Effect", nullptr, 1.0f, {0.0f, 1.0f, 0.6f}, 4.0f, 2.4f, -1.0f},
    {"Buff_Shop_Effect", nullptr, 0.2f, {0.05f, 0.6f, 0.05f}, 1.0f, 2.0f, 0.0f},
};

// A server without authority always shows the station; otherwise the local
// hero of slot 0 needs station level 1, or 2 in a break room.
bool artifactStationVisible(Kiv::Gameplay::EvalContext& context);
// The local player's profile holds the new-artifact fact.
bool artifactStationHasNewArtifact(Kiv::Gameplay::EvalContext& context);
// A server without authority always shows the station; otherwise the local
// hero of slot 0 must exist and may be awarded light coins.
bool fortuneStationVisible(Kiv::Gameplay::EvalContext& context);
// The bearer carries the normal, or the new-artifact, radar marker.
bool carriesArtifactRadar(Kiv::Gameplay::EvalContext& context);
bool carriesNewArtifactRadar(Kiv::Gameplay::EvalContext& context);

// The icon: the call-attention buff, then the effect, while the buff lasts.
void buildIcon(Kiv::Gameplay::CBuff* buff, const IconRow& row);
// The heroes' upgrade station's ground circle.
void buildVonnelsCircle(Kiv::Gameplay::CBuff* buff);
// Built with operations on a server only: while one player takes part the
// swap marker is renewed for 0.5 s every 0.3 s.
void buildSwapStation(Kiv::Gameplay::CBuff* buff);
// The fortune station's reveal, a second after the application and on every
// lair reload.
void buildFortuneStation(Kiv::Gameplay::CBuff* buff);
// The artifact station: the first reveal after half a second, the clean-up
// of the wrong marker every half second, the swap on each reload event.
void buildArtifactStation(Kiv::Gameplay::CBuff* buff);

// Links the nine definitions (once).
void linkDefinitions();

} // namespace Kiv::Solvane::StationEffects
