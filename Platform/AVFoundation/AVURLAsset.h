#pragma once
// An asset named by a URL whose bytes come only from its resource loader
// (the custom-scheme case), with its out-of-band MIME type. It opens the
// container on first need; its tracks are the first video and audio
// streams. Thread-safe: its own mutex guards the reader.
#include "Platform/AVFoundation/AVAssetResourceLoader.h"
#include "Platform/AVFoundation/AVMediaReader.h"
#include "Platform/UIKit/UIGeometry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Platform {

extern const char* const AVURLAssetOutOfBandMIMETypeKey;
extern const char* const AVFileTypeMPEG4;
extern const char* const AVMediaTypeVideo;
extern const char* const AVMediaTypeAudio;

struct AVAssetTrack {
    int32_t mTrackID = 0;
    const char* mpMediaType = nullptr;
    CGSize mNaturalSize;
    bool mbPlayable = false;
};

class AVURLAsset {
public:
    // options: the MIME type given out of band (may be empty).
    AVURLAsset(const std::string& url, const std::string& outOfBandMimeType);
    ~AVURLAsset();

    const std::string& url() const { return mUrl; }
    const std::string& mimeType() const { return mMimeType; }
    AVAssetResourceLoader* resourceLoader() { return &mLoader; }

    // Loads the container when not yet tried; the tracks found (none when
    // it could not be read). Video first.
    std::vector<AVAssetTrack> tracks();
    std::vector<AVAssetTrack> tracksWithMediaType(const char* mediaType);
    bool isReadable();
    double duration();

    // The reader under the asset's mutex, loaded first; the caller keeps
    // the lock while using it.
    AVMediaReader* lockReader(std::unique_lock<std::mutex>& lock);

private:
    void loadLocked();

    std::string mUrl;
    std::string mMimeType;
    AVAssetResourceLoader mLoader;
    std::mutex mMutex;
    std::unique_ptr<AVMediaReader> mpReader;
    bool mbTried = false;
    bool mbReadable = false;
};

} // namespace Kiv::Platform
