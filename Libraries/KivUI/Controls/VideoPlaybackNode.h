#pragma once
// The layout node that shows a video in a screen: a coloured background and
// the picture of the scene graph's video node, fitted into the node by a
// resize mode, inside a view drawn as a pass of its own. The end of the
// video reaches this node's own listeners as "UI::EVENT_VIDEO_FINISHED"
// (not its ancestors). Playback belongs to the video node and its platform
// player; without a player the commands do nothing. Frame thread only.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivComposite/Video/VideoPlaybackNode.h"

#include <cstdint>

namespace Kiv::UI {

class VideoPlaybackNode : public Kiv::Composite::LayoutNode {
public:
    // How the picture is fitted: its natural size, inside the node keeping
    // its aspect (letterboxed), covering the node keeping its aspect; any
    // other value stretches it to the node.
    enum ResizeMode : uint32_t { kNaturalSize = 0, kFit = 1, kCover = 2, kStretch = 3 };
    static constexpr uint8_t kFixedSize = 1u << 0;

    VideoPlaybackNode();
    ~VideoPlaybackNode() override = default;
    VideoPlaybackNode(const VideoPlaybackNode&) = delete;
    VideoPlaybackNode& operator=(const VideoPlaybackNode&) = delete;

    void setBackgroundTint(uint32_t rgba) { mBackground.setColor(rgba); }
    void setTint(uint32_t rgba) { mVideo.setColor(rgba); }
    // The platform player is made on first use (player kind 0).
    void setSource(const char* path) { mVideo.setURL(path); }
    void setMask(const char* atlasPath, const char* regionName) { mVideo.setMask(atlasPath, regionName); }
    void setVolume(float volume) { mVideo.setVolume(volume); }
    // 0 lets the video node make the platform player on demand; 1 none.
    void setPlayerKind(uint32_t kind) { mVideo.setPlayerKind(kind); }
    void setResizeMode(uint32_t mode) { mResizeMode = mode; }
    uint32_t resizeMode() const { return mResizeMode; }
    void play() { mVideo.play(); }
    void pause() { mVideo.pause(); }
    // The video node's rewind (its value is not used on this platform).
    void rewind(float value = 0.0f);

    // The fit, every frame.
    void onUpdate(float dt) override;
    // The view and the background take the node's size; the view, the
    // background and the picture are centred.
    void onSizeChanged(float width, float height) override;
    // The fixed size when its flag is set, else the video's natural size.
    Kiv::Composite::LayoutSize sizeHint() const override;

    // The video's natural size; (0, 0) before its first frame or without a
    // player.
    Kiv::Composite::LayoutSize naturalSize() const;
    Kiv::Composite::VideoPlaybackNode& video() { return mVideo; }
    Kiv::Composite::RectNode& background() { return mBackground; }
    Kiv::Composite::ViewNode& view() { return mView; }

    Kiv::Composite::RectNode mBackground;
    Kiv::Composite::VideoPlaybackNode mVideo;
    Kiv::Composite::ViewNode mView;
    uint32_t mFixedWidth = 0;
    uint32_t mFixedHeight = 0;
    uint32_t mResizeMode = kFit;
    uint8_t mFlags = 0;

private:
    void onVideoFinished(Kiv::Composite::Event& event);
};

} // namespace Kiv::UI
