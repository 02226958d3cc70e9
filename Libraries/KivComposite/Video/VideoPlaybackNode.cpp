/*
 * Drives a video player from a scheduled poll and draws its surface as one tinted, masked quad. An
 * accepted path creates the player on first use, and play starts the poll, which requests a decode
 * and watches for the end. The finished flag is shared by setURL, play, rewind and poll, so that
 * one playback sends one event. Drawing queues an item when the node is visible; its vertices,
 * textures and shader parameters come from separate calls that read the player and mask as they
 * are then.
 */
#include "KivComposite/Video/VideoPlaybackNode.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Render/DrawItemList.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Video/VideoPlayback.h"
#include "KivRasterizer/Backend/Backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Composite {

namespace {

// Scheduling and cancelling both build their callable here, so the cancel names the same function
// and node as the schedule did.
Callable pollCallable(VideoPlaybackNode* node, void (*function)(void*, void*))
{
    return Callable::fromFunction(function, node);
}

} // namespace

bool isVideoPath(const char* path)
{
    if (!path)
        return false;
    const size_t prefix = std::strlen(VideoPlaybackNode::kVideoFolder);
    return std::strncmp(path, VideoPlaybackNode::kVideoFolder, prefix) == 0 && path[prefix] != '\0' &&
           std::strstr(path, "..") == nullptr;
}

VideoPlaybackNode::~VideoPlaybackNode()
{
    // The poll goes first because it holds a raw pointer to this node. The player goes next, while
    // mFrameCounter still exists, since a queued decode may write there until the player's
    // destructor has run.
    Scheduler::cancel(pollCallable(this, &VideoPlaybackNode::onPoll));
    delete mpPlayer;
    mpPlayer = nullptr;
    mMask.clear();
    mMask.release();
}

void VideoPlaybackNode::setURL(const char* path)
{
    if (!isVideoPath(path)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Composite: video path refused: '%s'", path ? path : "");
        return;
    }
    if (!mpPlayer) {
        // The kind matters only while there is no player. With another kind the call ends here,
        // and mURL keeps its former value.
        if (mPlayerKind != kPlatformPlayer)
            return;
        mpPlayer = new VideoPlaybackCocoa;
    }
    mURL = path;
    mFlags &= uint8_t(~kFinishedSent);
    mpPlayer->setURL(path);
}

void VideoPlaybackNode::setMask(const char* path, const char* entryName)
{
    // The entry was looked up in the old mask, so it is dropped along with it. If the new lookup
    // gives null, getTextures and getShaderParams act as though no mask were set.
    mMask.clear();
    mpMaskEntry = nullptr;
    mMask.load(path);
    mpMaskEntry = mMask.findEntry(entryName);
}

void VideoPlaybackNode::setVolume(float volume)
{
    if (mpPlayer)
        mpPlayer->setVolume(volume);
}

void VideoPlaybackNode::pause()
{
    if (mpPlayer)
        mpPlayer->pause();
}

void VideoPlaybackNode::rewind()
{
    if (!mpPlayer)
        return;
    mFlags &= uint8_t(~kFinishedSent);
    mpPlayer->rewind();
}

void VideoPlaybackNode::play()
{
    if (!mpPlayer)
        return;
    // Calling play again, for instance after pause, must not add a second poll. Pausing leaves the
    // poll running; the destructor is what cancels it.
    if (!Scheduler::isScheduled(this))
        Scheduler::schedule(pollCallable(this, &VideoPlaybackNode::onPoll), nullptr, true, 0.0f);
    mFlags &= uint8_t(~kFinishedSent);
    mpPlayer->play();
}

void VideoPlaybackNode::setExplicitSize(uint32_t width, uint32_t height)
{
    mExplicitWidth = width;
    mExplicitHeight = height;
    mFlags |= kExplicitSize;
}

void VideoPlaybackNode::onPoll(void* target, void*) { static_cast<VideoPlaybackNode*>(target)->poll(); }

void VideoPlaybackNode::poll()
{
    if (!mpPlayer)
        return;
    mpPlayer->decodeIntoBuffer(nullptr, &mFrameCounter);
    if (mpPlayer->isPlaybackFinished() && !(mFlags & kFinishedSent)) {
        // Set before sending, because a listener may call play or rewind, which clear the flag.
        // Setting it afterwards would undo that, and the next end would send no event.
        mFlags |= kFinishedSent;
        Event event(Kiv::UI::EVENT_VIDEO_FINISHED);
        sendEvent(event, false);
    }
}

LayoutSize VideoPlaybackNode::sizeHint() const
{
    // An explicit size wins over everything and is not held to the minimum and maximum.
    if (mFlags & kExplicitSize)
        return {mExplicitWidth, mExplicitHeight};
    if (!mpPlayer)
        return LayoutNode::sizeHint();
    uint32_t width = 0, height = 0;
    mpPlayer->getDimensions(width, height);
    const LayoutSize low = minimumSize();
    const LayoutSize high = maximumSize();
    // std::clamp needs its lower bound not above its upper one, so the minimum wins a conflict:
    // with minimum 200 and maximum 100 the upper bound becomes 200 and the width is 200.
    return {std::clamp(width, low.mWidth, std::max(low.mWidth, high.mWidth)),
            std::clamp(height, low.mHeight, std::max(low.mHeight, high.mHeight))};
}

void VideoPlaybackNode::recordRenderTasks(Kiv::Rasterizer::RenderFrame*, DrawItemList& items, const RenderView&)
{
    // The quad joins the caller's batch; the player's render hook has no
    // work on this platform. A video node draws no children.
    if (getWorldTransform().mAlpha <= 0.0f)
        return;
    items.append(getItem());
    if (mpPlayer)
        mpPlayer->onRenderTask();
}

void VideoPlaybackNode::emitVertices(VertexWriter& writer)
{
    const uint32_t tintAlpha = mColor >> 24;
    if (!writer.hasRoomForQuad() || tintAlpha == 0)
        return;
    const WorldTransform& world = getWorldTransform();
    // World alpha scales the tint's own alpha, held in the top byte: 0.5 times 255 is 127.5, which
    // rounds to 128. The clamp keeps the result within that byte, so the shift cannot spill.
    const float alpha = std::clamp(std::round(world.mAlpha * float(tintAlpha)), 0.0f, 255.0f);
    const uint32_t rgba = (mColor & 0x00FFFFFFu) | uint32_t(alpha) << 24;
    Kiv::Math::Vector2 topLeft, bottomRight;
    getPixelRect(topLeft, bottomRight);
    emitQuad(writer, rgba, false, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
}

// Fills two slots, frame first and mask second, so the array needs room for both. A built-in
// texture stands in for whichever is not available yet, which keeps the count at 2.
uint32_t VideoPlaybackNode::getTextures(Kiv::Rasterizer::Texture** out)
{
    if (!out)
        return 0;
    Kiv::Rasterizer::Texture* surface = mpPlayer ? mpPlayer->getSurface() : nullptr;
    out[0] = surface ? surface : Kiv::Rasterizer::Backend::getBuiltinTexture(1);
    Kiv::Rasterizer::Texture* mask = mpMaskEntry ? mMask.readyTexture() : nullptr;
    out[1] = mask ? mask : Kiv::Rasterizer::Backend::getBuiltinTexture(0);
    return 2;
}

const Kiv::Rasterizer::Program* VideoPlaybackNode::getShader()
{
    return Kiv::Rasterizer::Backend::getBuiltinProgram(kVideoShader);
}

uint32_t VideoPlaybackNode::getShaderParams(float* out)
{
    if (!out)
        return 0;
    const Kiv::Rasterizer::Texture* mask = mpMaskEntry ? mMask.readyTexture() : nullptr;
    if (!mask || mask->mWidth == 0 || mask->mHeight == 0) {
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = 1.0f;
        out[3] = 1.0f;
        return 4;
    }
    const float width = float(mask->mWidth);
    const float height = float(mask->mHeight);
    out[0] = float(mpMaskEntry->x()) / width;
    out[2] = float(mpMaskEntry->width()) / width;
    const int32_t kind = Kiv::Rasterizer::getBackendKind();
    // Both branches cover the same strip but walk it in opposite directions. For an entry at y 64,
    // 128 high, in a mask 256 high, these kinds get start 0.75 and extent -0.5; the others get
    // start 0.25 and extent 0.5.
    if (kind == 1 || kind == 3 || kind == 5) {
        out[1] = 1.0f - float(mpMaskEntry->y()) / height;
        out[3] = -(float(mpMaskEntry->height()) / height);
    } else {
        out[1] = 1.0f - float(mpMaskEntry->y() + mpMaskEntry->height()) / height;
        out[3] = float(mpMaskEntry->height()) / height;
    }
    return 4;
}

} // namespace Kiv::Composite
