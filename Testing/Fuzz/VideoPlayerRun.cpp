/*
 * Plays bytes as a video through the game's player and reports the size and playability it gives.
 * initVideoPlayer must run first, since playVideo uses the device and hashed path it sets up. The
 * bytes are stored under the hashed path, while the player is given the plain URL.
 */
#include "VideoPlayerRun.h"

#include "KivComposite/Platforms/Cocoa/VideoPlaybackCocoaImpl.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Testing/MemoryFileDevice.h"

#include <string>
#include <vector>

namespace Kiv::Fuzz {

namespace {

constexpr const char* kVideo = "build://Videos/Fuzz.mp4";
Kiv::Testing::MemoryFileDevice* gpDevice = nullptr;
std::string gVideoPath;
double gClock = 0.0;

double fakeClock() { return gClock; }

std::string hashedPathOf(const char* url)
{
    Kiv::Base::String hashed;
    Kiv::VFS::hashedPath(url, hashed);
    return hashed.substr(hashed.find("://") + 3);
}

} // namespace

void initVideoPlayer()
{
    Kiv::VFS::createFileSystem(false);
    gpDevice = new Kiv::Testing::MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(gpDevice);
    gVideoPath = hashedPathOf(kVideo);
    Kiv::Platform::setAVPlayerClock(&fakeClock);
}

VideoPlayed playVideo(const uint8_t* data, size_t size)
{
    VideoPlayed played;
    gpDevice->putFile(gVideoPath, std::vector<uint8_t>(data, data + size));
    Kiv::Composite::VideoPlaybackCocoaImpl player;
    player.setURL(kVideo);
    player.getDimensions(played.mWidth, played.mHeight);
    played.mbPlayable = player.isPlayable();
    player.setVolume(0.5f);
    player.play();
    uint32_t frame = 0;
    for (int step = 0; step < 8; ++step) {
        // Eight steps advance 2 seconds; the clock is not reset, so a second run starts at 2.0.
        gClock += 0.25;
        player.decodeIntoBuffer(nullptr, &frame);
    }
    player.rewind();
    player.decodeIntoBuffer(nullptr, &frame);
    return played;
}

} // namespace Kiv::Fuzz
