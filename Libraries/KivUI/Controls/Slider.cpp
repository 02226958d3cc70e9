#include "KivUI/Controls/Slider.h"

#include "KivBase/Math/Rounding.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/ListenerBinding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv::UI {

namespace {

using Kiv::Composite::LayoutSize;

// 0..1; NaN counts as 0.
float unit(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

struct Padding {
    float mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
};

Padding paddingOf(const SliderStyle* style)
{
    if (!style)
        return {};
    const uint32_t pad = style->mPadding;
    return {float(std::max(pad, style->mPaddingLeft)), float(std::max(pad, style->mPaddingTop)),
            float(std::max(pad, style->mPaddingRight)), float(std::max(pad, style->mPaddingBottom))};
}

// The integer part, held to the 32-bit range (NaN gives 0).
int32_t saturatedInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// The entry of a comma-separated list; false past the end.
bool entryOf(const Kiv::Base::WString& list, int32_t index, Kiv::Base::WString& out)
{
    if (index < 0)
        return false;
    uint32_t start = 0;
    for (int32_t i = 0;; ++i) {
        int32_t comma = -1;
        const bool more = list.findChar(start, Kiv::Base::WUnit(','), comma) && comma >= 0;
        const uint32_t end = more ? uint32_t(comma) : list.length();
        if (i == index) {
            out = list.substring(start, end - start);
            return true;
        }
        if (!more)
            return false;
        start = end + 1;
    }
}

} // namespace

Slider::Styles& Slider::styles()
{
    static Styles sStyles;
    return sStyles;
}

Slider::Slider(uint32_t orientation, float minimum, float maximum, float step)
    : mOrientation(orientation), mMinimum(minimum), mMaximum(maximum), mStep(step)
{
    namespace C = Kiv::Composite;
    setLayoutFlags(isVertical() ? 0x1870 : 0x1807);
    mState = uint8_t((mState & ~kStateMask) | (orientation & kStateMask));
    setFlag(C::kNodeHittable, true);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Slider::onPress>(*this, Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Slider::onPress>(*this, Kiv::UI::EVENT_TOUCH_TRIGGERED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Slider::onRelease>(*this, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Slider::onRelease>(*this, Kiv::UI::EVENT_TOUCH_RELEASED, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Slider::onHold>(*this, Kiv::UI::EVENT_MOUSE_LEFT_DOWN, this);
    bindListener<&Kiv::UI::EVENT_MOUSE, &Slider::onHold>(*this, Kiv::UI::EVENT_TOUCH_DOWN, this);
    bindListener<&Kiv::UI::EVENT_FOCUS, &Slider::onFocusKill>(*this, Kiv::UI::EVENT_FOCUS_KILL, this);
    addChild(&mNumberLabel, true);
    mNumberLabel.setFlag(C::kNodeActive, false);
}

Slider::~Slider() { mNumberLabel.removeFromParent(false); }

const SliderStyle* Slider::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    // Orientations past vertical read the vertical record.
    return &Styles::of(mpStyle)->mData.mStates[std::min<uint32_t>(state & kStateMask, 1u)];
}

void Slider::refreshState()
{
    const SliderStyle* style = currentStateStyle();
    if (!style)
        return;
    if (style->mMinWidth != 0)
        mMinWidth = style->mMinWidth;
    if (style->mMinHeight != 0)
        mMinHeight = style->mMinHeight;
    if (!style->mNumberStyle.empty()) {
        mNumberLabel.setFlag(Kiv::Composite::kNodeActive, true);
        mNumberLabel.setStyleId(Kiv::Base::hashFnv1a(style->mNumberStyle.c_str()));
    } else {
        mNumberLabel.setFlag(Kiv::Composite::kNodeActive, false);
    }
    if (style->mStep > 0.0f)
        mStep = style->mStep;
    snapFraction();
    updateNumberLabel();
}

LayoutSize Slider::sizeHint() const
{
    const SliderStyle* style = currentStateStyle();
    if (!style || !style->mTrack.hasContent())
        return Control::sizeHint();
    return {std::max(style->mTrack.naturalWidth(), style->mHintWidth),
            std::max(style->mTrack.naturalHeight(), style->mHintHeight)};
}

void Slider::onSizeChanged(float width, float height)
{
    Control::onSizeChanged(width, height);
    snapFraction();
    updateNumberLabel();
}

void Slider::setOrientation(uint32_t orientation)
{
    if (orientation != mOrientation) {
        setLayoutFlags(orientation != HORIZONTAL ? 0x1870 : 0x1807);
        mOrientation = orientation;
        setState(uint8_t(orientation & kStateMask), 0);
    }
    mOrientation = orientation;
    updateNumberLabel();
}

void Slider::setMinimum(float value)
{
    if (std::isnan(value))
        return;
    mMinimum = value;
    mMaximum = std::max(mMaximum, value);
}

void Slider::setMaximum(float value)
{
    if (std::isnan(value))
        return;
    mMaximum = value;
    mMinimum = std::min(mMinimum, value);
}

void Slider::setStep(float value)
{
    const float range = mMaximum - mMinimum;
    if (std::isnan(value) || !(range > 0.0f)) {
        mStep = 0.0f;
        return;
    }
    mStep = std::max(0.0f, std::min(value, range));
}

float Slider::value() const
{
    const float range = mMaximum - mMinimum;
    if (!(range > 0.0f))
        return mMaximum;
    return mMinimum + mFraction * range;
}

void Slider::setValue(float value)
{
    if (!std::isnan(value)) {
        const float range = mMaximum - mMinimum;
        if (range > 0.0f) {
            float held = std::clamp(value, mMinimum, mMaximum);
            if (mStep > 0.0f)
                held = Kiv::Math::roundHalfAway(held / mStep) * mStep;
            mFraction = unit((held - mMinimum) / range);
        } else {
            mFraction = 0.0f;
        }
    }
    updateNumberLabel();
    sendSliderEvent(Kiv::UI::EVENT_SLIDER_CHANGED, nullptr);
}

void Slider::setFraction(float value)
{
    mFraction = unit(value);
    updateNumberLabel();
    sendSliderEvent(Kiv::UI::EVENT_SLIDER_CHANGED, nullptr);
}

void Slider::setShowNumber(bool on) { mNumberLabel.setFlag(Kiv::Composite::kNodeActive, on); }

void Slider::snapFraction()
{
    const float range = mMaximum - mMinimum;
    // An empty range has nothing to snap to (and would divide 0 by 0).
    if (!(mStep > 0.0f) || !(range > 0.0f))
        return;
    const float c = range * mFraction;
    const float t = (c + mMinimum) / mStep;
    mFraction = unit((c + (Kiv::Math::roundHalfAway(t) - t) * mStep) / range);
}

float Slider::thumbLength() const
{
    const SliderStyle* style = currentStateStyle();
    if (!style)
        return isVertical() ? mWidth : mHeight;
    if (style->mThumbLength != 0)
        return float(style->mThumbLength);
    return float(isVertical() ? style->mThumb.naturalHeight() : style->mThumb.naturalWidth());
}

void Slider::updateNumberLabel()
{
    Kiv::Base::WString text;
    const float shown = value();
    if (!mLabels.isEmpty()) {
        if (entryOf(mLabels, saturatedInt(shown), text))
            mNumberLabel.setText(text, false);
    } else {
        text.format("%d", saturatedInt(shown));
        mNumberLabel.setText(text, false);
    }
    mNumberLabel.setSizePair(mNumberLabel.preferredSize());
    const Padding pad = paddingOf(currentStateStyle());
    const float thumb = thumbLength();
    if (!isVertical()) {
        mNumberLabel.setAnchor({mFraction, 0.5f});
        mNumberLabel.setPosition(
            {thumb * 0.5f + mFraction * (mWidth - pad.mLeft - pad.mRight - thumb), mHeight * 0.5f});
    } else {
        mNumberLabel.setAnchor({0.5f, 0.5f});
        mNumberLabel.setPosition(
            {mWidth * 0.5f, thumb * 0.5f + mFraction * (mHeight - pad.mTop - pad.mBottom - thumb)});
    }
    invalidateLayout(false);
}

void Slider::setFromPointer(const Kiv::Composite::Event& event)
{
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    const Kiv::Composite::WorldTransform& world = getWorldTransform();
    const Padding pad = paddingOf(currentStateStyle());
    const bool vertical = isVertical();
    const float scale = vertical ? world.mScale.y : world.mScale.x;
    const float origin = vertical ? world.mTopLeft.y : world.mTopLeft.x;
    const float at = vertical ? pointer.mY : pointer.mX;
    const float local = std::fabs(scale) > 1.1920929e-7f ? (at - origin) / scale : at - origin;
    const float start = vertical ? pad.mTop : pad.mLeft;
    const float content = vertical ? mHeight - pad.mTop - pad.mBottom : mWidth - pad.mLeft - pad.mRight;
    const float thumb = thumbLength();
    const float travel = content - thumb;
    mFraction = travel > 0.0f ? unit((local - start - thumb * 0.5f) / travel) : 0.0f;
    snapFraction();
    mFraction = unit(mFraction);
    updateNumberLabel();
}

void Slider::sendSliderEvent(uint32_t id, const Kiv::Composite::Event* cause)
{
    Kiv::Composite::ValueEvent event(id, 0);
    if (cause)
        event.mpData = reinterpret_cast<void*>(intptr_t(cause->mValue));
    sendEvent(event, true);
}

void Slider::onPress(Kiv::Composite::Event& event)
{
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    Kiv::Composite::setPointerCapture(pointer.mpSource, this);
    mpHeldPointer = pointer.mpSource;
    setFromPointer(event);
    mDragStartFraction = mFraction;
    sendSliderEvent(Kiv::UI::EVENT_SLIDER_TRIGGERD, &event);
}

void Slider::onHold(Kiv::Composite::Event& event)
{
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    if (!mpHeldPointer || mpHeldPointer != pointer.mpSource)
        return;
    setFromPointer(event);
    sendSliderEvent(Kiv::UI::EVENT_SLIDER_DOWN, &event);
}

void Slider::onRelease(Kiv::Composite::Event& event)
{
    const auto& pointer = static_cast<const Kiv::Composite::PointerEvent&>(event);
    if (!mpHeldPointer || mpHeldPointer != pointer.mpSource)
        return;
    setFromPointer(event);
    mDragStartFraction = -1.0f;
    // Forgotten before the capture goes, so the focus kill that follows is
    // not taken for a cancel.
    mpHeldPointer = nullptr;
    Kiv::Composite::releasePointerCapture(pointer.mpSource);
    sendSliderEvent(Kiv::UI::EVENT_SLIDER_RELEASED, &event);
    sendSliderEvent(Kiv::UI::EVENT_SLIDER_CHANGED, &event);
}

void Slider::onFocusKill(Kiv::Composite::Event& event)
{
    // The root frees the pointer's slot before it sends the kill: the held
    // pointer tells a cancel of this slider's drag.
    const auto& focus = static_cast<const Kiv::Composite::FocusEvent&>(event);
    if (!mpHeldPointer || mpHeldPointer != focus.mpSource)
        return;
    mpHeldPointer = nullptr;
    updateNumberLabel();
    sendSliderEvent(Kiv::UI::EVENT_SLIDER_CHANGED, &event);
}

void Slider::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                               const Kiv::Composite::RenderView& view)
{
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

void Slider::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    const SliderStyle* style = currentStateStyle();
    if (!style || !style->mTrack.hasContent() || !style->mThumb.hasContent())
        return;
    const float width = mWidth;
    const float height = mHeight;
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    const Kiv::Composite::WorldTransform& world = getWorldTransform();
    const uint32_t alpha = std::min(uint32_t(std::floor(unit(world.mAlpha) * 255.999f)), 255u);
    const Padding pad = paddingOf(style);
    const bool vertical = isVertical();

    SkinPlacement place;
    // White at the world alpha, premultiplied as the composite pass blends.
    place.mColor = Kiv::Composite::premultipliedRgba(0x00ffffffu | alpha << 24);
    place.mScaleX = world.mScale.x;
    place.mScaleY = world.mScale.y;
    const float trackWidth = std::max(width - pad.mLeft - pad.mRight, 0.0f);
    const float trackHeight = std::max(height - pad.mTop - pad.mBottom, 0.0f);
    const float originX = world.mTopLeft.x + pad.mLeft * world.mScale.x;
    const float originY = world.mTopLeft.y + pad.mTop * world.mScale.y;
    place.mX = originX;
    place.mY = originY;
    place.mWidth = trackWidth;
    place.mHeight = trackHeight;
    drawImageAsset(writer, style->mTrack, place);

    float thumbWidth = float(style->mThumb.naturalWidth());
    float thumbHeight = float(style->mThumb.naturalHeight());
    if (style->mThumbLength != 0)
        (vertical ? thumbHeight : thumbWidth) = float(style->mThumbLength);
    const float range = std::max(mMaximum - mMinimum, 0.0f);
    if (style->mThumbMode == SliderStyle::kThumbCoversStep && range >= 1.1920929e-7f) {
        const float stepShare = std::max(mStep, 1.0f) / range;
        if (!vertical) {
            thumbWidth = std::max(thumbWidth, stepShare * width);
            thumbHeight = trackHeight;
        } else {
            thumbHeight = std::max(thumbHeight, stepShare * height);
            thumbWidth = trackWidth;
        }
    }
    const float offset = vertical ? std::max(mFraction * (height - thumbHeight) - (pad.mTop + pad.mBottom), 0.0f)
                                  : std::max(mFraction * (width - thumbWidth) - (pad.mLeft + pad.mRight), 0.0f);
    place.mX = originX + (vertical ? 0.0f : offset * world.mScale.x);
    place.mY = originY + (vertical ? offset * world.mScale.y : 0.0f);
    place.mWidth = thumbWidth;
    place.mHeight = thumbHeight;
    drawImageAsset(writer, mpHeldPointer ? style->mThumbDown : style->mThumb, place);
}

uint32_t Slider::getTextures(Kiv::Rasterizer::Texture** out)
{
    const SliderStyle* style = currentStateStyle();
    Kiv::Rasterizer::Texture* texture = style ? style->mTrack.texture() : nullptr;
    if (!texture || !out)
        return 0;
    out[0] = texture;
    return 1;
}

} // namespace Kiv::UI
