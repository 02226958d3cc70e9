#pragma once
// The progress bar (style class "progressbar"): a value of 0..1 shown as a
// fill inside a background bar, optionally followed by a second segment, the
// gain (progress just earned), with a centred label. Both values can move by
// a tween with the style's duration and easing. The bar draws its segments
// itself, each an image asset over its rectangle. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/Drawable.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/StyleTable.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

// The bar's look; one record serves every state.
struct ProgressBarStyle {
    ImageAsset mBackground;
    ImageAsset mBackgroundStart;
    ImageAsset mBackgroundEnd;
    ImageAsset mFill;
    ImageAsset mFillStart;
    ImageAsset mFillEnd;
    // Drawn over the last stretch of the fill, the length of the gain.
    ImageAsset mFillAdded;
    // 0 = no minimum; 0xffff or more = no maximum.
    uint32_t mMinWidth = 0;
    uint32_t mMinHeight = 0;
    uint32_t mMaxWidth = 0xffff;
    uint32_t mMaxHeight = 0xffff;
    // The least preferred size.
    uint32_t mHintWidth = 0;
    uint32_t mHintHeight = 0;
    // The fill's inset: each side the larger of the uniform value and its own.
    uint32_t mPadding = 0;
    uint32_t mPaddingLeft = 0;
    uint32_t mPaddingTop = 0;
    uint32_t mPaddingRight = 0;
    uint32_t mPaddingBottom = 0;
    uint32_t mLabelPadding = 0;
    // Shares of the fill's start and end caps the fill range begins after
    // and ends before.
    float mStartBuffer = 0.0f;
    float mEndBuffer = 0.0f;
    float mAnimationDuration = 1.0f;
    // Null: an animated progress change is applied at once and an animated
    // gain eases linearly.
    Kiv::Composite::Easing mpEasing = nullptr;
    // The label's style name; empty keeps the label's style.
    std::string mLabelStyleKey;
};

class ProgressBar : public Control, public Kiv::Composite::Drawable {
public:
    enum Orientation : uint32_t {
        LEFT_TO_RIGHT = 0,
        RIGHT_TO_LEFT = 1,
        TOP_TO_BOTTOM = 2,
        BOTTOM_TO_TOP = 3,
    };

    using Styles = ClassStyles<ProgressBarStyle>;
    static Styles& styles();
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("progressbar");
    // Changes of at most this much are not animated.
    static constexpr float kAnimationThreshold = 0.0001f;

    // Layout-flag word 0x1807, state 0, progress 0.25.
    ProgressBar();
    ~ProgressBar() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    // The size limits, the label's style and the label padding.
    void refreshState() override;
    const ProgressBarStyle* stateStyle(uint8_t state) const;
    const ProgressBarStyle* currentStateStyle() const { return stateStyle(getState()); }

    // Without a label text and with both middles: per axis the largest of
    // the hint, the background's and the fill's natural lengths summed.
    // Otherwise the layout's measure.
    Kiv::Composite::LayoutSize sizeHint() const override;
    Kiv::Composite::LayoutSize minimumSizeHint() const override { return sizeHint(); }

    // The value held to 0..1. Animated with a style easing and duration: a
    // tween from the current value unless it is within the threshold. The
    // running tweens stop either way.
    void setProgress(bool animate, float value);
    // Unanimated: stored as given. Animated: from 0 to the value held to
    // 0..1 - progress.
    void setGain(bool animate, float value);
    // A change re-lays out: vertical orientations take 0x1870.
    void setOrientation(uint32_t orientation);
    float progress() const { return mProgress; }
    float gain() const { return mGain; }
    uint32_t orientation() const { return mOrientation; }
    bool isVertical() const { return mOrientation > RIGHT_TO_LEFT; }

    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;
    // Background, fill and added fill; nothing without a style, without both
    // middles or with an empty rectangle.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    // The textures of the valid segments: background start, middle, end; fill
    // start, middle, end; added fill.
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;

    uint32_t mOrientation = LEFT_TO_RIGHT;
    float mProgress = 0.25f;
    float mGain = 0.0f;
    // The tweens of both values run here.
    Kiv::Composite::Node mTweenHost;
    Kiv::Composite::LayoutStacked* mpLabelLayout = nullptr;
    Label mLabel;

private:
    void startTween(float* value, float from, float to, Kiv::Composite::Easing easing, float seconds);
};

} // namespace Kiv::UI
