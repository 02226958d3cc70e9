#pragma once
// The screen-space layer of the game view that draws lens glares of world
// lights: every frame each glare is projected through the game camera,
// faded by its distance and by how much of it is on screen, moved towards
// its target visibility and drawn as a sprite of one shared atlas. Glares
// are only added, never removed. Frame thread only.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Math/Vector.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivComposite/Render/Drawable.h"
#include "KivUI/ImageAsset.h"

#include <cstdint>

namespace Kiv::Gameplay {

class GlareOverlay : public Kiv::Composite::LayoutNode, public Kiv::Composite::Drawable {
public:
    // Alpha of a fully visible glare: 255 / 254.
    static constexpr float kAlphaFactor = 1.0039176f;
    // Visibility moves by at most this much per second.
    static constexpr float kFadePerSecond = 10.0f;
    // The near fade reaches 1 at 5 units.
    static constexpr float kNearFadePerUnit = 0.2f;
    // A light whose view depth is at least this is at or behind the camera.
    static constexpr float kBehindDepth = -0.1f;

    // What the overlay reads of the game's world view.
    using WorldView = GameWorldView;

    struct GlyphSet {
        Kiv::UI::ImageAsset mImage;
        uint32_t mNameHash = 0;
    };

    struct Glare {
        GlyphSet* mpGlyphSet = nullptr;
        Kiv::Math::Vector3 mPosition{0.0f, 0.0f, 0.0f};
        // 0 at the light; f at centre + (f + 1) x (light - centre).
        float mOffsetFactor = 0.0f;
        // A fraction of the screen height, or a world size.
        float mSize = 0.0f;
        // Kept for the level's data; not used by the drawing.
        float mThird = 0.0f;
        float mVisibility = 1.0f;
        float mTargetVisibility = 1.0f;
        uint8_t mbTargetControlled = 0;
        // Bytes r, g, b, a.
        uint32_t mColour = 0xFFFFFFFFu;
        uint32_t mbWorldSized = 0;
    };

    GlareOverlay();
    // Releases every glyph set.
    ~GlareOverlay() override;

    // Index of the new glare, or -1 when the atlas is not the overlay's
    // (the first glare chooses it).
    int32_t addGlare(const char* atlasPath, const char* glyphSetName, const Kiv::Math::Vector3& position,
                     bool targetControlled, uint32_t rgba, bool worldSized, float size, float offsetFactor,
                     float third);
    void setWorldView(WorldView* view) { mpWorldView = view; }
    // Copies the world positions of the first min(count, glares) glares;
    // answers how many (0 for a null array).
    uint32_t getPositions(Kiv::Math::Vector3* out, uint32_t count) const;
    // Stores the target of a target-controlled glare; anything else, and an
    // index past the glares, is ignored.
    void setTargetVisibility(uint32_t index, float value);

    uint32_t glareCount() const { return mGlares.count(); }
    const Glare& glare(uint32_t index) const { return mGlares[index]; }
    uint32_t glyphSetCount() const { return mGlyphSets.count(); }
    uint32_t atlasKey() const { return mAtlasKey; }

    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;
    // The frame's glares, with their visibility moved on.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    // The first glyph set's texture once it is loaded.
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    uint8_t getDrawKind() override { return Kiv::Composite::kDrawKindGlare; }

private:
    uint32_t mAtlasKey = 0;
    Kiv::Base::Array<GlyphSet*> mGlyphSets;
    Kiv::Base::Array<Glare> mGlares;
    WorldView* mpWorldView = nullptr;
};

} // namespace Kiv::Gameplay
