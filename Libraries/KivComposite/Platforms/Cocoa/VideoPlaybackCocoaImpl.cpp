/*
 * Plays a video from the virtual file system through an AVPlayer and copies its frames into a
 * Metal-backed texture. setURL tears down the previous video, opens the file, and links delegate,
 * asset, item and video output to the player. While it plays, decodeIntoBuffer is called to fetch
 * the newest frame into mpSurface. Observers registered on the item report status changes and the
 * end of playback, and the end only sets a flag.
 */
#include "KivComposite/Platforms/Cocoa/VideoPlaybackCocoaImpl.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Platforms/Cocoa/KivVideoPlaybackExecutor.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"
#include "Platform/UIKit/NSLog.h"

#include <string>

namespace Kiv::Composite {

namespace {

using namespace Kiv::Platform;

// Used both to create the surface and to check that a frame can be written into it in place.
constexpr uint32_t kSurfaceFormat = 14;

// Status changes and item ends arrive on the main thread, after the message
// that caused them has returned.
void postToMainThread(std::function<void()> job)
{
    // Dispatch, not execute: execute would run the job at once when already on the main thread.
    KivVideoPlaybackExecutor::dispatchToMainThreadQueue(std::move(job));
}

} // namespace

VideoPlaybackCocoaImpl::VideoPlaybackCocoaImpl()
{
    // Installed before the player exists, so player and item callbacks have a poster from the
    // start.
    setAVMainThreadPoster(&postToMainThread);
    mpMutex = new Kiv::Base::Mutex;
    mpMutex->init(false);
    mpPlayer = std::make_shared<AVPlayer>();
}

VideoPlaybackCocoaImpl::~VideoPlaybackCocoaImpl()
{
    uninit();
    mpMutex->destroy();
    delete mpMutex;
}

void VideoPlaybackCocoaImpl::removeItem()
{
    if (!mpPlayerItem)
        return;
    // The observers capture this object, so they are taken off before the item is let go. The
    // tokens belong to this item alone.
    mpPlayerItem->removeObserver(mEndToken);
    mpPlayerItem->removeObserver(mStatusToken);
    mpPlayerItem->removeOutput(mpPlayerVideoOutput);
    // The player is cleared only if it still holds this item.
    if (mpPlayer && mpPlayer->currentItem() == mpPlayerItem)
        mpPlayer->replaceCurrentItemWithPlayerItem(nullptr);
    mpPlayerItem.reset();
    mpPlayerVideoOutput.reset();
}

void VideoPlaybackCocoaImpl::uninit()
{
    if (mVFSHandle >= 0)
        Kiv::VFS::closeFile(mVFSHandle);
    mVFSHandle = -1;
    removeItem();
    mpAsset.reset();
    mpPlayerVideoOutput.reset();
    // Only the constructor makes a player, so after this play and pause do nothing.
    mpPlayer.reset();
    mpResourceLoaderDelegate.reset();
    uninitSurface();
}

void VideoPlaybackCocoaImpl::initSurface()
{
    uint32_t width = 0, height = 0;
    getDimensions(width, height);
    // Without known dimensions no surface is made, and decodeIntoBuffer tries again when a frame
    // arrives. An existing surface is kept.
    if (width == 0 || height == 0 || mpSurface)
        return;
    if (!Kiv::Rasterizer::gBackendTable.mpTextureConstruct)
        return;
    mpSurface = new Kiv::Rasterizer::Texture;
    mpSurface->construct();
    makeSurface(width, height);
}

void VideoPlaybackCocoaImpl::makeSurface(uint32_t width, uint32_t height)
{
    mpSurface->create(nullptr, 0, width, height, 1, kSurfaceFormat, 0, 0);
    // Written every frame and only sampled: the same texture, streamed.
    const std::shared_ptr<MTLTexture>& texture = mpSurface->mpTexture;
    // The replacement copies pixel format, size, usage and storage mode; only the CPU cache mode
    // differs. Write-combined memory suits data that the CPU writes and does not read back. If
    // there is no device or the new texture fails, the one made by create stays in use.
    MTLDevice* device = texture ? MTLCreateSystemDefaultDevice() : nullptr;
    if (!device || texture->writesInPlace())
        return;
    auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
        texture->pixelFormat(), texture->width(), texture->height(), false);
    descriptor.setUsage(texture->usage());
    descriptor.setStorageMode(texture->storageMode());
    descriptor.setCpuCacheMode(kMTLCPUCacheModeWriteCombined);
    std::shared_ptr<MTLTexture> streamed = device->newTextureWithDescriptor(descriptor);
    if (streamed)
        mpSurface->mpTexture = std::move(streamed);
}

void VideoPlaybackCocoaImpl::uninitSurface()
{
    if (!mpSurface)
        return;
    mpSurface->release();
    mpSurface->destroy();
    delete mpSurface;
    mpSurface = nullptr;
}

void VideoPlaybackCocoaImpl::getDimensions(uint32_t& width, uint32_t& height)
{
    // Zeroed first, so a missing asset or an empty track list reads as 0 x 0, which initSurface
    // takes as not known yet.
    width = height = 0;
    if (!mpAsset)
        return;
    const std::vector<AVAssetTrack> tracks = mpAsset->tracks();
    if (tracks.empty())
        return;
    width = uint32_t(tracks[0].mNaturalSize.mWidth);
    height = uint32_t(tracks[0].mNaturalSize.mHeight);
}

bool VideoPlaybackCocoaImpl::isPlayable()
{
    if (!mpAsset)
        return false;
    const std::vector<AVAssetTrack> tracks = mpAsset->tracks();
    return !tracks.empty() && tracks[0].mbPlayable;
}

void VideoPlaybackCocoaImpl::setVolume(float volume)
{
    // Remembered even without an item, because play applies it again once there is one.
    mVolume = volume;
    if (!mpPlayerItem || !mpAsset)
        return;
    AVMutableAudioMix mix;
    // The mix gets one entry for each audio track, with the volume set from time zero on.
    for (const AVAssetTrack& track : mpAsset->tracksWithMediaType(AVMediaTypeAudio)) {
        AVAudioMixInputParameters parameters;
        parameters.mTrackID = track.mTrackID;
        parameters.setVolumeAtTime(volume, kCMTimeZero);
        mix.mInputParameters.push_back(parameters);
    }
    mpPlayerItem->setAudioMix(mix);
}

bool VideoPlaybackCocoaImpl::openVFSVideo(const char* path)
{
    Kiv::Base::String packed;
    // On this path mVFSHandle is left untouched, which is why setURL sets it to -1 before the
    // call.
    if (!path || !Kiv::VFS::hashedPath(path, packed)) {
        KIV_LOG(Kiv::Base::kLogError, "[VideOplaybackFFmpeg] Could not resolve VFS path. VFS: '%s'",
                path ? path : "");
        return false;
    }
    mVFSHandle = Kiv::VFS::openFile(packed.c_str(), Kiv::VFS::OpenMode::Read);
    return mVFSHandle != -1;
}

void VideoPlaybackCocoaImpl::setURL(const char* path)
{
    uninitSurface();
    // The item and asset that read through the old handle are dropped before the handle is closed.
    removeItem();
    mpAsset.reset();
    if (mVFSHandle >= 0)
        Kiv::VFS::closeFile(mVFSHandle);
    mVFSHandle = -1;
    openVFSVideo(path);
    // If the open failed, the handle is still -1 and the delegate finishes every request with an
    // error. The asset gets only a raw pointer, so the delegate must live as long as the asset
    // uses it.
    mpResourceLoaderDelegate = std::make_unique<NSDataAssetResourceLoaderDelegate>(mVFSHandle, AVFileTypeMPEG4);
    const std::string mime = std::string("video/mp4; codecs=") + "\"avc1.42E01E, mp4a.40.2\"";
    // kURL does not depend on the path; which file plays is decided by the handle inside the
    // delegate.
    mpAsset = std::make_shared<AVURLAsset>(kURL, mime);
    mpAsset->resourceLoader()->setDelegate(mpResourceLoaderDelegate.get());
    mpPlayerVideoOutput = std::make_shared<AVPlayerItemVideoOutput>(kCVPixelFormatType_32BGRA);
    mpPlayerItem = std::make_shared<AVPlayerItem>(mpAsset);
    mpPlayerItem->addOutput(mpPlayerVideoOutput);
    // Registered before the player gets the item, so a status change set off by that is seen too.
    mStatusToken = mpPlayerItem->addStatusObserver(
        [this](AVPlayerItem* item) { observeValueForKeyPath("status", item); }, true);
    if (mpPlayer) {
        mpPlayer->replaceCurrentItemWithPlayerItem(mpPlayerItem);
        mpPlayer->setActionAtItemEnd(AVPlayerActionAtItemEndPause);
    }
    mEndToken = mpPlayerItem->addDidPlayToEndObserver([this](AVPlayerItem* item) { playerItemDidReachEnd(item); });
    mbPlaybackFinished = false;
    initSurface();
}

void VideoPlaybackCocoaImpl::play()
{
    if (!mpPlayer)
        return;
    mpPlayer->play();
    setVolume(mVolume);
}

void VideoPlaybackCocoaImpl::pause()
{
    if (mpPlayer)
        mpPlayer->pause();
}

void VideoPlaybackCocoaImpl::rewind()
{
    if (mpPlayer)
        mpPlayer->seekToTime(kCMTimeZero);
    // play does not clear this flag; only rewinding or setting a new URL does.
    mbPlaybackFinished = false;
}

bool VideoPlaybackCocoaImpl::decodeIntoBuffer(void*, uint32_t* frame)
{
    const CMTime t = mpPlayerItem ? mpPlayerItem->currentTime() : kCMTimeZero;
    // With no new frame for the item's current time the method returns false and leaves the frame
    // number unwritten.
    if (!mpPlayerVideoOutput || !mpPlayerVideoOutput->hasNewPixelBufferForItemTime(t))
        return false;
    CVPixelBufferRef buffer = mpPlayerVideoOutput->copyPixelBufferForItemTime(t);
    if (!buffer)
        return false;
    // The base address may be read only while the buffer is locked, so the unlock waits until the
    // upload is done.
    CVPixelBufferLockBaseAddress(buffer, true);
    const uint8_t* bytes = CVPixelBufferGetBaseAddress(buffer);
    const uint32_t width = CVPixelBufferGetWidth(buffer);
    const uint32_t height = CVPixelBufferGetHeight(buffer);
    // Rows may be padded, so this can exceed width times the pixel size; the uploads below take it
    // as their stride.
    const uint32_t rowBytes = CVPixelBufferGetBytesPerRow(buffer);
    if (!mpSurface)
        initSurface();
    if (mpSurface && bytes) {
        // A frame of the surface's size goes into its texture in place;
        // otherwise the texture is made anew at the frame's size.
        const std::shared_ptr<MTLTexture>& texture = mpSurface->mpTexture;
        auto fits = [&] {
            return texture && texture->width() == width && texture->height() == height
                && mpSurface->mFormat == kSurfaceFormat;
        };
        if (!fits())
            makeSurface(width, height);
        // Asked again because makeSurface may not have produced a matching texture; the reference
        // follows mpTexture, so it sees the new one. If it still does not fit, create uploads the
        // frame itself.
        if (fits())
            texture->replaceRegion(MTLRegionMake2D(0, 0, width, height), 0, bytes, rowBytes);
        else
            mpSurface->create(bytes, size_t(rowBytes) * height, width, height, 1, kSurfaceFormat, 0, rowBytes);
    }
    CVPixelBufferUnlockBaseAddress(buffer, true);
    buffer.reset();
    // The caller gets the number from before the increment. A frame is counted even when there was
    // no surface to copy it to.
    if (frame)
        *frame = uint32_t(mFrame);
    ++mFrame;
    return true;
}

void VideoPlaybackCocoaImpl::observeValueForKeyPath(const char* keyPath, AVPlayerItem* item)
{
    // The item is tested first; keyPath itself must not be null, since a std::string is built from
    // it.
    if (!item || std::string(keyPath) != "status")
        return;
    NSLog("avplayer: %p status: %d", static_cast<void*>(item), int(item->status()));
    NSLog("avplayer: %p error: %s", static_cast<void*>(item), item->error().empty() ? "(null)" : item->error().c_str());
}

void VideoPlaybackCocoaImpl::playerItemDidReachEnd(AVPlayerItem*) { mbPlaybackFinished = true; }

} // namespace Kiv::Composite
