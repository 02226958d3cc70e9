#pragma once
// The HUD's radar: for every actor tagged for the radar (world flag bit
// 33) whose projection lies far enough from the screen centre, one icon of
// the HUD atlas. Beyond the boundary curve (between circle, ellipse and
// rectangle by the shape, inset by the inset) the icon is pinned to the
// curve in the actor's direction and turned toward it; inside the band just
// within the curve it sits at the actor's own projection; further in there
// is none. Other heroes' icons sit on a pulsing glow of the hero's colour.
// The radar writes its sprites straight into the composite's batch of the
// HUD atlas: no child nodes, nothing allocated per frame (the actor buffer
// grows only when the number of actors does). The radar hears the input
// device's changes as an action-binding list of its own. Frame thread only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "Client/Views/HUD/HUDWidget.h"
#include "KivBase/Math/Vector.h"
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Render/VertexWriter.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
class GameWorldView;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class HUDRadar : public HUDWidget, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kAtlasPath = "build://HudImages.atlas";
    static constexpr uint16_t kLayoutFlags = 0x1855;
    static constexpr float kDefaultShape = 0.5f;
    static constexpr float kDefaultInset = 0.2f;
    static constexpr float kDefaultBand = 0.2f;
    // The shapes the input devices call for.
    static constexpr float kPointerShape = -0.6f;
    static constexpr float kOtherShape = 0.25f;
    static constexpr uint32_t kPointerDeviceMask = 8;
    // Closer to the centre than this (in node units), an actor has no icon.
    static constexpr float kMinimumDistance = 200.0f;
    static constexpr float kMinimumMargin = 50.0f;
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    // The icon of an actor's flags, its side before the node's scale, its
    // glow colour (RGBA bytes, red lowest) when it is drawn over a glow, and
    // whether it turns toward the actor.
    struct Icon {
        const char* mpFrame;
        // The frame's place in the radar's frame table.
        uint32_t mFrameIndex;
        float mSize;
        bool mbGlow;
        uint32_t mGlowColor;
        bool mbRotates;
    };
    static Icon chooseIcon(uint64_t worldFlags);

    // Where an actor's icon goes on a w x h node, from its projection: the
    // centre, the boundary and the placement of the radar's rules.
    struct Placement {
        Kiv::Math::Vector2 mAt;
        // From the centre to the projection, and its length.
        Kiv::Math::Vector2 mDirection;
        float mDistance;
        bool mbPinned;
    };

    HUDRadar();
    ~HUDRadar() override;
    HUDRadar(const HUDRadar&) = delete;
    HUDRadar& operator=(const HUDRadar&) = delete;

    void setWorldView(Kiv::Gameplay::GameWorldView* view) { mpWorldView = view; }
    Kiv::Gameplay::GameWorldView* worldView() const { return mpWorldView; }
    void advanceTime(float seconds) { mClock += seconds; }
    float clock() const { return mClock; }
    // The HUD's calls.
    void setGameWorldView(Kiv::Gameplay::GameWorldView* view) { setWorldView(view); }
    void tick(float dt) { advanceTime(dt); }

    // The frame's sprites for every tagged actor, in the order collected.
    void draw(Kiv::Composite::VertexWriter& batch);
    // The sprites of one actor of those flags projected at the point, on a
    // node of the size and world scale.
    void drawActor(Kiv::Composite::VertexWriter& batch, uint64_t worldFlags, const Kiv::Math::Vector2& projected,
                   const Kiv::Math::Vector2& size, const Kiv::Math::Vector2& scale);
    Kiv::Composite::TextureRef& atlasTexture() { return mAtlas; }

    // The input device's notification (device mask; bit 8 the pointer).
    void onDeviceKindChanged(uint16_t mask) override;

    // The boundary distance along d from the centre of a w x h node with
    // the shape and inset; the placement of a projection (false: no icon).
    static float boundaryDistance(const Kiv::Math::Vector2& d, float width, float height, float shape, float inset);
    // The same as a multiple of r = |d| (r > 0).
    static float boundaryScale(const Kiv::Math::Vector2& d, float r, float width, float height, float shape,
                               float inset);
    bool place(const Kiv::Math::Vector2& projected, float width, float height, Placement& out) const;
    // The distance from the centre to the inset rectangle's edge along d
    // (the rectangle is the size inset by inset / 2 on every side), the
    // same for every length of d.
    static float rectangleEdgeDistance(const Kiv::Math::Vector2& d, const Kiv::Math::Vector2& centre,
                                       const Kiv::Math::Vector2& size, float inset);
    // The same as a multiple of |d| (0 for a zero d).
    static float rectangleEdgeScale(const Kiv::Math::Vector2& d, const Kiv::Math::Vector2& centre,
                                    const Kiv::Math::Vector2& size, float inset);
    // One sprite of the atlas frame: six vertices, nothing when the batch
    // has fewer than six free, the atlas is not ready or lacks the frame.
    static void emitSprite(Kiv::Composite::VertexWriter& batch, uint32_t rgba, const char* frame,
                           const Kiv::Composite::TextureRef& atlas, bool flipX, bool flipY, float x, float y,
                           float width, float height, float scaleX, float scaleY, float anchorX, float anchorY,
                           float rotation);
    // The same with the frame and the texture size given.
    static void emitSprite(Kiv::Composite::VertexWriter& batch, uint32_t rgba, const Kiv::Composite::AtlasEntry& frame,
                           float textureWidth, float textureHeight, bool flipX, bool flipY, float x, float y,
                           float width, float height, float scaleX, float scaleY, float anchorX, float anchorY,
                           float rotation);
    // The same turned by the angle of that cosine and sine.
    static void emitTurnedSprite(Kiv::Composite::VertexWriter& batch, uint32_t rgba,
                                 const Kiv::Composite::AtlasEntry& frame, float textureWidth, float textureHeight,
                                 bool flipX, bool flipY, float x, float y, float width, float height, float scaleX,
                                 float scaleY, float anchorX, float anchorY, float cosine, float sine);

    // The drawing interface: the batch of the atlas.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override { draw(writer); }
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    const Kiv::Rasterizer::Program* getShader() override;
    uint32_t getShaderParams(float* out) override
    {
        (void)out;
        return 0;
    }

    float mShape = kDefaultShape;
    float mInset = kDefaultInset;
    float mBand = kDefaultBand;

    // The atlas frames the radar draws: the icons, the heroes' icons and
    // the glow, last.
    static constexpr uint32_t kFrameCount = 17;
    static constexpr uint32_t kGlowFrame = kFrameCount - 1;

private:
    // What every sprite of a frame shares, read once per frame: the
    // atlas's frames and their texture coordinates, the margin, the view's
    // shift of the icons and the glow's side.
    struct FrameState;
    // False while the atlas is not ready.
    bool beginFrame(FrameState& state) const;
    // The sprites of an actor of those flags whose icon goes to the spot,
    // the unit vector from the centre toward it given.
    void drawSprites(Kiv::Composite::VertexWriter& batch, const FrameState& state, uint64_t worldFlags,
                     const Kiv::Math::Vector2& spot, float unitX, float unitY, const Kiv::Math::Vector2& size,
                     const Kiv::Math::Vector2& scale) const;
    // The frame's work per actor, one array per value, kept across frames
    // and grown with the actor buffer.
    struct Lanes {
        std::vector<float> mGroundX, mGroundZ;
        std::vector<uint64_t> mFlags;
        std::vector<float> mScreenX, mScreenY;
        std::vector<uint32_t> mBehind;
        std::vector<float> mSpotX, mSpotY, mUnitX, mUnitY;
        std::vector<uint32_t> mShown;
    };
    void growLanes(uint32_t room);

    // With the host's trace: the frame's sprites, when they changed.
    void traceSprites(const Kiv::Composite::CompositeVertex* first, const Kiv::Composite::CompositeVertex* end,
                      const FrameState& state);

    Kiv::Composite::TextureRef mAtlas;
    // The atlas region ids of the frames' names.
    uint32_t mFrameIds[kFrameCount] = {};
    Kiv::Gameplay::GameWorldView* mpWorldView = nullptr;
    float mClock = 0.0f;
    // The query's result buffer, kept across frames.
    std::vector<Kiv::Gameplay::CActor*> mActors;
    Lanes mLanes;
    uint64_t mTracedSignature = 0;
};

} // namespace Kiv::Solvane
