#pragma once
// Inside the mixer: the objects behind the public handles. Not for callers.
#include "Platform/AudioOutput/AudioSink.h"
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/Reverb3D.h"
#include "Platform/FMOD/Sound.h"
#include "Platform/FMOD/SoundDecoder.h"
#include "Platform/FMOD/System.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Platform::FMOD::Detail {

class SystemImpl;
class SoundGroupImpl;

// What an open produced: the decoded samples of a plain sample, the file
// bytes of a compressed one, or only the format of a stream.
struct SoundData {
    std::vector<float> pcm;
    std::shared_ptr<const std::vector<uint8_t>> fileBytes;
    int32_t rate = 0;
    uint64_t sourceFrames = 0;
};

struct LoadJob {
    std::string name;
    FMOD_MODE mode = 0;
    FileCallbacks files;
    std::mutex mutex;
    std::condition_variable done;
    bool mbFinished = false;
    FMOD_RESULT result = FMOD_OK;
    std::shared_ptr<SoundData> data;
    int64_t memoryBytes = 0;
    // A blocking stream open's decoder as it left it, at its first frame.
    std::unique_ptr<SoundDecoder> stream;
};

// Runs an open: blocking on the caller's thread or as a loader job.
void runLoad(LoadJob& job);

class SoundImpl : public Sound {
public:
    SystemImpl* mpSystem = nullptr;
    std::string mName;
    FMOD_MODE mMode = 0;
    FMOD_OPENSTATE mState = FMOD_OPENSTATE_LOADING;
    std::shared_ptr<LoadJob> mpJob;
    uint32_t mUpdatesLeft = 0;
    std::shared_ptr<SoundData> mpData;
    // A blocking stream open's decoder, unread: the first play takes it
    // rather than open the file again.
    std::unique_ptr<SoundDecoder> mpUnplayedStream;
    int64_t mMemoryBytes = 0;
    SoundGroupImpl* mpGroup = nullptr;
    void* mpUserData = nullptr;
};

class SoundGroupImpl : public SoundGroup {
public:
    SystemImpl* mpSystem = nullptr;
    std::vector<SoundImpl*> mSounds;
};

class Reverb3DImpl : public Reverb3D {
public:
    SystemImpl* mpSystem = nullptr;
    FMOD_VECTOR mPosition;
    float mMin = 0.0f;
    float mMax = 0.0f;
    FMOD_REVERB_PROPERTIES mProperties;
    bool mbActive = true;
};

struct FadePoint {
    uint64_t clock = 0;
    float volume = 1.0f;
};

enum class NodeState : uint8_t { Free, Live, Ended };

// A channel or a channel group.
struct Node {
    uint32_t generation = 1;
    NodeState state = NodeState::Free;
    bool mbGroup = false;
    int32_t parent = -1;
    std::vector<int32_t> children;
    float volume = 1.0f;
    float rampFrom = 1.0f;
    uint32_t rampDone = kVolumeRampFrames;
    bool mbVolumeRamp = false;
    bool mbMixed = false;
    bool mbMute = false;
    bool mbPaused = false;
    std::vector<FadePoint> fades;
    uint64_t delayStart = 0;
    uint64_t delayEnd = 0;
    bool mbDelayStop = true;
    FMOD_VECTOR position;
    FMOD_VECTOR velocity;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    FMOD_CHANNELCONTROL_CALLBACK callback = nullptr;
    void* userData = nullptr;
    // Channels only.
    SoundImpl* sound = nullptr;
    std::shared_ptr<SoundData> data;
    std::unique_ptr<SoundDecoder> decoder;
    uint64_t pcmPosition = 0;
    uint64_t played = 0;
    bool mb3D = false;
    bool mbLoop = false;
    bool mbVirtual = false;
    int64_t memoryBytes = 0;
};

class Loader {
public:
    Loader();
    ~Loader();
    void submit(std::function<void()> work);

private:
    void run();
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mQueue;
    bool mbStop = false;
    std::thread mThread;
};

class SystemImpl : public System {
public:
    SystemImpl();
    ~SystemImpl();

    Node* resolve(const ChannelControl* control);
    int32_t indexOf(const ChannelControl* control);
    ChannelControl* handleOf(int32_t index) const;
    int32_t newNode(bool group, int32_t parent);
    // A group under `parent` (the master group when null), counted against
    // the pool like any other; null when the pool is full.
    ChannelGroup* createGroup(ChannelGroup* parent);
    void attach(int32_t index, int32_t parent);
    void detach(int32_t index);
    // Ends a channel (its END callback waits for the next callback run) or
    // every channel below a group.
    void stopNode(int32_t index);
    void freeNode(int32_t index);
    void runEndCallbacks();
    void mixBlock(uint32_t frames);
    void releaseSound(SoundImpl* sound);
    float fadeAt(const Node& node, uint64_t clock) const;

    bool mbInitialized = false;
    bool mbRightHanded = false;
    uint32_t mBlock = 1024;
    int32_t mNumBuffers = 4;
    float mDoppler = 1.0f;
    float mDistanceFactor = 1.0f;
    float mRolloff = 1.0f;
    FMOD_3D_ATTRIBUTES mListener;
    FileCallbacks mFiles;
    std::vector<Node> mNodes;
    std::vector<int32_t> mFreeNodes;
    std::vector<int32_t> mEnded;
    int32_t mMaster = -1;
    uint64_t mClock = 0;
    double mStartTime = 0.0;
    double mSuspendedSince = 0.0;
    double mSuspendedTotal = 0.0;
    bool mbSuspended = false;
    std::shared_ptr<AudioOutput::AudioSink> mpSink;
    std::vector<SoundImpl*> mSounds;
    std::vector<SoundGroupImpl*> mSoundGroups;
    std::vector<Reverb3DImpl*> mReverbs;
    std::unique_ptr<Loader> mpLoader;
    // The sound fed from outside, queued from any thread.
    std::mutex mExternalMutex;
    std::deque<float> mExternal;
    // Scratch of the mix, one gain row per depth of the tree.
    std::vector<float> mOut;
    std::vector<float> mRead;
    std::vector<std::vector<float>> mGainRows;
};

SystemImpl* liveSystem();

} // namespace Kiv::Platform::FMOD::Detail
