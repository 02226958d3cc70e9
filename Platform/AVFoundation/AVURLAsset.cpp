/*
 * Opens the container on the first question about it and answers the rest from that one attempt.
 * Each query takes the mutex, then calls loadLocked, then looks at mbReadable before using the
 * reader.
 */
#include "Platform/AVFoundation/AVURLAsset.h"

#include <cstring>

namespace Kiv::Platform {

const char* const AVURLAssetOutOfBandMIMETypeKey = "AVURLAssetOutOfBandMIMETypeKey";
const char* const AVFileTypeMPEG4 = "public.mpeg-4";
const char* const AVMediaTypeVideo = "vide";
const char* const AVMediaTypeAudio = "soun";

AVURLAsset::AVURLAsset(const std::string& url, const std::string& outOfBandMimeType)
    : mUrl(url), mMimeType(outOfBandMimeType)
{
}

AVURLAsset::~AVURLAsset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mpReader.reset();
}

// Call with mMutex held. A failed open is final: mbTried is set first, so later calls do not try
// again.
void AVURLAsset::loadLocked()
{
    if (mbTried)
        return;
    mbTried = true;
    mpReader = std::make_unique<AVMediaReader>(&mLoader);
    mbReadable = mpReader->open();
}

std::vector<AVAssetTrack> AVURLAsset::tracks()
{
    std::lock_guard<std::mutex> lock(mMutex);
    loadLocked();
    std::vector<AVAssetTrack> out;
    if (!mbReadable)
        return out;
    if (mpReader->hasVideo()) {
        AVAssetTrack track;
        track.mTrackID = 1;
        track.mpMediaType = AVMediaTypeVideo;
        track.mNaturalSize.mWidth = double(mpReader->width());
        track.mNaturalSize.mHeight = double(mpReader->height());
        track.mbPlayable = mpReader->isVideoPlayable();
        out.push_back(track);
    }
    if (mpReader->hasAudio()) {
        AVAssetTrack track;
        // AVPlayerItem::advanceTo looks for this ID when it picks the volume from the mix.
        track.mTrackID = 2;
        track.mpMediaType = AVMediaTypeAudio;
        track.mbPlayable = true;
        out.push_back(track);
    }
    return out;
}

std::vector<AVAssetTrack> AVURLAsset::tracksWithMediaType(const char* mediaType)
{
    std::vector<AVAssetTrack> out;
    // tracks() takes the mutex itself, so it must not be held here.
    for (const AVAssetTrack& track : tracks())
        if (mediaType && std::strcmp(track.mpMediaType, mediaType) == 0)
            out.push_back(track);
    return out;
}

bool AVURLAsset::isReadable()
{
    std::lock_guard<std::mutex> lock(mMutex);
    loadLocked();
    return mbReadable;
}

double AVURLAsset::duration()
{
    std::lock_guard<std::mutex> lock(mMutex);
    loadLocked();
    return mbReadable ? mpReader->duration() : 0.0;
}

// The caller receives the lock even when the answer is null. Passing one that already holds this
// mutex would deadlock, as the new lock is taken before the old is released.
AVMediaReader* AVURLAsset::lockReader(std::unique_lock<std::mutex>& lock)
{
    lock = std::unique_lock<std::mutex>(mMutex);
    loadLocked();
    return mbReadable ? mpReader.get() : nullptr;
}

} // namespace Kiv::Platform
