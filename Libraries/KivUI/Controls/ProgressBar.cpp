/*
 * Keeps a progress value and a gain value and turns them into textured quads for a background and
 * a partial fill. setProgress and setGain write the values directly or hand their addresses to a
 * tween on mTweenHost, so emitVertices simply reads whatever they hold when it runs. The style of
 * the current state supplies pictures, insets, limits and timing; without one, sizeHint falls back
 * to the Control measure and emitVertices draws nothing. Both values share one tween host, so
 * animating one stops a running animation of the other.
 */
#include "KivUI/Controls/ProgressBar.h"

#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivComposite/Render/EmitQuad.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

namespace {

using Kiv::Composite::LayoutSize;

// 0..1; NaN counts as 0.
float unit(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

// Keeps a NaN or infinite style buffer, progress or gain from spreading through the fill
// arithmetic in emitVertices.
float finiteOr0(float value) { return std::isfinite(value) ? value : 0.0f; }

// A rectangle in the bar's own units.
struct Rect {
    float mX, mY, mWidth, mHeight;
};

// How one segment is drawn: the bar's world placement and colour.
struct Painter {
    Kiv::Composite::VertexWriter& mWriter;
    float mX, mY, mScaleX, mScaleY;
    uint32_t mColor;

    // The crops cut a plain picture through its texture coordinates.
    void draw(const ImageAsset& asset, const Rect& rect, uint32_t color, float cropLeft = 0.0f,
              float cropTop = 0.0f, float cropRight = 0.0f, float cropBottom = 0.0f) const
    {
        // Written as !(x > 0) so that a NaN size is rejected together with zero and negative ones.
        if (!(rect.mWidth > 0.0f) || !(rect.mHeight > 0.0f) || !asset.hasContent())
            return;
        SkinPlacement place;
        place.mColor = color;
        place.mX = mX + rect.mX * mScaleX;
        place.mY = mY + rect.mY * mScaleY;
        // The size stays in the bar's own units because the scale travels beside it; only the
        // position is scaled here.
        place.mWidth = rect.mWidth;
        place.mHeight = rect.mHeight;
        place.mScaleX = mScaleX;
        place.mScaleY = mScaleY;
        place.mCropLeft = cropLeft;
        place.mCropTop = cropTop;
        place.mCropRight = cropRight;
        place.mCropBottom = cropBottom;
        drawImageAsset(mWriter, asset, place);
    }
};

// The length a cap takes along the axis when it keeps its aspect at the
// given thickness; 0 for an asset without content.
float capLength(const ImageAsset& asset, float thickness, bool vertical)
{
    if (!asset.hasContent())
        return 0.0f;
    // A horizontal bar's cap of 20 x 40 at thickness 10 gives 10 * 20 / 40 = 5; a vertical bar
    // swaps the two picture sides.
    const float along = float(vertical ? asset.naturalHeight() : asset.naturalWidth());
    const float across = float(vertical ? asset.naturalWidth() : asset.naturalHeight());
    return across > 0.0f ? thickness * along / across : 0.0f;
}

// Sums both axes at once, so three pieces of 10 x 8 come to 30 x 24. A piece without content adds
// nothing.
void addNatural(const ImageAsset& asset, uint32_t& width, uint32_t& height)
{
    if (!asset.hasContent())
        return;
    width += asset.naturalWidth();
    height += asset.naturalHeight();
}

} // namespace

ProgressBar::Styles& ProgressBar::styles()
{
    static Styles sStyles;
    return sStyles;
}

ProgressBar::ProgressBar()
{
    namespace C = Kiv::Composite;
    setLayoutFlags(0x1807);
    addChild(&mTweenHost, true);
    mpLabelLayout = C::LayoutStacked::create();
    if (mpLabelLayout) {
        setLayout(mpLabelLayout);
        mpLabelLayout->addNode(&mLabel, C::ALIGN_CENTER, 0, 0, 0, 0, false, false);
    }
    // Covers the case where no layout could be created, so the label still ends up a child of the
    // bar.
    if (mLabel.mpParent != this)
        addChild(&mLabel, true);
    mState = 0;
}

ProgressBar::~ProgressBar()
{
    // The tweens hold the addresses of mProgress and mGain, so they stop before those fields go
    // away. Both nodes are members and are destroyed before the base classes, so they leave the
    // bar's child list first.
    mTweenHost.stopAllActions();
    mLabel.removeFromParent(false);
    mTweenHost.removeFromParent(false);
}

// The state plays no part, since one record serves them all. Callers must expect null, both before
// a style is applied and while styling is disabled.
const ProgressBarStyle* ProgressBar::stateStyle(uint8_t state) const
{
    (void)state;
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData;
}

void ProgressBar::refreshState()
{
    const ProgressBarStyle* style = currentStateStyle();
    if (!style)
        return;
    // A style value of 0 for a minimum, or 0xffff and above for a maximum, leaves the bar's
    // present limit as it is instead of resetting it.
    if (style->mMinWidth != 0)
        mMinWidth = style->mMinWidth;
    if (style->mMinHeight != 0)
        mMinHeight = style->mMinHeight;
    if (style->mMaxWidth < 0xffff)
        mMaxWidth = style->mMaxWidth;
    if (style->mMaxHeight < 0xffff)
        mMaxHeight = style->mMaxHeight;
    if (!style->mLabelStyleKey.empty())
        mLabel.setStyleId(Kiv::Base::hashFnv1a(style->mLabelStyleKey.c_str()));
    if (mpLabelLayout)
        mpLabelLayout->setPadding(style->mLabelPadding);
    invalidateLayout(false);
}

LayoutSize ProgressBar::sizeHint() const
{
    const ProgressBarStyle* style = currentStateStyle();
    if (!style || !mLabel.getText().isEmpty() || !style->mBackground.hasContent() || !style->mFill.hasContent())
        return Control::sizeHint();
    // With background pieces 8 + 100 + 8 = 116 wide, fill pieces 4 + 90 + 4 = 98 and a hint of 50,
    // the width is 116. Missing caps count as 0.
    uint32_t backgroundWidth = 0, backgroundHeight = 0, fillWidth = 0, fillHeight = 0;
    addNatural(style->mBackgroundStart, backgroundWidth, backgroundHeight);
    addNatural(style->mBackground, backgroundWidth, backgroundHeight);
    addNatural(style->mBackgroundEnd, backgroundWidth, backgroundHeight);
    addNatural(style->mFillStart, fillWidth, fillHeight);
    addNatural(style->mFill, fillWidth, fillHeight);
    addNatural(style->mFillEnd, fillWidth, fillHeight);
    return {std::max({style->mHintWidth, backgroundWidth, fillWidth}),
            std::max({style->mHintHeight, backgroundHeight, fillHeight})};
}

void ProgressBar::startTween(float* value, float from, float to, Kiv::Composite::Easing easing, float seconds)
{
    auto* tween = Kiv::Composite::FloatTweenAction::create(easing, seconds);
    if (!tween) {
        // No free action: the value arrives at once.
        *value = to;
        return;
    }
    // The tween writes through this pointer while it runs, so value must be a field that lives as
    // long as the bar.
    tween->setVariableFromTo(value, from, to);
    mTweenHost.runAction(tween);
}

void ProgressBar::setProgress(bool animate, float value)
{
    value = unit(value);
    const ProgressBarStyle* style = currentStateStyle();
    // Stopping comes before the new value is stored, or an older tween would overwrite it. A gain
    // tween stops as well and leaves the gain where it had got to.
    mTweenHost.stopAllActions();
    if (animate && style && style->mpEasing && style->mAnimationDuration > 0.0f &&
        std::fabs(value - mProgress) > kAnimationThreshold) {
        // Starts from the value on show, so a change in mid-animation goes on from there without a
        // jump.
        startTween(&mProgress, mProgress, value, style->mpEasing, style->mAnimationDuration);
        return;
    }
    mProgress = value;
}

void ProgressBar::setGain(bool animate, float value)
{
    if (!animate) {
        mGain = value;
        return;
    }
    mTweenHost.stopAllActions();
    // The progress tween was just stopped, so mProgress no longer moves and the room left is
    // final. With progress 0.7, a gain of 0.5 is cut to 0.3. unit keeps the upper bound at 0 or
    // more, as std::clamp needs.
    const float target = std::clamp(unit(value), 0.0f, 1.0f - unit(mProgress));
    const ProgressBarStyle* style = currentStateStyle();
    mGain = 0.0f;
    startTween(&mGain, 0.0f, target, style ? style->mpEasing : nullptr, style ? style->mAnimationDuration : 1.0f);
}

void ProgressBar::setOrientation(uint32_t orientation)
{
    // An unchanged orientation returns early and causes no new layout.
    if (orientation == mOrientation)
        return;
    mOrientation = orientation;
    setLayoutFlags(isVertical() ? 0x1870 : 0x1807);
    invalidateLayout(false);
}

void ProgressBar::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                                    const Kiv::Composite::RenderView& view)
{
    // The bar is a Control and a Drawable at once, so it passes itself for both.
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

void ProgressBar::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    const ProgressBarStyle* style = currentStateStyle();
    if (!style || !style->mBackground.hasContent() || !style->mFill.hasContent())
        return;
    const float width = mWidth;
    const float height = mHeight;
    // Besides empty sizes this stops NaN and infinity, which would otherwise reach the vertices
    // through the divisions below.
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height))
        return;
    const Kiv::Composite::WorldTransform& world = getWorldTransform();
    const float alpha = unit(world.mAlpha) * (float(getAlpha()) / 255.0f);
    // The factor 255.999 spreads 0..1 over the 256 byte values: 1 gives 255 and 0.5 gives 127.
    const uint32_t alphaByte = std::min(uint32_t(std::floor(alpha * 255.999f)), 255u);
    // White at the bar's alpha, premultiplied as the composite pass blends.
    const Painter paint{writer, world.mTopLeft.x, world.mTopLeft.y, world.mScale.x, world.mScale.y,
                        Kiv::Composite::premultipliedRgba(0x00ffffffu | alphaByte << 24)};
    const bool vertical = isVertical();

    // Background: the caps keep their aspect at the bar's thickness, the
    // middle fills the rest.
    if (!vertical) {
        const float start = capLength(style->mBackgroundStart, height, false);
        const float end = capLength(style->mBackgroundEnd, height, false);
        paint.draw(style->mBackgroundStart, {0.0f, 0.0f, start, height}, paint.mColor);
        // For a 200 x 20 bar with caps of 10 x 20, the middle starts at 10 and is 180 wide. Caps
        // longer than the bar leave 0, which draw skips.
        paint.draw(style->mBackground, {start, 0.0f, std::max(width - start - end, 0.0f), height}, paint.mColor);
        paint.draw(style->mBackgroundEnd, {width - end, 0.0f, end, height}, paint.mColor);
    } else {
        const float start = capLength(style->mBackgroundStart, width, true);
        const float end = capLength(style->mBackgroundEnd, width, true);
        // In a vertical bar the start cap sits at the bottom and the end cap at the top.
        paint.draw(style->mBackgroundStart, {0.0f, height - start, width, start}, paint.mColor);
        paint.draw(style->mBackground, {0.0f, end, width, std::max(height - start - end, 0.0f)}, paint.mColor);
        paint.draw(style->mBackgroundEnd, {0.0f, 0.0f, width, end}, paint.mColor);
    }

    // The fill area: the bar less the inset.
    const uint32_t pad = style->mPadding;
    const float left = float(std::max(pad, style->mPaddingLeft));
    const float top = float(std::max(pad, style->mPaddingTop));
    const float right = float(std::max(pad, style->mPaddingRight));
    const float bottom = float(std::max(pad, style->mPaddingBottom));
    const Rect area{left, top, std::max(width - left - right, 0.0f), std::max(height - top - bottom, 0.0f)};
    const float length = vertical ? area.mHeight : area.mWidth;
    const float thickness = vertical ? area.mWidth : area.mHeight;
    // Insets that use up the bar leave the background alone; this also protects the divisions by
    // length below.
    if (!(length > 0.0f) || !(thickness > 0.0f))
        return;

    // Orientation 0 grows from the left edge, 1 from the right, 2 from the
    // bottom and 3 from the top; in 1 and 3 the two caps change places.
    const bool fromFar = mOrientation == RIGHT_TO_LEFT || (vertical && mOrientation != BOTTOM_TO_TOP);
    // The swap keeps the start cap at the left or bottom and the end cap at the right or top
    // whatever the direction, in line with the background's caps.
    const bool swapped = mOrientation == RIGHT_TO_LEFT || mOrientation == BOTTOM_TO_TOP;
    const ImageAsset& originCap = swapped ? style->mFillEnd : style->mFillStart;
    const ImageAsset& tipCap = swapped ? style->mFillStart : style->mFillEnd;
    // From here positions along the bar are shares of length. With length 200 and two caps of 10,
    // q and w are 0.05 and m is 0.9. Caps longer than the area make m zero or negative, and the
    // middle is then left out.
    const float q = capLength(originCap, thickness, vertical) / length;
    const float w = capLength(tipCap, thickness, vertical) / length;
    const float m = 1.0f - (q + w);
    const float startBuffer = finiteOr0(style->mStartBuffer);
    const float endBuffer = finiteOr0(style->mEndBuffer);
    // The buffers narrow the range the value moves over. With both at 1 and q = w = 0.05, b is
    // 0.05 and span 0.9, so progress 0 already shows the whole origin cap and progress 1 ends
    // where the tip cap would begin.
    const float b = startBuffer * q;
    const float span = 1.0f - (b + w * endBuffer);
    const float gain = finiteOr0(mGain);
    const float a = b + span * (finiteOr0(mProgress) + gain);
    // Splits the covered share a among the three segments. With a = 0.5, q = w = 0.05 and m = 0.9
    // the origin cap is full, the middle half shown and the tip absent. The tests on q, m and w
    // avoid dividing by zero.
    const float originFraction = q > 0.0f ? unit(a / q) : 0.0f;
    const float middleFraction = m > 0.0f ? unit((a - q) / m) : 0.0f;
    const float tipFraction = w > 0.0f ? unit((a - q - m) / w) : 0.0f;

    // Walks from the origin edge: the next segment of the given length.
    float walked = 0.0f;
    // Each call advances walked, so the calls must go origin cap, middle, tip. From the far edge
    // the position is mirrored: length 200, walked 10 and a segment of 90 cover 100 to 190.
    const auto segment = [&](float segmentLength) {
        Rect rect{};
        if (!vertical)
            rect = {fromFar ? area.mX + length - walked - segmentLength : area.mX + walked, area.mY, segmentLength,
                    thickness};
        else
            rect = {area.mX, fromFar ? area.mY + length - walked - segmentLength : area.mY + walked, thickness,
                    segmentLength};
        walked += segmentLength;
        return rect;
    };
    // A cap shown shortened keeps the side of its picture toward the origin
    // edge; the rest is cut away in texture space, so nothing is squeezed.
    const auto drawCap = [&](const ImageAsset& asset, float fraction, float segmentLength) {
        const Rect rect = segment(segmentLength);
        const float cut = 1.0f - fraction;
        if (!vertical)
            paint.draw(asset, rect, paint.mColor, fromFar ? cut : 0.0f, 0.0f, fromFar ? 0.0f : cut, 0.0f);
        else
            paint.draw(asset, rect, paint.mColor, 0.0f, fromFar ? cut : 0.0f, 0.0f, fromFar ? 0.0f : cut);
    };
    if (originFraction > 0.0f)
        drawCap(originCap, originFraction, q * length * originFraction);
    // The middle gets a shorter rectangle and no crop, unlike the caps.
    if (middleFraction > 0.0f)
        paint.draw(style->mFill, segment(m * length * middleFraction), paint.mColor);
    if (tipFraction > 0.0f)
        drawCap(tipCap, tipFraction, w * length * tipFraction);

    // The added fill ends where the fill ends and covers its last stretch.
    if (style->mFillAdded.hasContent()) {
        const float insets = vertical ? top + bottom : left + right;
        // Never longer than the fill it covers (a gain past 1 would reach
        // out of the bar).
        const float added = std::min(std::max((b + span * gain) * length - insets, 0.0f), walked);
        if (added > 0.0f) {
            // Stepping back lets segment place the piece so that it ends exactly at the fill's
            // end: walked 120 and added 30 cover 90 to 120.
            walked -= added;
            paint.draw(style->mFillAdded, segment(added), 0xffffffffu);
        }
    }
}

// Needs room in out for up to kMaxDrawableTextures entries. Two segments on the same texture yield
// two entries, as duplicates are not merged.
uint32_t ProgressBar::getTextures(Kiv::Rasterizer::Texture** out)
{
    const ProgressBarStyle* style = currentStateStyle();
    if (!style || !out)
        return 0;
    const ImageAsset* segments[] = {&style->mBackgroundStart, &style->mBackground, &style->mBackgroundEnd,
                                 &style->mFillStart,       &style->mFill,       &style->mFillEnd,
                                 &style->mFillAdded};
    uint32_t count = 0;
    for (const ImageAsset* segment : segments) {
        if (!segment->hasContent() || count == Kiv::Composite::kMaxDrawableTextures)
            continue;
        // A null texture takes no slot, so the entries stay contiguous.
        if (Kiv::Rasterizer::Texture* texture = segment->texture())
            out[count++] = texture;
    }
    return count;
}

} // namespace Kiv::UI
