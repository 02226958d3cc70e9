#pragma once
// A sound without a position: a plain sound loaded from a file or a studio
// event, as a component of the tree. It starts when asked, keeps its volume
// while it plays, fades out or stops when asked and destroys itself once
// the sound has ended. Its life is a small state machine driven once per
// frame (phase 5).
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Strings/String.h"
#include "KivGameplay/Client/Presentation/SoundStateMachine.h"
#include "KivSound/SoundLayer.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

// The native path of a sound file's url (its hashed path resolved through
// the file system); false when the url does not resolve. The sound itself is
// loaded by its url: the mixer's file callbacks hash and open that form.
bool resolveSoundUrl(const char* url, Kiv::Base::String& nativePath);

// Waits for a played event's samples: while the stored state is not 1 (loaded) it
// asks the layer again. Answers the state (3: failed).
int32_t pollEventLoad(uint16_t instance, int32_t& loadState);

// A plain component, without world tables: on a host the world's id
// counter is the simulation's, and a sound taking ids from it would move
// every id the server hands out afterwards (and with them the order of
// gameplay work).
class CSound2D : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;

    enum StateId : uint32_t { kIdle = 0, kReady = 1, kPlaying = 2, kFading = 3, kFinished = 4 };
    // Sound kinds of the layer: the kind flag picks the second.
    static constexpr int32_t kKind = 3;
    static constexpr int32_t kKindFlagged = 4;

    // Registers the type and its phase-5 handler; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 5: the current state's update.
    static void update(Component* component);

    CSound2D();
    // Stops the channel and the instance, releases the sound, leaves the
    // current state.
    ~CSound2D() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Loads the file (kind 4 with the kind flag, else 3; bit 0 of reuse asks
    // for a new copy) and enters Ready. A url that does not resolve does
    // nothing; a load that fails destroys the component.
    void setSound(const char* url, bool kindFlag, uint32_t reuse, float volume);
    // The same for a studio event.
    void setEvent(const char* path, bool kindFlag, float volume);
    void play();
    // A positive fade fades out over that many seconds (or finishes when it
    // cannot fade from here); 0 or less finishes now.
    void stop(float fadeSeconds);
    // On the channel and the loaded instance, and kept as the volume the
    // sound plays at from now on.
    void setVolume(float volume);
    // Playing or Fading.
    bool isPlaying() const;
    static void setGlobalParameter(const char* name, float value, bool flag);
    // A parameter of the playing instance.
    void setParameter(const char* name, float value);

    uint32_t state() const { return mStates.currentId(); }

    SoundStateMachine mStates;
    uint8_t mbEvent = 0;
    uint16_t mSound = Kiv::Sound::kNoSound;
    uint16_t mChannel = Kiv::Sound::kNoSound;
    uint16_t mEvent = Kiv::Sound::kNoEvent;
    uint16_t mInstance = Kiv::Sound::kNoEvent;
    int32_t mEventLoadState = 3;
    float mVolume = 1.0f;
    float mFadeElapsed = 0.0f;
    float mFadeTime = 0.0f;

private:
    static void startPlayback(void* self);
    static void keepPlaying(void* self);
    static void beginFade(void* self);
    static void fadeOut(void* self);
    static void finish(void* self);
    // The channel or instance at the volume while it plays; Finished once
    // it has stopped or its event failed to load.
    void follow(float volume);

    static const SoundStateMachine::State kStates[5];
};

} // namespace Kiv::Gameplay
