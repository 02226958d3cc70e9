#pragma once
// A health-style bar of up to four value slots (health, shield, ...) with a
// lagging damage trail, ticks every so many value units, markers, an
// indicator, a hit shake and a flash. Everything it shows comes from its
// theme style; the bar itself only keeps numbers. Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivComposite/Render/Drawable.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/StyleImage.h"
#include "KivUI/StyleTable.h"

#include <cstdint>

namespace Kiv::UI {

constexpr uint32_t kPlaqueBarSlots = 4;
constexpr uint32_t kPlaqueBarFillVariants = 9;

struct PlaqueBarSlotStyle {
    StyleImage mFill[kPlaqueBarFillVariants];
    // Slot 0: the background and the flash image; unused in the others.
    StyleImage mBackground;
    StyleImage mFlash;
    StyleImage mEdge;
    uint32_t mEdgeWidth = 0;
    uint32_t mEdgeColour = 0xFFFFFFFFu;
    StyleImage mIndicator;
    float mIndicatorWidth = 0.0f;
    // Kept for styles that give them; the bar does not draw them. Opaque
    // black, red in the lowest byte.
    uint32_t mVariantColours[kPlaqueBarFillVariants] = {0xFF000000u, 0xFF000000u, 0xFF000000u,
                                                        0xFF000000u, 0xFF000000u, 0xFF000000u,
                                                        0xFF000000u, 0xFF000000u, 0xFF000000u};
};

struct PlaqueBarStyle {
    // Answers the preferred (width, height) for scale x total.
    using SizeFunction = Kiv::Math::Vector2 (*)(void* context, float scaledTotal);

    // 1: the slots one after another along one bar; 0: every slot a bar of
    // its own over the full width.
    int32_t mKind = 1;
    // Separate bars fill from the right.
    int32_t mReversed = 0;
    // The frame picture, its colour (red lowest) and opacity: kept for
    // styles that give them; the bar does not draw them.
    StyleImage mFrame;
    uint32_t mFrameColour = 0xFF000000u;
    float mFrameAlpha = 1.0f;
    // Left, top, right, bottom; times the node's vertical scale.
    uint32_t mInsets[4] = {0, 0, 0, 0};
    StyleImage mTick;
    PlaqueBarSlotStyle mSlots[kPlaqueBarSlots];
    float mTickSpacing = 0.0f;
    // Not above 0: the tick image's own width.
    float mTickWidth = 0.0f;
    float mTickAlpha = 1.0f;
    // Red, green, blue in the low three bytes.
    uint32_t mTickColour = 0xFFFFFFu;
    StyleImage mTrail;
    uint32_t mTrailColour = 0xFFFFFFu;
    float mTrailDelay = 0.0f;
    // The drain moves after this long even while new drops keep restarting
    // the delay.
    float mTrailWait = 3.0f;
    // Fraction of the slot maximum per second.
    float mTrailDrainRate = 0.0f;
    // Drops between these fractions of the maximum leave a trail.
    float mTrailMinimum = 0.0f;
    float mTrailMaximum = 1.0f;
    // The separate kind interpolates these along the fill.
    ImagePoint mFillUv[2] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    ImagePoint mFillOffset[2] = {};
    SizeFunction mpSizeFunction = nullptr;
    void* mpSizeContext = nullptr;
};

class PlaqueBar : public Control, public Kiv::Composite::Drawable {
public:
    using Styles = ClassStyles<PlaqueBarStyle>;
    static Styles& styles();

    static constexpr uint32_t kDefaultStyleId = 0xcd9723c7u;
    // Hit shake and overlays.
    static constexpr float kHitBaseSeconds = 0.15f;
    static constexpr float kHitSecondsPerStrength = 0.4f;
    static constexpr float kFlashSeconds = 0.65f;

    enum Flags : uint8_t {
        kFlagTrailImage = 1u << 0,
        kFlagExplicitRect = 1u << 1,
    };

    struct Slot {
        float mMaximum = 100.0f;
        float mValue = 0.0f;
        float mTrail = 0.0f;
        float mIndicatorPosition = 0.0f;
        uint8_t mbIndicatorShown = 0;
    };

    PlaqueBar();

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    // The slot count and the trail flag from the current style.
    void refreshState() override;
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }

    // A slot beyond the slot count whose style images are still on their
    // way keeps what it is given, and comes into use with it once they have
    // arrived (checked every update).
    void setMaximum(uint32_t slot, float value);
    void setValue(uint32_t slot, float value, bool animated);
    void setIndicatorPosition(uint32_t slot, float fraction);
    void setIndicatorShown(bool shown, uint32_t slot);
    void addMarker(float value);
    void setRect(Kiv::Math::Vector2 position, Kiv::Math::Vector2 size);
    void hit(float strength);
    void flash();

    // The trail drain, with the world's frame delta.
    void onUpdate(float dt) override;
    Kiv::Composite::LayoutSize sizeHint() const override;
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;

    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    // Slot 0's fill image of the fill variant.
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;

    const PlaqueBarStyle* barStyle() const { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }
    const Slot& slot(uint32_t index) const { return mSlots[index]; }
    uint32_t slotCount() const { return mSlotCount; }
    float total() const { return mTotal; }
    Kiv::Math::Vector2 preferredSize() const { return mPreferredSize; }
    float hitTimer() const { return mHitTimer; }
    float flashTimer() const { return mFlashTimer; }
    float hitStrength() const { return mHitStrength; }
    float trailDelayTimer() const { return mTrailDelayTimer; }
    float trailWaitTimer() const { return mTrailWaitTimer; }
    bool hasExplicitRect() const { return (mFlags & kFlagExplicitRect) != 0; }
    Kiv::Math::Vector2 rectPosition() const { return mRectPosition; }
    Kiv::Math::Vector2 rectSize() const { return mRectSize; }

    uint32_t mFillVariant = 0;
    float mScale = 1.0f;

private:
    // Every fill image of the used slots is loaded. Remembered once true
    // until the style is applied again: held images do not unload (and
    // each draw still tests its own image).
    bool usedSlotsLoaded() const;
    static bool slotImagesLoaded(const PlaqueBarSlotStyle& slotStyle);
    // The slot is not in use yet, but it and every slot before it asked
    // for their fill images.
    bool slotAwaitsImages(uint32_t slot) const;
    bool acceptsSlot(uint32_t slot) const;
    // Slots whose images have arrived since the style was applied come into
    // use; the trail flag follows its image.
    void takeArrivedImages();
    void recomputeTotal();
    void recomputePreferredSize();
    void drawStacked(Kiv::Composite::VertexWriter& writer, const PlaqueBarStyle& style, float x, float y, float width,
                     float height, float innerX, float innerY, float innerWidth, float innerHeight, float tickWidth,
                     float worldAlpha);
    void drawSeparate(Kiv::Composite::VertexWriter& writer, const PlaqueBarStyle& style, float y, float height,
                      float innerX, float innerY, float innerWidth, float innerHeight, float tickWidth,
                      float worldAlpha);
    // Runs a 1-to-0 tween of the timer over the seconds, stopping the
    // bar's running tween first.
    void startTimer(float* timer, float seconds);

    Slot mSlots[kPlaqueBarSlots];
    uint32_t mSlotCount = kPlaqueBarSlots;
    Kiv::Base::Array<float> mMarkers;
    Kiv::Math::Vector2 mRectPosition{0.0f, 0.0f};
    Kiv::Math::Vector2 mRectSize{0.0f, 0.0f};
    Kiv::Math::Vector2 mPreferredSize{1.0f, 1.0f};
    float mTotal = 0.0f;
    float mTrailDelayTimer = 0.0f;
    float mTrailWaitTimer = 0.0f;
    float mFlashTimer = 0.0f;
    float mHitTimer = 0.0f;
    float mHitStrength = 0.3f;
    uint8_t mFlags = 0;
    mutable bool mbSlotsLoaded = false;
};

} // namespace Kiv::UI
