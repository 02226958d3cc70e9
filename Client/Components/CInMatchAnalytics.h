#pragma once
// The in-match analytics component of the local player's actor: the chapter
// the player is in and its phase, which the reward events report.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CInMatchAnalytics : public Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerType();
    static void onMessage(Component* component, uint32_t key, ...);

    uint32_t mChapterId = 0;
    uint32_t mChapterPhase = 0;
};

} // namespace Kiv::Gameplay
