/*
 * Puts the platform player behind a mutex, so that the caller's thread and decode jobs on the main
 * thread queue can share it. Most calls pass through withLock, which runs a small message on the
 * implementation and finishes before returning. Decoding is posted as a job instead, and its
 * result arrives later through the caller's pointer. The job and the destructor share a flag,
 * tested and cleared under that same mutex, which decides whether a late job may still write.
 */
#include "KivComposite/Platforms/Cocoa/KivVideoPlaybackExecutor.h"
#include "KivComposite/Platforms/Cocoa/VideoPlaybackCocoaImpl.h"
#include "KivComposite/Video/VideoPlayback.h"

#include <memory>

namespace Kiv::Composite {

struct VideoPlaybackCocoa::Holder {
    std::shared_ptr<VideoPlaybackCocoaImpl> mpImpl;
    // Cleared under the object's mutex when the player goes: a decode job
    // still queued then no longer writes the node's frame counter.
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};

namespace {

// Runs one message under the object's mutex.
template <typename Message>
void withLock(const std::shared_ptr<VideoPlaybackCocoaImpl>& impl, Message message)
{
    // Without an implementation the message is skipped, so a query answers with the value its
    // caller set beforehand: null, 0 or false.
    if (!impl)
        return;
    impl->getMutex()->lock();
    message(*impl);
    impl->getMutex()->unlock();
}

} // namespace

VideoPlaybackCocoa::VideoPlaybackCocoa() : mpHolder(new Holder) { mpHolder->mpImpl = std::make_shared<VideoPlaybackCocoaImpl>(); }

VideoPlaybackCocoa::~VideoPlaybackCocoa()
{
    // The flag must fall before the holder is deleted. Taking the mutex makes a running decode
    // finish first, and a later job finds false and writes nothing.
    withLock(mpHolder->mpImpl, [&](VideoPlaybackCocoaImpl&) { *mpHolder->mpAlive = false; });
    delete mpHolder;
}

// The pointer stays owned by the holder and is handed out without the lock.
VideoPlaybackCocoaImpl* VideoPlaybackCocoa::getImpl() const { return mpHolder->mpImpl.get(); }

void VideoPlaybackCocoa::setURL(const char* path)
{
    mURL = path ? path : "";
    withLock(mpHolder->mpImpl, [&](VideoPlaybackCocoaImpl& impl) { impl.setURL(mURL.c_str()); });
}

Kiv::Rasterizer::Texture* VideoPlaybackCocoa::getSurface()
{
    Kiv::Rasterizer::Texture* surface = nullptr;
    withLock(mpHolder->mpImpl, [&](VideoPlaybackCocoaImpl& impl) { surface = impl.mpSurface; });
    return surface;
}

void VideoPlaybackCocoa::setVolume(float volume)
{
    withLock(mpHolder->mpImpl, [&](VideoPlaybackCocoaImpl& impl) { impl.setVolume(volume); });
}

void VideoPlaybackCocoa::getDimensions(uint32_t& width, uint32_t& height)
{
    width = height = 0;
    withLock(mpHolder->mpImpl, [&](VideoPlaybackCocoaImpl& impl) { impl.getDimensions(width, height); });
}

bool VideoPlaybackCocoa::isPlayable()
{
    bool playable = false;
    withLock(mpHolder->mpImpl, [&](VideoPlaybackCocoaImpl& impl) { playable = impl.isPlayable(); });
    return playable;
}

bool VideoPlaybackCocoa::isPlaybackFinished()
{
    bool finished = false;
    withLock(mpHolder->mpImpl, [&](VideoPlaybackCocoaImpl& impl) { finished = impl.isPlaybackFinished(); });
    return finished;
}

void VideoPlaybackCocoa::play()
{
    withLock(mpHolder->mpImpl, [](VideoPlaybackCocoaImpl& impl) { impl.play(); });
}

void VideoPlaybackCocoa::pause()
{
    withLock(mpHolder->mpImpl, [](VideoPlaybackCocoaImpl& impl) { impl.pause(); });
}

void VideoPlaybackCocoa::stop()
{
    withLock(mpHolder->mpImpl, [](VideoPlaybackCocoaImpl& impl) { impl.stop(); });
}

void VideoPlaybackCocoa::rewind()
{
    withLock(mpHolder->mpImpl, [](VideoPlaybackCocoaImpl& impl) { impl.rewind(); });
}

// Returns 0 in every case; the frame number comes through the frame pointer once the job has run.
// Both pointers must stay valid until then or until this player is deleted.
uint32_t VideoPlaybackCocoa::decodeIntoBuffer(void* buffer, uint32_t* frame)
{
    std::shared_ptr<VideoPlaybackCocoaImpl> impl = mpHolder->mpImpl;
    if (!impl)
        return 0;
    // The job keeps the object alive until it has run.
    std::shared_ptr<bool> alive = mpHolder->mpAlive;
    KivVideoPlaybackExecutor::executeOnMainThreadQueue([impl, alive, buffer, frame] {
        impl->getMutex()->lock();
        if (*alive)
            impl->decodeIntoBuffer(buffer, frame);
        impl->getMutex()->unlock();
    });
    return 0;
}

} // namespace Kiv::Composite
