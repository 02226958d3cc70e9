#pragma once
// The node that plays a video of "build://Videos/": a view node whose quad
// shows the player's current frame through an optional mask image, tinted.
// Once play is called it polls the player every frame and sends itself
// "UI::EVENT_VIDEO_FINISHED" once per playback.
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/Tintable.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {

class VideoPlayback;

// The built-in shader of the video quad: the frame times the tint, its
// alpha times the mask.
constexpr uint32_t kVideoShader = 18;

class VideoPlaybackNode : public Drawable, public ViewNode, public Tintable {
public:
    enum PlayerKind : uint32_t { kPlatformPlayer = 0, kNoPlayer = 1 };
    static constexpr uint8_t kExplicitSize = 1u << 0;
    static constexpr uint8_t kFinishedSent = 1u << 1;
    // The only folder videos are played from.
    static constexpr const char* kVideoFolder = "build://Videos/";

    VideoPlaybackNode() = default;
    // Cancels the poll, deletes the player, releases the mask.
    ~VideoPlaybackNode() override;

    void setPlayerKind(uint32_t kind) { mPlayerKind = kind; }
    // A path outside kVideoFolder (or with "..") is refused with a Warning.
    void setURL(const char* path);
    void setMask(const char* path, const char* entryName);
    void setVolume(float volume);
    void pause();
    void rewind();
    void play();
    void setExplicitSize(uint32_t width, uint32_t height);

    LayoutSize sizeHint() const override;
    void setColor(uint32_t rgba) override { mColor = rgba; }
    uint32_t* getColor() override { return &mColor; }
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                           const RenderView& view) override;

    void emitVertices(VertexWriter& writer) override;
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    const Kiv::Rasterizer::Program* getShader() override;
    // The mask's rectangle in its atlas (u, v, width, height).
    uint32_t getShaderParams(float* out) override;

    // The per-frame poll.
    void poll();

    VideoPlayback* getPlayer() const { return mpPlayer; }
    const std::string& getURL() const { return mURL; }
    uint32_t getFrameCounter() const { return mFrameCounter; }

    uint32_t mPlayerKind = kPlatformPlayer;
    VideoPlayback* mpPlayer = nullptr;
    uint32_t mExplicitWidth = 0;
    uint32_t mExplicitHeight = 0;
    uint32_t mColor = 0xFFFFFFFFu;
    uint32_t mFrameCounter = 0;
    std::string mURL;
    TextureRef mMask;
    const AtlasEntry* mpMaskEntry = nullptr;
    uint8_t mFlags = 0;

private:
    static void onPoll(void* target, void* argument);
};

// Whether a video path is one the node plays: under kVideoFolder, no "..".
bool isVideoPath(const char* path);

} // namespace Kiv::Composite
