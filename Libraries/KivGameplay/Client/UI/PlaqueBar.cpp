/*
 * Keeps a value, a maximum and a lagging trail per slot, and draws them as bars laid end to end or
 * over one another, depending on the style's kind. Setters store values and refresh the total that
 * scales the stacked bar; onUpdate first takes in newly loaded images and then drains the trails,
 * and emitVertices draws from that state. Slots come into use strictly in order, and values may be
 * set before a slot's images arrive. Hit and flash share one action slot, so starting either stops
 * the other.
 */
#include "KivGameplay/Client/UI/PlaqueBar.h"

#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivGameplay/Client/ClientGameplay.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

namespace {

// A trail this close to its value counts as caught up.
constexpr float kTrailEpsilon = 1.1920929e-7f;
constexpr float kPi = 3.14159265358979f;

// Alpha is capped before the shift, since a larger number would lose its upper bits and come out
// fainter.
uint32_t withAlpha(uint32_t rgb, uint32_t alpha) { return (rgb & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

ImagePoint lerp(ImagePoint a, ImagePoint b, float t) { return {lerp(a.mX, b.mX, t), lerp(a.mY, b.mY, t)}; }

} // namespace

PlaqueBar::Styles& PlaqueBar::styles()
{
    static Styles sStyles;
    return sStyles;
}

PlaqueBar::PlaqueBar() = default;

void PlaqueBar::refreshState()
{
    const PlaqueBarStyle* style = barStyle();
    mbSlotsLoaded = false;
    if (!style)
        return;
    uint32_t count = 0;
    // Counting stops at the first slot with a fill image not loaded, so the slots in use are
    // always an unbroken run from 0, even if a later slot is ready.
    while (count < kPlaqueBarSlots && slotImagesLoaded(style->mSlots[count]))
        ++count;
    mSlotCount = count;
    mFlags = style->mTrail.isLoaded() ? uint8_t(mFlags | kFlagTrailImage) : uint8_t(mFlags & ~kFlagTrailImage);
    recomputeTotal();
    recomputePreferredSize();
}

bool PlaqueBar::slotImagesLoaded(const PlaqueBarSlotStyle& slotStyle)
{
    return std::all_of(std::begin(slotStyle.mFill), std::end(slotStyle.mFill),
                       [](const StyleImage& image) { return image.isLoaded(); });
}

bool PlaqueBar::slotAwaitsImages(uint32_t slot) const
{
    const PlaqueBarStyle* style = barStyle();
    if (!style || slot >= kPlaqueBarSlots || slot < mSlotCount)
        return false;
    // Every slot up to this one asked for its nine fill images: the slot
    // comes into use once they have arrived.
    for (uint32_t i = mSlotCount; i <= slot; ++i) {
        for (const StyleImage& image : style->mSlots[i].mFill) {
            // A slot without a path for every fill image will never come into use, and it also
            // blocks the slots behind it.
            if (image.mAtlasPath.empty())
                return false;
        }
    }
    return true;
}

// Values are accepted for slots still loading, so a caller need not repeat them once the images
// arrive.
bool PlaqueBar::acceptsSlot(uint32_t slot) const { return slot < mSlotCount || slotAwaitsImages(slot); }

void PlaqueBar::takeArrivedImages()
{
    const PlaqueBarStyle* style = barStyle();
    if (!style)
        return;
    // The trail picture can arrive on its own, so its flag is renewed before the early return for
    // slots.
    const uint8_t trailFlag = style->mTrail.isLoaded() ? uint8_t(kFlagTrailImage) : uint8_t(0);
    mFlags = uint8_t((mFlags & ~kFlagTrailImage) | trailFlag);
    if (!slotAwaitsImages(mSlotCount))
        return;
    const uint32_t before = mSlotCount;
    // Several slots may become ready in one update, but a slot still loading holds back those
    // after it.
    while (mSlotCount < kPlaqueBarSlots && slotAwaitsImages(mSlotCount) &&
           slotImagesLoaded(style->mSlots[mSlotCount]))
        ++mSlotCount;
    if (mSlotCount == before)
        return;
    // The values kept while the images were on their way now count.
    mbSlotsLoaded = false;
    recomputeTotal();
    recomputePreferredSize();
    invalidateLayout(false);
}

void PlaqueBar::recomputeTotal()
{
    const PlaqueBarStyle* style = barStyle();
    const bool separate = style && style->mKind == 0;
    float total = 0.0f;
    for (uint32_t i = 0; i < mSlotCount; ++i) {
        // A maximum may be lowered below the current value, so the larger of the two counts.
        // Maxima 100 and 50 with smaller values give a total of 100 for kind 0, where slots
        // overlap, and 150 for the other kinds, where they add up.
        const float slotTotal = std::max(mSlots[i].mMaximum, mSlots[i].mValue);
        total = separate ? std::max(total, slotTotal) : total + slotTotal;
    }
    mTotal = total;
}

void PlaqueBar::recomputePreferredSize()
{
    const PlaqueBarStyle* style = barStyle();
    // The style's function turns the scaled total into a size, so the total must be up to date
    // before this runs; without a function the bar asks for one pixel each way.
    if (style && style->mpSizeFunction)
        mPreferredSize = style->mpSizeFunction(style->mpSizeContext, mScale * mTotal);
    else
        mPreferredSize = {1.0f, 1.0f};
}

void PlaqueBar::setMaximum(uint32_t slot, float value)
{
    if (!acceptsSlot(slot) || mSlots[slot].mMaximum == value)
        return;
    Slot& entry = mSlots[slot];
    entry.mMaximum = value;
    // Raising the maximum lifts the trail with it, and onUpdate then drains the trail back to the
    // value. Lowering the maximum leaves value and trail as they are.
    if (value > entry.mTrail)
        entry.mTrail = value;
    recomputeTotal();
    recomputePreferredSize();
    invalidateLayout(false);
}

void PlaqueBar::setValue(uint32_t slot, float value, bool animated)
{
    const PlaqueBarStyle* style = barStyle();
    if (!style || !acceptsSlot(slot) || mSlots[slot].mValue == value)
        return;
    Slot& entry = mSlots[slot];
    // This compares with the old value, so it has to run before the assignment below. Each further
    // loss restarts the delay.
    if (value < entry.mValue)
        mTrailDelayTimer = style->mTrailDelay;
    // The maximum must be set first: while it is 0, every value is clamped to 0.
    entry.mValue = std::clamp(value, 0.0f, std::max(entry.mMaximum, 0.0f));
    const float drop = entry.mTrail - entry.mValue;
    // Only a drop strictly between the two limits leaves a trail. With maximum 100 and limits 0.05
    // and 0.9, a drop of 20 trails, while drops of 3 or 95 move the trail at once. The drop is
    // measured from the trail, so small losses add up while an earlier trail is still draining.
    const bool leavesTrail = animated && drop > style->mTrailMinimum * entry.mMaximum &&
                             drop < style->mTrailMaximum * entry.mMaximum;
    if (!leavesTrail)
        entry.mTrail = entry.mValue;
    recomputeTotal();
}

void PlaqueBar::setIndicatorPosition(uint32_t slot, float fraction)
{
    // Unlike values, indicator settings are taken only for slots already in use.
    if (slot < mSlotCount)
        mSlots[slot].mIndicatorPosition = std::clamp(fraction, 0.0f, 1.0f);
}

void PlaqueBar::setIndicatorShown(bool shown, uint32_t slot)
{
    if (slot < mSlotCount)
        mSlots[slot].mbIndicatorShown = shown ? 1 : 0;
}

void PlaqueBar::addMarker(float value) { mMarkers.add(value); }

void PlaqueBar::setRect(Kiv::Math::Vector2 position, Kiv::Math::Vector2 size)
{
    mRectPosition = position;
    mRectSize = size;
    // From here on emitVertices uses this rectangle in place of the layout's position and size.
    mFlags = uint8_t(mFlags | kFlagExplicitRect);
}

void PlaqueBar::startTimer(float* timer, float seconds)
{
    // The bar's only actions are its two timers: a new one replaces the
    // running one, so a flash is never queued behind a hit.
    stopAllActions();
    Kiv::Composite::FloatTweenAction* tween = Kiv::Composite::FloatTweenAction::create(nullptr, seconds);
    *timer = 1.0f;
    if (!tween)
        return;
    // Both timers run down from 1 to 0, so a timer's value is the share of the effect still to
    // come, and 0 means idle.
    tween->setVariableFromTo(timer, 1.0f, 0.0f);
    runAction(tween);
}

void PlaqueBar::hit(float strength)
{
    // A running flash outranks any hit.
    if (mFlashTimer > 0.0f)
        return;
    // Early in a hit, a clearly weaker one is ignored: with strength 1.0 running, 0.7 is dropped
    // but 0.9 restarts the effect. Once the timer is at 0.6 or below, any strength does.
    if (mHitTimer > 0.6f && strength < mHitStrength - 0.2f)
        return;
    mHitStrength = strength;
    startTimer(&mHitTimer, kHitBaseSeconds + kHitSecondsPerStrength * strength);
}

void PlaqueBar::flash()
{
    startTimer(&mFlashTimer, kFlashSeconds);
    // Starting the flash stopped the hit's tween, which would otherwise leave the hit timer frozen
    // part-way and the bar drawn displaced.
    mHitTimer = 0.0f;
}

bool PlaqueBar::usedSlotsLoaded() const
{
    const PlaqueBarStyle* style = barStyle();
    if (!style)
        return false;
    // A positive result is remembered until refreshState or newly arrived slots clear it, which
    // spares the image checks on every update and draw.
    if (mbSlotsLoaded)
        return true;
    for (uint32_t i = 0; i < mSlotCount; ++i) {
        for (const StyleImage& image : style->mSlots[i].mFill) {
            if (!image.isLoaded())
                return false;
        }
    }
    mbSlotsLoaded = true;
    return true;
}

void PlaqueBar::onUpdate(float dt)
{
    Control::onUpdate(dt);
    takeArrivedImages();
    const PlaqueBarStyle* style = barStyle();
    if (!style || !usedSlotsLoaded())
        return;
    // Trails run on the frame delta, not on the dt passed in.
    const float delta = Kiv::Gameplay::getFrameDelta();
    bool anyTrail = false;
    for (uint32_t i = 0; i < mSlotCount; ++i) {
        Slot& entry = mSlots[i];
        if (entry.mTrail - entry.mValue <= kTrailEpsilon)
            continue;
        anyTrail = true;
        mTrailDelayTimer -= delta;
        mTrailWaitTimer -= delta;
        // Either timer may release the trail. Each loss restarts the delay but not the wait, so a
        // steady run of losses cannot hold the trail back for good. The drain is a share of the
        // maximum: with maximum 200, rate 0.5 and delta 0.02 it falls by 2, stopping at the value.
        if (mTrailDelayTimer <= 0.0f || mTrailWaitTimer <= 0.0f)
            entry.mTrail = std::max(entry.mTrail - entry.mMaximum * style->mTrailDrainRate * delta, entry.mValue);
    }
    // Both timers are rearmed only when no slot trails, so the next trail starts with its full
    // hold.
    if (!anyTrail) {
        mTrailDelayTimer = style->mTrailDelay;
        mTrailWaitTimer = style->mTrailWait;
    }
}

Kiv::Composite::LayoutSize PlaqueBar::sizeHint() const
{
    // Negative sizes are raised to 0 first, because converting a negative float to unsigned is
    // undefined.
    return {uint32_t(std::max(std::round(mPreferredSize.x), 0.0f)),
            uint32_t(std::max(std::round(mPreferredSize.y), 0.0f))};
}

void PlaqueBar::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                                  const Kiv::Composite::RenderView& view)
{
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

uint32_t PlaqueBar::getTextures(Kiv::Rasterizer::Texture** out)
{
    const PlaqueBarStyle* style = barStyle();
    if (!style || !out)
        return 0;
    // The variant is wrapped to the number of fill images, here and in both draw methods, so the
    // index stays in range.
    Kiv::Rasterizer::Texture* texture = style->mSlots[0].mFill[mFillVariant % kPlaqueBarFillVariants].texture();
    if (!texture)
        return 0;
    out[0] = texture;
    return 1;
}

void PlaqueBar::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    const PlaqueBarStyle* style = barStyle();
    if (!style || !usedSlotsLoaded())
        return;
    const Kiv::Composite::WorldTransform& world = getWorldTransform();
    float x, y, width, height;
    if (mFlags & kFlagExplicitRect) {
        // An explicit rectangle is taken in final pixels: only its position is rounded, and the
        // world scale is not applied to its size.
        x = std::round(mRectPosition.x);
        y = std::round(mRectPosition.y);
        width = mRectSize.x;
        height = mRectSize.y;
    } else {
        x = world.mTopLeft.x;
        y = world.mTopLeft.y;
        width = mWidth * world.mScale.x;
        height = mHeight * world.mScale.y;
    }
    // The bar swings vertically through four sine periods while the timer falls, with a reach that
    // shrinks from 7 pixels to 0. At timer 0.5625 the sine is 1 and the reach about 5.66, times
    // strength and shake scale. Both ends give 0, so the bar neither jumps at the start nor at the
    // end.
    if (mHitTimer > 0.0f) {
        const float rest = 1.0f - mHitTimer;
        y += (7.0f - 7.0f * rest * rest) * mHitStrength * Kiv::Gameplay::getCameraShakeScale() *
             std::sin(8.0f * kPi * mHitTimer);
    }
    const float worldAlpha = std::clamp(world.mAlpha, 0.0f, 1.0f);
    const PlaqueBarSlotStyle& first = style->mSlots[0];
    first.mBackground.draw(writer, x, y, width, height, 0xFFFFFFFFu);

    // All four insets use the vertical scale, so the frame keeps an even thickness when the two
    // scales differ.
    const float insetScale = world.mScale.y;
    const float left = std::round(float(style->mInsets[0]) * insetScale);
    const float top = std::round(float(style->mInsets[1]) * insetScale);
    const float right = std::round(float(style->mInsets[2]) * insetScale);
    const float bottom = std::round(float(style->mInsets[3]) * insetScale);
    const float innerX = x + left;
    const float innerY = y + top;
    const float innerWidth = width - left - right;
    const float innerHeight = height - top - bottom;
    const float ownTickWidth = style->mTickWidth > 0.0f ? style->mTickWidth : float(style->mTick.pixelWidth());
    const float tickWidth = std::round(world.mScale.x * ownTickWidth);

    // Any other kind draws just the background and the effects.
    if (style->mKind == 1)
        drawStacked(writer, *style, x, y, width, height, innerX, innerY, innerWidth, innerHeight, tickWidth, worldAlpha);
    else if (style->mKind == 0)
        drawSeparate(writer, *style, y, height, innerX, innerY, innerWidth, innerHeight, tickWidth, worldAlpha);

    if (mFlashTimer > 0.0f) {
        // A flash spreads outwards as it fades: at timer 1 it fits the bar at alpha 229, at 0.5 it
        // reaches 5 pixels beyond at alpha 114.
        const float grow = 10.0f - 10.0f * mFlashTimer;
        first.mFlash.draw(writer, x - grow, y - grow, width + 2.0f * grow, height + 2.0f * grow,
                          packRgba(255, 32, 0, uint32_t(mFlashTimer * 229.5f)));
    } else if (mHitTimer > 0.0f) {
        // A hit works the other way round, starting 5 pixels outside and closing in on the bar as
        // it fades.
        const float grow = 5.0f * mHitTimer;
        first.mFlash.draw(writer, x - grow, y - grow, width + 2.0f * grow, height + 2.0f * grow,
                          packRgba(255, 255, 255, uint32_t(mHitTimer * 229.5f * mHitStrength)));
    }
}

void PlaqueBar::drawStacked(Kiv::Composite::VertexWriter& writer, const PlaqueBarStyle& style, float x, float y,
                            float width, float height, float innerX, float innerY, float innerWidth,
                            float innerHeight, float tickWidth, float worldAlpha)
{
    (void)width;
    // At least 1, so an empty bar does not divide by zero.
    const float total = std::max(mTotal, 1.0f);
    const uint32_t alpha = uint32_t(std::floor(worldAlpha * 255.999f));
    const uint32_t fillColour = withAlpha(0xFFFFFFu, alpha);
    const uint32_t variant = mFillVariant % kPlaqueBarFillVariants;
    float cursor = innerX;
    float values = 0.0f;
    float trails = 0.0f;
    for (uint32_t i = 0; i < mSlotCount; ++i) {
        const Slot& entry = mSlots[i];
        const PlaqueBarSlotStyle& slotStyle = style.mSlots[i];
        values += entry.mValue;
        trails += entry.mTrail;
        // With total 150 and inner width 300, values 80 and 25 become 160 and 50 pixels. Each
        // segment is rounded before the cursor moves, so neighbours meet on whole pixels without
        // gaps.
        const float segment = std::round(std::max(entry.mValue * innerWidth / total, 0.0f));
        if (segment > 0.0f) {
            slotStyle.mFill[variant].draw(writer, cursor, innerY, segment, innerHeight, fillColour);
            const float edge = float(slotStyle.mEdgeWidth);
            slotStyle.mEdge.draw(writer, cursor - edge, y, edge, height, slotStyle.mEdgeColour);
            cursor += segment;
        }
        if (entry.mbIndicatorShown && slotStyle.mIndicator.isLoaded()) {
            const float indicatorX = x + (innerWidth - slotStyle.mIndicatorWidth) * entry.mIndicatorPosition;
            slotStyle.mIndicator.draw(writer, indicatorX, innerY, slotStyle.mIndicatorWidth, innerHeight, fillColour);
        }
    }
    if (style.mTrail.isLoaded()) {
        // All slots share one trail behind the last fill: trails of 120 against values of 105 add
        // 30 pixels in the same bar.
        const float trail = std::round(std::max((trails - values) * innerWidth / total, 0.0f));
        if (trail > 0.0f)
            style.mTrail.draw(writer, cursor, innerY, trail, innerHeight, withAlpha(style.mTrailColour, alpha));
    }
    if (!style.mTick.isLoaded() || (style.mTickSpacing <= 0.0f && mMarkers.empty()))
        return;
    const uint32_t tickColour = withAlpha(style.mTickColour, uint32_t(worldAlpha * 255.999f * style.mTickAlpha));
    const float step = style.mTickSpacing * innerWidth / total;
    // Ticks are left out when they would crowd, that is when the step is no more than two tick
    // widths. Spacing 10 at total 150 and width 300 gives a step of 20 pixels, and ticks stop just
    // short of the end of the fills.
    if (style.mTickSpacing > 0.0f && step > 2.0f * tickWidth) {
        for (float centre = innerX + step; centre < cursor - 1.0f; centre += step)
            style.mTick.draw(writer, centre - tickWidth * 0.5f, innerY, tickWidth, innerHeight, tickColour);
    }
    // Markers are in the same units as the values and are drawn whether or not that point is
    // filled.
    for (float marker : mMarkers)
        style.mTick.draw(writer, innerX + marker * innerWidth / total, innerY, tickWidth, innerHeight, tickColour);
}

void PlaqueBar::drawSeparate(Kiv::Composite::VertexWriter& writer, const PlaqueBarStyle& style, float y,
                             float height, float innerX, float innerY, float innerWidth, float innerHeight,
                             float tickWidth, float worldAlpha)
{
    const bool reversed = style.mReversed != 0;
    const uint32_t alpha = uint32_t(std::floor(worldAlpha * 255.999f));
    const uint32_t fillColour = withAlpha(0xFFFFFFu, alpha);
    const uint32_t tickColour = withAlpha(style.mTickColour, uint32_t(worldAlpha * 255.999f * style.mTickAlpha));
    const uint32_t variant = mFillVariant % kPlaqueBarFillVariants;
    for (uint32_t i = 0; i < mSlotCount; ++i) {
        const Slot& entry = mSlots[i];
        const PlaqueBarSlotStyle& slotStyle = style.mSlots[i];
        // Each slot is scaled by its own maximum and covers the same inner area, so later slots
        // are drawn over earlier ones. The floor of 1 prevents a division by zero.
        const float most = std::max({entry.mValue, entry.mMaximum, 1.0f});
        const float fraction = std::clamp(entry.mValue / most, 0.0f, 1.0f);
        if (std::round(std::max(fraction * innerWidth, 0.0f)) > 0.0f) {
            // A quarter-full bar spans 0 to 0.25, or 0.75 to 1 when reversed.
            const float from = reversed ? 1.0f - fraction : 0.0f;
            const float to = reversed ? 1.0f : fraction;
            const float x0 = innerX + from * innerWidth;
            const float x1 = innerX + to * innerWidth;
            // Picture coordinates are interpolated at the same two fractions as the edges, so a
            // growing fill uncovers more of the picture instead of stretching it.
            slotStyle.mFill[variant].drawCorners(
                writer, x0, innerY, x1 - x0, innerHeight, fillColour, lerp(style.mFillUv[0], style.mFillUv[1], from),
                lerp(style.mFillUv[0], style.mFillUv[1], to), lerp(style.mFillOffset[0], style.mFillOffset[1], from),
                lerp(style.mFillOffset[0], style.mFillOffset[1], to));
            const float edge = float(slotStyle.mEdgeWidth);
            slotStyle.mEdge.draw(writer, innerX - edge, y, edge, height, slotStyle.mEdgeColour);
            const float step = style.mTickSpacing * innerWidth / most;
            if (style.mTickSpacing > 0.0f && step > 2.0f * tickWidth) {
                for (float centre = x0 + step; centre < x1 - 1.0f; centre += step)
                    style.mTick.draw(writer, centre - tickWidth * 0.5f, innerY, tickWidth, innerHeight, tickColour);
            }
        }
        if (style.mTrail.isLoaded()) {
            float from = std::clamp(entry.mValue / most, 0.0f, 1.0f);
            float to = std::clamp(entry.mTrail / most, 0.0f, 1.0f);
            if (reversed) {
                // The new start needs the old end, so it is worked out before the end is
                // overwritten. Value 0.5 and trail 0.8 become 0.2 to 0.5, which touches the
                // reversed fill from 0.5 to 1.
                const float mirroredFrom = 1.0f - to;
                to = 1.0f - from;
                from = mirroredFrom;
            }
            if (to > from)
                style.mTrail.draw(writer, innerX + from * innerWidth, innerY, (to - from) * innerWidth, innerHeight,
                                  withAlpha(style.mTrailColour, alpha));
        }
    }
}

} // namespace Kiv::UI
