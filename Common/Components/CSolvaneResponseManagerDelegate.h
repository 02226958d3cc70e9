#pragma once
// The game's delegate of the response manager: it asks for the game's
// response document, while it lives it listens to the four game events that
// feed dialogue responses, and when it goes it empties the response rules. What it does with each event belongs to the
// dialogue front end of the game.
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Solvane {

class CSolvaneResponseManagerDelegate : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kOnActorSpawn = Kiv::Base::hashFnv1a("gameEvent_onActorSpawn");
    static constexpr uint32_t kOnPlayerConnect = Kiv::Base::hashFnv1a("gameEvent_onPlayerConnect");
    static constexpr uint32_t kOnEndNarrativeSequence = Kiv::Base::hashFnv1a("gameEvent_onEndNarrativeSequence");
    static constexpr uint32_t kOnSoundResponseFinished =
        Kiv::Base::hashFnv1a("gameEvent_onSoundResponseFinished");
    // The response document the game loads, and the handle its load
    // request carries.
    static constexpr const char* kResponseDocument = "build://Narrative/Narrative.response";
    static constexpr uint32_t kDocumentRequest = 1;

    // Subscribes to the four events on the game bus and requests the
    // response document (when the response rules exist).
    CSolvaneResponseManagerDelegate();
    // Unsubscribes and empties the response rules (when they exist).
    ~CSolvaneResponseManagerDelegate() override;

    // The events received, for the dialogue front end.
    uint32_t mEventsReceived = 0;
    uint32_t mLastEvent = 0;
};

} // namespace Kiv::Solvane
