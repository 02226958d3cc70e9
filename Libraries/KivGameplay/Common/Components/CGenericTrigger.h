#pragma once
// A circle around an actor that plays the actor's "onTriggerEnter" ability
// when another actor enters it and its "onTriggerExit" ability when one
// leaves, each with that actor selected.
#include "KivBase/Components/NetComponent.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAbilitySet;
class CTriggerVolume;
class TriggerVolumeShape;
class WeakHandle;

class CGenericTrigger : public NetComponent {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kOnTriggerEnter = 0x63a65bea;
    static constexpr uint32_t kOnTriggerExit = 0xe0512dbc;

    // The volume (a following circle of the radius) below the nearest actor.
    void init(float radius);

    CTriggerVolume* mpVolume = nullptr;
    CAbilitySet* mpAbilitySet = nullptr;

private:
    void play(uint32_t key, WeakHandle* body);
    static void onEnter(TriggerVolumeShape* shape, WeakHandle* body, void* user);
    static void onExit(TriggerVolumeShape* shape, WeakHandle* body, void* user);
};

} // namespace Kiv::Gameplay
