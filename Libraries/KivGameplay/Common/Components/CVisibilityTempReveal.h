#pragma once
// Makes its actor (the parent) visible to one observer group or to one team
// (255: every team), optionally only to observers in the actor's own
// visibility volume, for some seconds or until it is removed.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CVisibilityTempReveal : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint8_t kAnyTeam = 255;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Reveal to the group (-1 reveals by team, to any team). With seconds
    // above 0 a CTimer child destroys the reveal when they have passed (no
    // timer left in the pool: it lasts until removed).
    void revealToGroup(int32_t group, uint8_t sameVolumeOnly, float seconds);
    // Reveal to every observer of the team (255: any team).
    void revealToTeam(uint8_t team, uint8_t sameVolumeOnly, float seconds);

    int32_t mGroupIndex = -1;
    uint8_t mTeam = kAnyTeam;
    WeakHandle mTimer;
    uint8_t mbSameVolumeOnly = 0;

private:
    void startTimer(float seconds);
};

} // namespace Kiv::Gameplay
