#pragma once
// A choice actor's run choice (replicated): the flex and hex it offers and
// the circle around the actor in which a player sees the choice's button.
#include "KivBase/Components/NetComponent.h"
#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
class CTriggerVolume;
struct TriggerVolumeShape;
class WeakHandle;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CFlexHexChoice : public Kiv::Gameplay::NetComponent {
public:
    static uint32_t sTypeIndex;
    // (flex id, hex id): the pair this choice offers.
    static constexpr uint32_t kMsgInit = 0x0aec0272u;
    // The buff that shows the choice's button to the player standing there;
    // it carries the flex and hex ids.
    static constexpr uint32_t kShowButtonBuff = 0x0ea52d7au;
    static constexpr float kShowButtonSeconds = 0.2f;
    static constexpr float kRadius = 1.0f;

    static void onInitMessage(Kiv::Gameplay::Component* component, uint32_t messageId, ...);
    // Stores the pair and puts the circle around the owning actor.
    void init(uint32_t flexId, uint32_t hexId);

    // The circle's callbacks, with the choice as user data.
    static void onOccupantStay(Kiv::Gameplay::TriggerVolumeShape* shape, Kiv::Gameplay::WeakHandle* occupant,
                               void* user);
    static void onOccupantExit(Kiv::Gameplay::TriggerVolumeShape* shape, Kiv::Gameplay::WeakHandle* occupant,
                               void* user);

    // Cancels the show-button buff on every player.
    static void cancelShowButtons();

    uint32_t mFlexId = 0;
    uint32_t mHexId = 0;
    Kiv::Gameplay::CTriggerVolume* mpTriggerVolume = nullptr;
    uint8_t mbPlayerInside = 0;
    uint8_t mbInitialised = 0;
    uint8_t mbShowButtonEnabled = 1;
};

void registerFlexHexChoice(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
