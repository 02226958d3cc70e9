/*
 * Gives a player's current item a video output and copies the picture due now into a tightly
 * packed BGRA buffer. The output follows the item: when the player has another one, the next read
 * swaps it. The last picture is kept and answered again until a newer one is decoded.
 */
#include "Platform/AVFoundation/AVPlayerLayer.h"

#include <cstring>

namespace Kiv::Platform {

const char* const AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
const char* const AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
const char* const AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

AVPlayerLayer::AVPlayerLayer(std::shared_ptr<AVPlayer> player) : mpPlayer(std::move(player)) {}

AVPlayerLayer::~AVPlayerLayer() { detachOutput(); }

void AVPlayerLayer::setPlayer(std::shared_ptr<AVPlayer> player)
{
    detachOutput();
    mpPlayer = std::move(player);
}

void AVPlayerLayer::detachOutput()
{
    // If the item is already gone, its destructor has cleared the output's pointer.
    if (std::shared_ptr<AVPlayerItem> item = mpOutputItem.lock())
        item->removeOutput(mpOutput);
    mpOutputItem.reset();
    mpOutput.reset();
    mpShown.reset();
}

bool AVPlayerLayer::copyCurrentFrame(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height)
{
    std::shared_ptr<AVPlayerItem> item = mpPlayer ? mpPlayer->currentItem() : nullptr;
    if (!item) {
        detachOutput();
        return false;
    }
    if (mpOutputItem.lock() != item) {
        detachOutput();
        mpOutput = std::make_shared<AVPlayerItemVideoOutput>(kCVPixelFormatType_32BGRA);
        item->addOutput(mpOutput);
        mpOutputItem = item;
    }
    const CMTime t = mpPlayer->currentTime();
    // The query comes first because it also decodes and checks for the end, even when no new
    // picture results.
    if (mpOutput->hasNewPixelBufferForItemTime(t) || !mpShown) {
        if (CVPixelBufferRef buffer = mpOutput->copyPixelBufferForItemTime(t))
            mpShown = std::move(buffer);
    }
    if (!mpShown || !mpShown->bytes())
        return false;
    width = mpShown->mWidth;
    height = mpShown->mHeight;
    bgra.resize(size_t(width) * height * 4);
    // Copied row by row because source rows may be padded: 100 pixels take 400 bytes here,
    // whatever mBytesPerRow is.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(bgra.data() + size_t(y) * width * 4, mpShown->bytes() + size_t(y) * mpShown->mBytesPerRow,
                    size_t(width) * 4);
    return true;
}

} // namespace Kiv::Platform
