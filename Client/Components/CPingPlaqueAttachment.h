#pragma once
// A player ping's marker under the pinged actor's plaque: it lives five
// seconds, fading out over the last one, then removes itself; as it goes
// the marker leaves the plaque. Client only.
#include "Client/Components/PingMarkerAttachment.h"

#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CPingPlaqueAttachment : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
    static constexpr float kLifetime = 5.0f;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    // Phase 4: the time runs down.
    static void update(Kiv::Gameplay::Component* component);
    // Before the instance is freed: the marker leaves the plaque.
    static void onRelease(Kiv::Gameplay::Component* component);

    // The marker below the actor's plaque (none: it stands nowhere).
    void setUp();
    // One step of `seconds`; true once the time is up.
    bool advance(float seconds);

    PingMarkerAttachment mMarker;
    float mRemaining = kLifetime;
};

} // namespace Kiv::Solvane
