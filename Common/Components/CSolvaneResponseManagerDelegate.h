#pragma once
// The game's delegate of the response manager: it asks for the game's
// response document, while it lives it listens to the four game events that
// feed dialogue responses, and when it goes it empties the response rules.
// It plays what the manager chooses: a sound or voice line becomes a
// replicated sound-response action, a scene is marked open; it is busy
// while a scene is open or a sound plays, until the events that end them.
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ResponseManagerDelegate.h"

#include <cstdint>

namespace Kiv::Solvane {

class CSolvaneResponseManagerDelegate : public Kiv::Gameplay::Component,
                                        public Kiv::Gameplay::ResponseManagerDelegate {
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

    // Nothing to add before a query: the extra value is 0.
    uint64_t prepare(Kiv::Gameplay::CResponseManager& manager, Kiv::Gameplay::ResponseFactSet& criteria,
                     const Kiv::Gameplay::ResponseCallbacks& callbacks, uint64_t extra) override;
    // Keeps the event's name hash.
    void playEvent(Kiv::Gameplay::CResponseManager& manager, uint32_t nameHash) override;
    // The scene's name hash (0 for none) and the open scene.
    void playScene(Kiv::Gameplay::CResponseManager& manager, const char* resource, uint32_t line) override;
    // The sound-response action with the path, no speaker, the volume and
    // the line; a sound plays.
    void playSound(Kiv::Gameplay::CResponseManager& manager, const char* resource, float volume,
                   uint32_t line) override;
    // As a sound, with the speaker's name (the caption) hashed into the
    // action's context.
    void playVoice(Kiv::Gameplay::CResponseManager& manager, const char* resource, const char* caption, float volume,
                   uint32_t line) override;
    // A scene is open or a sound plays.
    bool isBusy(Kiv::Gameplay::CResponseManager& manager) override;

    // The events received, for the dialogue front end.
    uint32_t mEventsReceived = 0;
    uint32_t mLastEvent = 0;
    uint32_t mLastEventResponse = 0;
    uint32_t mSceneId = 0;
    uint8_t mbScenePlaying = 0;
    uint8_t mbSoundPlaying = 0;
};

} // namespace Kiv::Solvane
