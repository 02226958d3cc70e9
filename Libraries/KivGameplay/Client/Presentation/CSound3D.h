#pragma once
// A positional sound: a plain sound or a studio event at a point of the
// world or following an actor, as a component of the tree. It ramps its
// volume toward a target at a speed, may release its channel while silent,
// moves the sound with the followed actor every frame, fades out when
// stopped and destroys itself once the sound is over (phase 5).
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Presentation/SoundStateMachine.h"
#include "KivSound/SoundLayer.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class ComponentRegistry;

// A plain component, without world tables: on a host the world's id
// counter is the simulation's, and a sound taking ids from it would move
// every id the server hands out afterwards (and with them the order of
// gameplay work).
class CSound3D : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;

    enum StateId : uint32_t { kIdle = 0, kReady = 1, kPlaying = 2, kPaused = 3, kFading = 4, kFinished = 5 };
    static constexpr int32_t kKind = 1;
    static constexpr int32_t kKindFlagged = 2;

    // Flags.
    static constexpr uint8_t kStartSilent = 1;  // the volume rises from 0
    static constexpr uint8_t kKeepBase = 2;     // target = base volume every frame
    static constexpr uint8_t kPauseSilent = 4;  // release the channel while it and its target are silent
    static constexpr uint8_t kBoost = 8;        // scaled by the shared boost factor
    static constexpr uint8_t kInitialFlags = kPauseSilent | kBoost;
    // Below this a volume counts as silent.
    static constexpr float kSilent = 0.001f;

    // Registers the type, its phase-5 handler and the phase-5 batch (which
    // does nothing), and its teleport handler; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    static void update(Component* component);
    // A followed actor that teleports takes its sound along at once: a sound
    // started earlier in the frame (a client's timeline, before the frame's
    // packets bring the move) is mixed from the new place, not the old.
    static void onTeleport(Component* component, uint32_t hash, ...);
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    // The factor shared by every sound with kBoost: 1.2 + (t - 1)^3 with
    // t = min(t + delta, 1) advanced by every update of every sound.
    static float boostFactor();
    static float boostTime();
    // Both back to 0 (a new session, a test).
    static void resetBoost();

    CSound3D();
    // Stops the channel and the instance, releases the sound, leaves the
    // current state.
    ~CSound3D() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Loads the file (kind 2 with the kind flag, else 1), takes the volume as
    // target and base, the flags from the three switches and the category,
    // and enters Ready. A url that does not
    // resolve does nothing; a load that fails destroys the component.
    void setSound(const char* url, bool kindFlag, uint32_t reuse, bool pauseWhileSilent, bool keepBase,
                  uint32_t category, float volume);
    void setEvent(const char* path, bool kindFlag, bool pauseWhileSilent, bool keepBase, uint32_t category,
                  float volume);
    void setPosition(const Kiv::Math::Vector3& position) { mPosition = position; }
    void follow(CActor* actor);
    void setVolumeSpeed(float perSecond) { mVolumeSpeed = perSecond; }
    void setDistances(float minimum, float maximum)
    {
        mMinDistance = minimum;
        mMaxDistance = maximum;
    }
    void play();
    // Fades out when a channel or instance exists; nothing otherwise.
    void stop();
    void setParameter(const char* name, float value);

    uint32_t state() const { return mStates.currentId(); }
    // The volume handed to the layer.
    float effectiveVolume() const;

    SoundStateMachine mStates;
    uint8_t mbEvent = 0;
    uint16_t mSound = Kiv::Sound::kNoSound;
    uint16_t mChannel = Kiv::Sound::kNoSound;
    uint16_t mEvent = Kiv::Sound::kNoEvent;
    uint16_t mInstance = Kiv::Sound::kNoEvent;
    int32_t mEventLoadState = 3;
    WeakHandle mFollowed;
    Kiv::Math::Vector3 mPosition{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mForward{1.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mUp{0.0f, 1.0f, 0.0f};
    float mCurrentVolume = 0.0f;
    float mTargetVolume = 0.0f;
    float mBaseVolume = 1.0f;
    float mMinDistance = 2.0f;
    float mMaxDistance = 30.0f;
    float mVolumeSpeed = 0.25f;
    uint8_t mFlags = kInitialFlags;
    uint32_t mCategory = 0;

private:
    static void startPlayback(void* self);
    static void keepPlaying(void* self);
    static void pause(void* self);
    static void resumeWhenAudible(void* self);
    static void beginFade(void* self);
    static void fadeOut(void* self);
    static void finish(void* self);
    void frame();
    // The followed actor's place and axes; false when it is gone.
    bool readFollowed();
    // The 3D attributes on a playing channel and a loaded, playing instance.
    void applyAttributes();
    void releasePlaying();
    void loaded(uint32_t category, uint8_t flags, float volume);

    static const SoundStateMachine::State kStates[6];
};

} // namespace Kiv::Gameplay
