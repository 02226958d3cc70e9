#pragma once
// The game's player of the responses the level's response manager chooses,
// a component on the level actor. A scene becomes a replicated narrative
// dialog, a sound or voice line a replicated sound-response action, an
// event response a broadcast notice. It is busy while a scene is open or a
// sound plays; each flag is cleared only by the game event that ends it
// ("gameEvent_onEndNarrativeSequence", "gameEvent_onSoundResponseFinished").
// It replays an open scene to a player who joins an online session late,
// asks for the game's response document and restores the saved facts into
// the manager. Frame thread only.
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
    // request carries (the data listener's id).
    static constexpr const char* kResponseDocument = "build://Narrative/Narrative.response";
    static constexpr uint32_t kDocumentRequest = 1;
    // The error text recorded when the response document is missing.
    static constexpr const char* kMissingDocument = "Inconsistency";

    // Response kinds as the manager names them.
    static constexpr uint32_t kResponseEvent = 1;
    static constexpr uint32_t kResponseScene = 2;
    static constexpr uint32_t kResponseSound = 3;
    static constexpr uint32_t kResponseVoice = 4;

    // Subscribes to the four events, asks for the response document and
    // restores the saved facts.
    CSolvaneResponseManagerDelegate();
    // Unsubscribes and empties the response rules (when they exist).
    ~CSolvaneResponseManagerDelegate() override;

    // Nothing to add before the first query: the extra value is 0.
    uint64_t prepare(Kiv::Gameplay::CResponseManager& manager, Kiv::Gameplay::ResponseFactSet& criteria,
                     const Kiv::Gameplay::ResponseCallbacks& callbacks, uint64_t extra) override;
    void playEvent(Kiv::Gameplay::CResponseManager& manager, uint32_t nameHash) override;
    void playScene(Kiv::Gameplay::CResponseManager& manager, const char* resource, uint32_t line) override;
    void playSound(Kiv::Gameplay::CResponseManager& manager, const char* resource, float volume,
                   uint32_t line) override;
    void playVoice(Kiv::Gameplay::CResponseManager& manager, const char* resource, const char* caption, float volume,
                   uint32_t line) override;
    bool isBusy(Kiv::Gameplay::CResponseManager& manager) override;

    // The events heard so far, for the dialogue front end.
    uint32_t mEventsReceived = 0;
    uint32_t mLastEvent = 0;

    uint64_t mReserved = 0;
    uint32_t mSceneId = 0;
    uint8_t mbScenePlaying = 0;
    uint8_t mbSoundPlaying = 0;
    int32_t mDataListener = -1;
};

namespace ResponseDelegate {

// An event response: the broadcast notice (mode 1, no name, value 5); the
// name hash is not used.
void onEventResponse(CSolvaneResponseManagerDelegate& delegate, uint32_t nameHash);
// The scene's hash (0 for an empty name) is open and shown everywhere.
void playScene(CSolvaneResponseManagerDelegate& delegate, const char* scene);
// The sound response with no speaker, then a sound plays.
void playSound(CSolvaneResponseManagerDelegate& delegate, const char* path, float a, float b);
// The same with the speaker's hash (0 for no or an empty name).
void playVoice(CSolvaneResponseManagerDelegate& delegate, const char* path, const char* speaker, float a, float b);
bool isBusy(const CSolvaneResponseManagerDelegate& delegate);
// Kinds 3 and 4 (sound, voice) wait for both flags, kind 2 (scene) for an
// open scene only; other kinds never wait.
bool isBusyFor(const CSolvaneResponseManagerDelegate& delegate, uint32_t kind);
// A player joined: while a scene is open in an online session, the joiner
// is shown it. The actor is resolved from its world id.
void onPlayerConnect(CSolvaneResponseManagerDelegate& delegate, const uint64_t* actorGuid);
// The saved integer facts, then the float facts, of the game-state store's
// narrative record become world facts of the level's response manager.
void restoreFacts();
// The data listener's callback: answers the data; missing data records
// the error text kMissingDocument.
const void* onDocumentData(const void* data);

} // namespace ResponseDelegate

} // namespace Kiv::Solvane
