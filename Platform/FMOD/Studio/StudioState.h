/*
 * Holds the live objects of the event layer and the links between them. StudioImpl keeps the maps
 * from path or name to object, a bank lists what it added to those maps, and a description lists
 * its sounds and instances. The links are raw pointers, and descriptions and global parameters
 * point straight into their bank's mContent, so that content must stay in place until they are
 * gone. Flags and countdowns stored here are acted on later, by the system's update.
 */
#pragma once
// Inside the event layer: the objects behind the public classes.
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/Studio/BankFile.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Platform/FMOD/System.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform::FMOD::Studio::Detail {

class StudioImpl;
class BankImpl;
class DescriptionImpl;

class BusImpl : public Bus {
public:
    StudioImpl* mpStudio = nullptr;
    BankImpl* mpBank = nullptr; // null for the master bus
    std::string mPath;
    BusImpl* mpParent = nullptr;
    float mBankVolume = 1.0f;
    float mUserVolume = 1.0f;
    float mFinalVolume = 1.0f;
    ChannelGroup* mpGroup = nullptr;
    // Makes the next update create the group; ensureGroup() clears it.
    bool mbLockRequested = false;
};

class InstanceImpl : public EventInstance {
public:
    DescriptionImpl* mpDescription = nullptr;
    FMOD_STUDIO_PLAYBACK_STATE mState = FMOD_STUDIO_PLAYBACK_STOPPED;
    bool mbStartRequested = false;
    bool mbReleaseRequested = false;
    float mVolume = 1.0f;
    FMOD_3D_ATTRIBUTES mAttributes;
    ChannelGroup* mpGroup = nullptr;
    // Null until the sound starts, and again once stepInstance() finds it has ended.
    Channel* mpChannel = nullptr;
    // Values by parameter name; applyGains() takes the default for a name not in here.
    std::map<std::string, float> mParameters;
};

class DescriptionImpl : public EventDescription {
public:
    StudioImpl* mpStudio = nullptr;
    BankImpl* mpBank = nullptr;
    std::string mPath;
    const BankEvent* mpEvent = nullptr;       // events
    const BankSnapshot* mpSnapshot = nullptr; // snapshots
    FMOD_STUDIO_LOADING_STATE mSampleState = FMOD_STUDIO_LOADING_STATE_UNLOADED;
    // Kept apart from mSampleState, which stays LOADING until the pacing runs out and then becomes
    // ERROR.
    bool mbSamplesFailed = false;
    // The updates the samples asked for still take (the host's load pacing).
    uint32_t mSampleUpdatesLeft = 0;
    // Same order as mpEvent->sounds, so one index fits both; emptied if one sound fails.
    std::vector<Sound*> mSounds;
    uint32_t mSequenceNext = 0;
    uint32_t mRandom = 0x2545F491;
    std::vector<InstanceImpl*> mInstances;
};

// Result of one bank read. The mutex guards the fields from mbFinished down, and done is signalled
// once that is true.
struct BankJob {
    std::mutex mutex;
    std::condition_variable done;
    bool mbFinished = false;
    bool mbOk = false;
    BankContent content;
    std::string error;
};

class BankImpl : public Bank {
public:
    StudioImpl* mpStudio = nullptr;
    std::string mName;
    FMOD_STUDIO_LOADING_STATE mState = FMOD_STUDIO_LOADING_STATE_LOADING;
    std::shared_ptr<BankJob> mpJob;
    uint32_t mUpdatesLeft = 0;
    BankContent mContent;
    // Declaration order, parents first; unloadBank() walks it backwards.
    std::vector<BusImpl*> mBuses;
    std::vector<DescriptionImpl*> mDescriptions;
    std::vector<const BankParameter*> mGlobals;
};

struct GlobalParameter {
    const BankParameter* definition = nullptr;
    BankImpl* bank = nullptr;
    float value = 0.0f;
};

class StudioImpl : public System {
public:
    FMOD::System* mpCore = nullptr;
    bool mbInitialized = false;
    std::vector<BankImpl*> mBanks;
    // Held by value though also listed in mBuses, so it must not be deleted through that map.
    BusImpl mMaster;
    std::map<std::string, BusImpl*> mBuses;
    std::map<std::string, DescriptionImpl*> mEvents;
    std::map<std::string, GlobalParameter> mGlobals;
    FMOD_3D_ATTRIBUTES mListener;

    void publish(BankImpl& bank, BankContent&& content);
    void unloadBank(BankImpl* bank);
    ChannelGroup* ensureGroup(BusImpl* bus);
    void requestSamples(DescriptionImpl& description);
    void stepInstance(InstanceImpl& instance);
    void startInstance(InstanceImpl& instance);
    void freeInstance(InstanceImpl* instance);
    void applyGains();
};

// The parameter's id: a hash of its name, and 1 for global, 2 for event.
FMOD_STUDIO_PARAMETER_ID parameterId(const std::string& name, bool global);

} // namespace Kiv::Platform::FMOD::Studio::Detail
