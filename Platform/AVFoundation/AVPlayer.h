#pragma once
// The player, its item, the item's video output and its audio mix. The
// player's clock is a hook (the host's tick clock; a steady clock until one
// is set); status changes and the end of an item are posted through the
// main-thread hook (run at once until one is set). Decoded sound, scaled by
// the item's mix, goes to the audio sink hook.
#include "Platform/AVFoundation/AVURLAsset.h"
#include "Platform/AVFoundation/CVPixelBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform {

// Seconds on the player clock.
using AVPlayerClock = double (*)();
void setAVPlayerClock(AVPlayerClock clock);
double getAVPlayerClockTime();

// Hands a job to the main thread.
using AVMainThreadPoster = void (*)(std::function<void()> job);
void setAVMainThreadPoster(AVMainThreadPoster poster);
// The poster installed, or null.
AVMainThreadPoster getAVMainThreadPoster();

// Receives the sound of every playing item: interleaved stereo float frames
// at 48 kHz. Null discards it.
using AVAudioSink = void (*)(void* context, const float* samples, uint32_t frames, uint32_t sampleRate);
void setAVAudioSink(AVAudioSink sink, void* context);
// The sink installed, or null.
AVAudioSink getAVAudioSink();

struct CMTime {
    double mSeconds = 0.0;
};
inline CMTime kCMTimeZero{0.0};

enum AVPlayerItemStatus : int32_t {
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

struct AVAudioMixInputParameters {
    int32_t mTrackID = 0;
    float mVolume = 1.0f;
    void setVolumeAtTime(float volume, CMTime) { mVolume = volume; }
};

struct AVMutableAudioMix {
    std::vector<AVAudioMixInputParameters> mInputParameters;
};

class AVPlayerItem;

class AVPlayerItemVideoOutput {
public:
    // attributes: the pixel format (only kCVPixelFormatType_32BGRA).
    explicit AVPlayerItemVideoOutput(uint32_t pixelFormat) : mPixelFormat(pixelFormat) {}
    uint32_t pixelFormat() const { return mPixelFormat; }
    // Decodes up to t; true when the picture shown at t is not the one last
    // copied.
    bool hasNewPixelBufferForItemTime(CMTime t);
    // The picture shown at t, or null (no item, no picture yet).
    CVPixelBufferRef copyPixelBufferForItemTime(CMTime t);

private:
    friend class AVPlayerItem;
    AVPlayerItem* mpItem = nullptr;
    uint32_t mPixelFormat;
    int64_t mLastCopied = -1;
};

class AVPlayer;

class AVPlayerItem : public std::enable_shared_from_this<AVPlayerItem> {
public:
    using Observer = std::function<void(AVPlayerItem* item)>;

    explicit AVPlayerItem(std::shared_ptr<AVURLAsset> asset);
    ~AVPlayerItem();

    const std::shared_ptr<AVURLAsset>& asset() const { return mpAsset; }
    AVPlayerItemStatus status() const;
    // Empty unless failed.
    std::string error() const;

    void addOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output);
    void removeOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output);
    void setAudioMix(const AVMutableAudioMix& mix);

    // Key-value observation of "status"; initial calls the observer at once
    // with the current status. Returns a token for removal.
    uint32_t addStatusObserver(Observer observer, bool initial);
    // The end-of-playback notification (posted on the main thread).
    uint32_t addDidPlayToEndObserver(Observer observer);
    void removeObserver(uint32_t token);

    // The playing time; zero unless attached to a player.
    CMTime currentTime();

    // For the player and the output.
    void attach(AVPlayer* player);
    int64_t advanceTo(double t);
    CVPixelBufferRef copyPicture();
    void seekToZero();
    double duration();
    void checkEnd(double t);

private:
    void load();
    void notify(bool end);

    std::shared_ptr<AVURLAsset> mpAsset;
    mutable std::mutex mMutex;
    AVPlayerItemStatus mStatus = AVPlayerItemStatusUnknown;
    std::string mError;
    std::vector<std::shared_ptr<AVPlayerItemVideoOutput>> mOutputs;
    AVMutableAudioMix mMix;
    struct Watcher {
        uint32_t mToken;
        bool mbEnd;
        Observer mObserver;
    };
    std::vector<Watcher> mWatchers;
    uint32_t mNextToken = 1;
    AVPlayer* mpPlayer = nullptr;
    bool mbEndPosted = false;
    // Sound scaled by the mix on its way to the sink, under the reader's lock.
    std::vector<float> mScaled;
};

enum AVPlayerActionAtItemEnd : int32_t {
    AVPlayerActionAtItemEndAdvance = 0,
    AVPlayerActionAtItemEndPause = 1,
    AVPlayerActionAtItemEndNone = 2,
};

enum AVPlayerTimeControlStatus : int32_t {
    AVPlayerTimeControlStatusPaused = 0,
    AVPlayerTimeControlStatusWaitingToPlayAtSpecifiedRate = 1,
    AVPlayerTimeControlStatusPlaying = 2,
};

extern const char* const AVPlayerWaitingWhileEvaluatingBufferingRateReason;

class AVPlayer {
public:
    using CurrentItemObserver = std::function<void(AVPlayer* player)>;

    AVPlayer() = default;
    // playerWithPlayerItem:
    explicit AVPlayer(const std::shared_ptr<AVPlayerItem>& item);
    ~AVPlayer();
    AVPlayer(const AVPlayer&) = delete;
    AVPlayer& operator=(const AVPlayer&) = delete;

    void replaceCurrentItemWithPlayerItem(const std::shared_ptr<AVPlayerItem>& item);
    const std::shared_ptr<AVPlayerItem>& currentItem() const { return mpItem; }
    void setActionAtItemEnd(AVPlayerActionAtItemEnd action) { mActionAtItemEnd = action; }
    AVPlayerActionAtItemEnd actionAtItemEnd() const { return mActionAtItemEnd; }

    void play();
    void pause();
    float rate() const;
    void seekToTime(CMTime t);
    // The item's time on the player clock, held at the item's end.
    CMTime currentTime();

    // Playing once asked to play and the item is ready; waiting (while
    // evaluating the buffering rate) while it is not; paused otherwise,
    // also after an item's end.
    AVPlayerTimeControlStatus timeControlStatus() const;
    // The reason while waiting, else null.
    const char* reasonForWaitingToPlay() const;

    // Key-value observation of "currentItem.status": told when the current
    // item is replaced and when its status changes, on the thread that
    // changed it. Returns a token for removal.
    uint32_t addCurrentItemStatusObserver(CurrentItemObserver observer);
    void removeCurrentItemStatusObserver(uint32_t token);

private:
    friend class AVPlayerItem;
    void reachedEnd(double duration);
    void notifyCurrentItemStatus();

    struct ItemWatcher {
        uint32_t mToken;
        CurrentItemObserver mObserver;
    };
    std::vector<ItemWatcher> mItemWatchers;
    uint32_t mNextItemToken = 1;
    uint32_t mItemStatusToken = 0;

    mutable std::mutex mMutex;
    std::shared_ptr<AVPlayerItem> mpItem;
    AVPlayerActionAtItemEnd mActionAtItemEnd = AVPlayerActionAtItemEndPause;
    bool mbPlaying = false;
    double mBaseItemTime = 0.0;
    double mBaseClock = 0.0;
};

} // namespace Kiv::Platform
