/*
 * Wraps a scene-graph video node in a layout node. Size changes reach the view and background
 * through onSizeChanged, while the picture is refitted in onUpdate, because its natural size can
 * become known after the node has been sized. The video's finished event is sent on as a new event
 * of this node.
 */
#include "KivUI/Controls/VideoPlaybackNode.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Video/VideoPlayback.h"
#include "KivUI/Controls/ListenerBinding.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

VideoPlaybackNode::VideoPlaybackNode()
{
    mView.setOwnPass(true);
    addChild(&mView, true);
    mView.addChild(&mBackground, true);
    mView.addChild(&mVideo, true);
    bindPlainListener<&VideoPlaybackNode::onVideoFinished>(mVideo, Kiv::UI::EVENT_VIDEO_FINISHED, this);
}

void VideoPlaybackNode::rewind(float) { mVideo.rewind(); }

void VideoPlaybackNode::onVideoFinished(C::Event&)
{
    C::Event finished(Kiv::UI::EVENT_VIDEO_FINISHED);
    sendEvent(finished, false);
}

C::LayoutSize VideoPlaybackNode::naturalSize() const
{
    uint32_t width = 0, height = 0;
    // Without a player both dimensions stay 0, which onUpdate takes as nothing to fit yet.
    if (C::VideoPlayback* player = mVideo.getPlayer())
        player->getDimensions(width, height);
    return {width, height};
}

C::LayoutSize VideoPlaybackNode::sizeHint() const
{
    if (mFlags & kFixedSize)
        return {mFixedWidth, mFixedHeight};
    return naturalSize();
}

void VideoPlaybackNode::onUpdate(float)
{
    const C::LayoutSize natural = naturalSize();
    // Also keeps zero out of the aspect divisions below.
    if (natural.mWidth == 0 || natural.mHeight == 0)
        return;
    const float nodeWidth = mWidth;
    const float nodeHeight = mHeight;
    const float w = float(natural.mWidth);
    const float h = float(natural.mHeight);
    const float aspect = w / h;
    // The height the node's width gives.
    const float fitted = nodeWidth / aspect;
    float width = nodeWidth;
    float height = nodeHeight;
    // For a 1920 x 1080 video in a 400 x 400 node, fitted is 225. Fit gives 400 x 225, and cover
    // gives about 711 x 400, wider than the node.
    switch (mResizeMode) {
    case kNaturalSize:
        width = w;
        height = h;
        break;
    case kFit:
        if (nodeHeight < fitted) {
            width = aspect * nodeHeight;
            height = nodeHeight;
        } else {
            height = fitted;
        }
        break;
    case kCover:
        if (nodeHeight <= fitted) {
            height = fitted;
        } else {
            width = aspect * nodeHeight;
            height = nodeHeight;
        }
        break;
    default:
        break;
    }
    mVideo.setSize(width, height);
    mVideo.alignToParent(C::kAnchorCentre | C::kAnchorMiddle, 0.0f, 0.0f);
}

void VideoPlaybackNode::onSizeChanged(float width, float height)
{
    LayoutNode::onSizeChanged(width, height);
    mView.setSize(width, height);
    mBackground.setSize(width, height);
    const uint32_t centre = C::kAnchorCentre | C::kAnchorMiddle;
    mView.alignToParent(centre, 0.0f, 0.0f);
    mBackground.alignToParent(centre, 0.0f, 0.0f);
    // The picture is only centred here; its size follows at the next onUpdate.
    mVideo.alignToParent(centre, 0.0f, 0.0f);
}

} // namespace Kiv::UI
