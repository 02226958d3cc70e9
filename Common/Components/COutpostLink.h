#pragma once
// The link from a member actor to its outpost. When the member's team is
// set, every other member of the outpost is turned to the same team through
// its own set-team action; the nested passes find the members already on
// the new team, so the propagation ends.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

class COutpost;

class COutpostLink : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kMsgTeamSet = 0x156b0391;

    // The team message: (team as uint32_t).
    static void onMessage(Kiv::Gameplay::Component* component, uint32_t messageHash, ...);
    void propagateTeam(uint8_t team);

    COutpost* mpOutpost = nullptr;
};

void registerOutpostLink(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
