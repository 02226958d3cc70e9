#pragma once
// The layer that shows a player's current item: a frame, a video gravity and
// a background like any layer, and the picture it shows now readable as
// BGRA rows, the way the system's compositor takes it. Reading decodes up to
// the player's time, so the item's sound and its end follow the reads.
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/UIKit/UIView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform {

extern const char* const AVLayerVideoGravityResizeAspect;
extern const char* const AVLayerVideoGravityResizeAspectFill;
extern const char* const AVLayerVideoGravityResize;

class AVPlayerLayer : public CALayer {
public:
    // playerLayerWithPlayer:
    explicit AVPlayerLayer(std::shared_ptr<AVPlayer> player);
    ~AVPlayerLayer() override;

    const std::shared_ptr<AVPlayer>& player() const { return mpPlayer; }
    void setPlayer(std::shared_ptr<AVPlayer> player);
    const std::string& videoGravity() const { return mGravity; }
    void setVideoGravity(const char* gravity) { mGravity = gravity ? gravity : AVLayerVideoGravityResizeAspect; }

    // The current item's picture at the player's time, rows top first, four
    // bytes a pixel; false (outputs untouched) while there is none.
    bool copyCurrentFrame(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height);

private:
    void detachOutput();

    std::shared_ptr<AVPlayer> mpPlayer;
    std::string mGravity = AVLayerVideoGravityResizeAspect;
    std::shared_ptr<AVPlayerItemVideoOutput> mpOutput;
    std::weak_ptr<AVPlayerItem> mpOutputItem;
    CVPixelBufferRef mpShown;
};

} // namespace Kiv::Platform
