/*
 * Keeps playback time, item status and the links between player, item and video output. A player
 * derives its time from a clock hook and two base values, and nothing decodes by itself: a video
 * output asked about a time makes its item advance the asset's reader, which sends sound to the
 * sink on the way. The same query checks for the end, which may stop the player and then posts the
 * end notification. Attaching an item posts the job that opens its asset and settles its status.
 * Mutexes are released before observers run or another object's mutex is needed.
 */
#include "Platform/AVFoundation/AVPlayer.h"

#include <atomic>
#include <chrono>

namespace Kiv::Platform {

namespace {

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<AVPlayerClock> gClock{&steadySeconds};
std::atomic<AVMainThreadPoster> gPoster{nullptr};
// Keeps gSink and gpSinkContext together as a pair. It is also held while the sink runs, so
// replacing the sink waits for a running call to finish, and a sink that calls setAVAudioSink or
// getAVAudioSink would deadlock.
std::mutex gSinkMutex;
AVAudioSink gSink = nullptr;
void* gpSinkContext = nullptr;

// Without a poster the job runs inside the caller, so callers must not hold a mutex that the job
// takes.
void postToMain(std::function<void()> job)
{
    // Loaded once, so that the pointer tested is also the one called when another thread changes
    // the hook.
    AVMainThreadPoster poster = gPoster.load();
    if (poster)
        poster(std::move(job));
    else
        job();
}

} // namespace

// Null restores the steady clock, so gClock can be called without a check. A player that is
// already playing keeps a base from the old clock, so its time jumps by the difference between the
// two.
void setAVPlayerClock(AVPlayerClock clock) { gClock.store(clock ? clock : &steadySeconds); }
double getAVPlayerClockTime() { return gClock.load()(); }
void setAVMainThreadPoster(AVMainThreadPoster poster) { gPoster.store(poster); }
AVMainThreadPoster getAVMainThreadPoster() { return gPoster.load(); }

void setAVAudioSink(AVAudioSink sink, void* context)
{
    std::lock_guard<std::mutex> lock(gSinkMutex);
    gSink = sink;
    gpSinkContext = context;
}

AVAudioSink getAVAudioSink()
{
    std::lock_guard<std::mutex> lock(gSinkMutex);
    return gSink;
}

bool AVPlayerItemVideoOutput::hasNewPixelBufferForItemTime(CMTime t)
{
    if (!mpItem)
        return false;
    // The query itself decodes up to t and sends the sound on the way to the sink, so polling this
    // is what moves playback along.
    const int64_t index = mpItem->advanceTo(t.mSeconds);
    mpItem->checkEnd(t.mSeconds);
    // An index of -1 means no picture yet. Asking again without copying still answers true,
    // because only a copy updates mLastCopied.
    return index >= 0 && index != mLastCopied;
}

CVPixelBufferRef AVPlayerItemVideoOutput::copyPixelBufferForItemTime(CMTime t)
{
    if (!mpItem)
        return nullptr;
    const int64_t index = mpItem->advanceTo(t.mSeconds);
    CVPixelBufferRef buffer = mpItem->copyPicture();
    // Without a buffer the index stays unrecorded, so the picture still counts as new next time.
    if (buffer)
        mLastCopied = index;
    return buffer;
}

AVPlayerItem::AVPlayerItem(std::shared_ptr<AVURLAsset> asset) : mpAsset(std::move(asset)) {}

AVPlayerItem::~AVPlayerItem()
{
    // Outputs are shared and can outlive the item. They hold a plain pointer back to it, which has
    // to be cleared here.
    for (auto& output : mOutputs)
        output->mpItem = nullptr;
}

AVPlayerItemStatus AVPlayerItem::status() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mStatus;
}

std::string AVPlayerItem::error() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mError;
}

void AVPlayerItem::addOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output)
{
    if (!output)
        return;
    std::lock_guard<std::mutex> lock(mMutex);
    output->mpItem = this;
    // Forgets what was copied from an earlier item, whose indices could equal this one's and hide
    // its first picture.
    output->mLastCopied = -1;
    mOutputs.push_back(output);
}

void AVPlayerItem::removeOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto it = mOutputs.begin(); it != mOutputs.end(); ++it) {
        if (*it == output) {
            output->mpItem = nullptr;
            mOutputs.erase(it);
            return;
        }
    }
}

void AVPlayerItem::setAudioMix(const AVMutableAudioMix& mix)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mMix = mix;
}

uint32_t AVPlayerItem::addStatusObserver(Observer observer, bool initial)
{
    uint32_t token;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Status and end observers draw from one counter, so removeObserver needs only the token.
        // Counting starts at 1, which leaves 0 to mean no observer.
        token = mNextToken++;
        mWatchers.push_back({token, false, observer});
    }
    // Called after the lock is released, since the observer is likely to call status(), which
    // takes the same non-recursive mutex.
    if (initial && observer)
        observer(this);
    return token;
}

uint32_t AVPlayerItem::addDidPlayToEndObserver(Observer observer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const uint32_t token = mNextToken++;
    mWatchers.push_back({token, true, std::move(observer)});
    return token;
}

void AVPlayerItem::removeObserver(uint32_t token)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto it = mWatchers.begin(); it != mWatchers.end(); ++it) {
        if (it->mToken == token) {
            mWatchers.erase(it);
            return;
        }
    }
}

void AVPlayerItem::notify(bool end)
{
    // Works on copies so that observers can add or remove observers while being told. One removed
    // during the round is still called if it was already copied.
    std::vector<Observer> observers;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const Watcher& watcher : mWatchers)
            if (watcher.mbEnd == end && watcher.mObserver)
                observers.push_back(watcher.mObserver);
    }
    for (const Observer& observer : observers)
        observer(this);
}

void AVPlayerItem::load()
{
    // Asked before mMutex is taken, because the first call opens the container and may take long.
    const bool readable = mpAsset && mpAsset->isReadable();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The status leaves Unknown only once. Attaching the item again queues another load, but
        // that one ends here and notifies nobody.
        if (mStatus != AVPlayerItemStatusUnknown)
            return;
        mStatus = readable ? AVPlayerItemStatusReadyToPlay : AVPlayerItemStatusFailed;
        if (!readable)
            mError = "The operation could not be completed";
    }
    notify(false);
}

void AVPlayerItem::attach(AVPlayer* player)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mpPlayer = player;
    }
    if (!player)
        return;
    // The weak pointer lets the item go away before the job runs. It requires the item to be owned
    // by a shared_ptr; otherwise it is empty and the item never loads.
    std::weak_ptr<AVPlayerItem> weak = weak_from_this();
    postToMain([weak] {
        if (auto item = weak.lock())
            item->load();
    });
}

CMTime AVPlayerItem::currentTime()
{
    AVPlayer* player;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        player = mpPlayer;
    }
    return player ? player->currentTime() : kCMTimeZero;
}

double AVPlayerItem::duration() { return mpAsset ? mpAsset->duration() : 0.0; }

int64_t AVPlayerItem::advanceTo(double t)
{
    if (!mpAsset || status() != AVPlayerItemStatusReadyToPlay)
        return -1;
    float volume = 1.0f;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const AVAudioMixInputParameters& parameters : mMix.mInputParameters)
            if (parameters.mTrackID == 2)
                volume = parameters.mVolume;
    }
    std::unique_lock<std::mutex> lock;
    AVMediaReader* reader = mpAsset->lockReader(lock);
    if (!reader)
        return -1;
    // The reader's lock is held: the scaled samples' room is the item's.
    std::vector<float>& scaled = mScaled;
    return reader->advanceTo(t, [volume, &scaled](const float* samples, uint32_t frames) {
        std::lock_guard<std::mutex> sinkLock(gSinkMutex);
        if (!gSink)
            return;
        // Two floats a frame: 1024 frames fill 2048 samples. The vector belongs to the item, so
        // its capacity is reused from one block to the next.
        scaled.assign(samples, samples + size_t(frames) * 2);
        for (float& sample : scaled)
            sample *= volume;
        gSink(gpSinkContext, scaled.data(), frames, kAVOutputSampleRate);
    });
}

CVPixelBufferRef AVPlayerItem::copyPicture()
{
    std::unique_lock<std::mutex> lock;
    AVMediaReader* reader = mpAsset ? mpAsset->lockReader(lock) : nullptr;
    return reader ? reader->copyCurrentPicture() : nullptr;
}

void AVPlayerItem::seekToZero()
{
    std::unique_lock<std::mutex> lock;
    AVMediaReader* reader = mpAsset ? mpAsset->lockReader(lock) : nullptr;
    if (reader)
        reader->rewind();
    // Gives the reader back before mMutex is taken, so the two locks are not nested here.
    lock = {};
    std::lock_guard<std::mutex> own(mMutex);
    // Allows the end to be reported again on the next run. Clearing the copied indices below makes
    // the first picture count as new even if it was the last one copied.
    mbEndPosted = false;
    for (auto& output : mOutputs)
        output->mLastCopied = -1;
}

void AVPlayerItem::checkEnd(double t)
{
    const double end = duration();
    // A duration of zero means unreadable or unknown, and such an item never reports an end.
    if (end <= 0.0 || t < end)
        return;
    AVPlayer* player;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Tested and set under one lock, so the end is handled once until seekToZero clears the
        // flag, however often the outputs ask.
        if (mbEndPosted || mStatus != AVPlayerItemStatusReadyToPlay)
            return;
        mbEndPosted = true;
        player = mpPlayer;
    }
    // The player is stopped before the notification is posted, so end observers already see its
    // final state.
    if (player)
        player->reachedEnd(end);
    std::weak_ptr<AVPlayerItem> weak = weak_from_this();
    postToMain([weak] {
        if (auto item = weak.lock())
            item->notify(true);
    });
}

const char* const AVPlayerWaitingWhileEvaluatingBufferingRateReason =
    "AVPlayerWaitingWhileEvaluatingBufferingRateReason";

AVPlayer::AVPlayer(const std::shared_ptr<AVPlayerItem>& item) { replaceCurrentItemWithPlayerItem(item); }

AVPlayer::~AVPlayer()
{
    std::shared_ptr<AVPlayerItem> item;
    uint32_t token;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        item = mpItem;
        token = mItemStatusToken;
        mItemWatchers.clear();
    }
    // The item's observer captures this player, so it must be removed before the player goes. The
    // item can live on with its other owners.
    if (item) {
        item->removeObserver(token);
        item->attach(nullptr);
    }
}

void AVPlayer::replaceCurrentItemWithPlayerItem(const std::shared_ptr<AVPlayerItem>& item)
{
    std::shared_ptr<AVPlayerItem> previous;
    uint32_t previousToken;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        previous = mpItem;
        previousToken = mItemStatusToken;
        mItemStatusToken = 0;
        mpItem = item;
        mbPlaying = false;
        // The new item starts paused at zero, whatever the previous one was doing.
        mBaseItemTime = 0.0;
        mBaseClock = getAVPlayerClockTime();
    }
    if (previous) {
        previous->removeObserver(previousToken);
        if (previous != item)
            previous->attach(nullptr);
    }
    if (item) {
        // Registered before attach, which may load the item at once when no poster is set; the
        // status change would otherwise be missed.
        const uint32_t token = item->addStatusObserver([this](AVPlayerItem*) { notifyCurrentItemStatus(); }, false);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mItemStatusToken = token;
        }
    }
    if (previous != item)
        notifyCurrentItemStatus();
    if (item)
        item->attach(this);
}

AVPlayerTimeControlStatus AVPlayer::timeControlStatus() const
{
    std::shared_ptr<AVPlayerItem> item;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mbPlaying)
            return AVPlayerTimeControlStatusPaused;
        item = mpItem;
    }
    return item && item->status() == AVPlayerItemStatusReadyToPlay ? AVPlayerTimeControlStatusPlaying
                                                                   : AVPlayerTimeControlStatusWaitingToPlayAtSpecifiedRate;
}

const char* AVPlayer::reasonForWaitingToPlay() const
{
    return timeControlStatus() == AVPlayerTimeControlStatusWaitingToPlayAtSpecifiedRate
               ? AVPlayerWaitingWhileEvaluatingBufferingRateReason
               : nullptr;
}

uint32_t AVPlayer::addCurrentItemStatusObserver(CurrentItemObserver observer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const uint32_t token = mNextItemToken++;
    mItemWatchers.push_back({token, std::move(observer)});
    return token;
}

void AVPlayer::removeCurrentItemStatusObserver(uint32_t token)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto it = mItemWatchers.begin(); it != mItemWatchers.end(); ++it) {
        if (it->mToken == token) {
            mItemWatchers.erase(it);
            return;
        }
    }
}

void AVPlayer::notifyCurrentItemStatus()
{
    std::vector<CurrentItemObserver> observers;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const ItemWatcher& watcher : mItemWatchers)
            if (watcher.mObserver)
                observers.push_back(watcher.mObserver);
    }
    for (const CurrentItemObserver& observer : observers)
        observer(this);
}

void AVPlayer::play()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mbPlaying || !mpItem)
        return;
    mbPlaying = true;
    mBaseClock = getAVPlayerClockTime();
}

void AVPlayer::pause()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mbPlaying)
        return;
    // Banks the time played since mBaseClock. With a base of 2.0, playing from clock 10.0 to 13.5
    // leaves 5.5, and play() later continues from there.
    mBaseItemTime += getAVPlayerClockTime() - mBaseClock;
    mbPlaying = false;
}

float AVPlayer::rate() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mbPlaying ? 1.0f : 0.0f;
}

void AVPlayer::seekToTime(CMTime t)
{
    std::shared_ptr<AVPlayerItem> item;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Times before the start count as zero. mbPlaying is left alone, so a playing player runs
        // on from the new time.
        mBaseItemTime = t.mSeconds < 0.0 ? 0.0 : t.mSeconds;
        mBaseClock = getAVPlayerClockTime();
        item = mpItem;
    }
    // Only a seek to the start is supported: the decoders start over.
    if (item)
        item->seekToZero();
}

CMTime AVPlayer::currentTime()
{
    std::shared_ptr<AVPlayerItem> item;
    double t;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        item = mpItem;
        t = mBaseItemTime + (mbPlaying ? getAVPlayerClockTime() - mBaseClock : 0.0);
    }
    if (!item)
        return kCMTimeZero;
    // Until the item is ready there is no end to hold at. Afterwards 10.4 in a 10.0 second item
    // becomes exactly 10.0, which checkEnd still accepts as the end.
    const double end = item->status() == AVPlayerItemStatusReadyToPlay ? item->duration() : 0.0;
    if (end > 0.0 && t > end)
        t = end;
    return {t};
}

void AVPlayer::reachedEnd(double duration)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // With any other action mbPlaying stays true and the clock runs on; only currentTime holds the
    // reported time at the end.
    if (mActionAtItemEnd != AVPlayerActionAtItemEndPause)
        return;
    mbPlaying = false;
    mBaseItemTime = duration;
}

} // namespace Kiv::Platform
