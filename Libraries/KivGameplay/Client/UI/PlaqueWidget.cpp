/*
 * Builds a node tree with a name, four bars, a caption and a side label, and draws the background
 * and a pulsing highlight itself. Setters store text or flags, or pass numbers on to the bars;
 * several then call refreshState, which reads the style and flags again and places the parts.
 * preferredSize is the common measure behind refreshState, layoutRows, sizeHint and the drawn
 * background. layoutRows turns the inner node's world transform into pixel rectangles for the
 * bars, and emitVertices reads those back, so the highlight needs a layoutRows call first. Without
 * a style, measuring gives zero and layout, refresh and drawing do nothing.
 */
#include "KivGameplay/Client/UI/PlaqueWidget.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Common/Components/CLevel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;

namespace {

constexpr Vector2 kBackdropScale{1.85f, 2.75f};
constexpr Vector2 kSideLabelScale{1.75f, 1.75f};
constexpr Vector2 kCaptionScale{1.15f, 1.15f};
// Used only while the caption is off. With an anchor x of 0 the label starts 90 units left of the
// widget's own left edge.
constexpr float kSideLabelX = -90.0f;

// Earlier actions are stopped first, so a fade still running cannot go on changing the node
// against the new request.
void fadeNode(Kiv::Composite::Node& node, float alpha, float seconds)
{
    node.stopAllActions();
    if (seconds <= 0.0f) {
        Kiv::UI::setNodeVisible(&node, alpha > 0.0f);
        return;
    }
    // A hidden node has to be visible before it fades in, or the fade would run unseen.
    if (alpha > 0.0f && !node.isVisible())
        Kiv::UI::setNodeVisible(&node, true);
    Kiv::Composite::FadeToAction* fade = Kiv::Composite::FadeToAction::create(nullptr, alpha, seconds);
    if (!fade)
        return;
    node.runAction(fade);
    if (alpha <= 0.0f) {
        if (Kiv::Composite::HideAction* hide = Kiv::Composite::HideAction::create())
            node.runAction(hide);
    }
}

Kiv::Math::Vector2 roundedPoint(Vector2 point) { return {std::round(point.x), std::round(point.y)}; }

} // namespace

// One table for the class, built on the first call, so its construction does not depend on the
// order in which globals of other source files are initialised.
PlaqueLabel::Styles& PlaqueLabel::styles()
{
    static Styles sStyles;
    return sStyles;
}

PlaqueLabel::PlaqueLabel() { layoutHelper(Kiv::UI::kLayoutHelperFitText); }

PlaqueWidget::Styles& PlaqueWidget::styles()
{
    static Styles sStyles;
    return sStyles;
}

// The tree is widget, outer, inner, then the labels and rows, with the icon under the name label
// so that it moves with the name. The rows are created here and exist for the widget's whole life,
// which is why the other methods use mpRows without null tests.
PlaqueWidget::PlaqueWidget(const char* name)
{
    if (name)
        setNameHash(Kiv::Composite::hashNodeName(name));
    addChild(&mOuter, true);
    mOuter.addChild(&mInner, true);
    mInner.addChild(&mNameLabel, true);
    mNameLabel.addChild(&mIcon, true);
    for (uint32_t i = 0; i < kPlaqueRows; ++i) {
        mpRows[i] = new Kiv::UI::PlaqueBar;
        // The rows go with the inner node.
        mpRows[i]->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
        mInner.addChild(mpRows[i], true);
    }
    mInner.addChild(&mCaptionBackdrop, true);
    mInner.addChild(&mCaption, true);
    mInner.addChild(&mSideLabel, true);
    Kiv::UI::setNodeVisible(&mCaption, false);
    Kiv::UI::setNodeVisible(&mCaptionBackdrop, false);
    // Hung on the widget itself and not on the outer node, so fadeTo and fadeInnerTo do not act on
    // the attachments.
    addChild(&mAttachments, true);
}

// Members are destroyed in reverse order of declaration, so the labels would go before the inner
// node that links to them. Detaching here empties the parents while their children still exist.
PlaqueWidget::~PlaqueWidget()
{
    // Releases the rows; the labels and nodes are members.
    mInner.detachChildren(false, false);
    mNameLabel.detachChildren(false, false);
    // The attachments belong to others: unlinked only, their own children
    // stay with them.
    while (Kiv::Composite::Node* attachment = mAttachments.mpFirstChild)
        attachment->removeFromParent(false);
}

// Rows 0 and 1 count when the style enables them and their own flag is set; rows 2 and 3 count as
// soon as they are enabled. kFlagRowsShown is not consulted, so hiding the rows together through
// showRow keeps the widget's measured size.
bool PlaqueWidget::rowMeasured(uint32_t index) const
{
    const PlaqueWidgetStyle* style = widgetStyle();
    if (!style || !style->mRows[index].mbEnabled)
        return false;
    if (index == 0)
        return (mFlags & kFlagRow0Shown) != 0;
    if (index == 1)
        return (mFlags & kFlagRows1To3Shown) != 0;
    return true;
}

// The bar's preferred size is used as a factor on the style's row size, not as units. With minimum
// 200, side paddings 10 + 10 and inset 2, the base row width is 200 - 20 - 4 = 176. A factor of 1
// gives back 176 + 20 + 4 = 200, while 1.5 gives 264 and widens the widget to 288. Heights add up:
// paddings 5 + 5, gap 4 and a row of 20 make 34.
Vector2 PlaqueWidget::preferredSize() const
{
    const PlaqueWidgetStyle* style = widgetStyle();
    if (!style)
        return {0.0f, 0.0f};
    const float minimum = float(style->mMinimumWidth);
    const float sides = float(style->mPadding[0] + style->mPadding[2]);
    float width = minimum;
    float height = float(style->mPadding[1] + style->mPadding[3]);
    for (uint32_t i = 0; i < kPlaqueRows; ++i) {
        if (!rowMeasured(i))
            continue;
        const PlaqueRowStyle& entry = style->mRows[i];
        const Vector2 factor = mpRows[i]->preferredSize();
        const float insets = 2.0f * float(entry.mInset);
        const float rowWidth = (minimum - sides - insets) * factor.x;
        const float rowHeight = float(entry.mHeight) * factor.y;
        width = std::max(width, rowWidth + sides + insets);
        height += float(entry.mGap) + rowHeight;
    }
    return {width, height};
}

Vector2 PlaqueWidget::naturalSize() const
{
    const PlaqueWidgetStyle* style = widgetStyle();
    if (style && style->mBackground.isLoaded())
        return {float(style->mBackground.pixelWidth()), float(style->mBackground.pixelHeight())};
    return getSize();
}

// Gaps are signed, so the height can come out negative. The clamp to 0 comes before the cast
// because converting a negative float to an unsigned integer is undefined.
Kiv::Composite::LayoutSize PlaqueWidget::sizeHint() const
{
    const Vector2 size = preferredSize();
    return {uint32_t(std::max(std::round(size.x), 0.0f)), uint32_t(std::max(std::round(size.y), 0.0f))};
}

// Works from the inner node's current world transform, so the rectangles hold only until that
// transform, the style or a bar's factor changes; then it has to run again.
void PlaqueWidget::layoutRows()
{
    const PlaqueWidgetStyle* style = widgetStyle();
    if (!style)
        return;
    const Kiv::Composite::WorldTransform& world = mInner.getWorldTransform();
    const Vector2 origin = roundedPoint(world.mTopLeft);
    const float sx = world.mScale.x;
    const float sy = world.mScale.y;
    const Vector2 measured = preferredSize();
    const float minimum = float(style->mMinimumWidth);
    const float left = float(style->mPadding[0]);
    const float sides = float(style->mPadding[0] + style->mPadding[2]);
    // Origin and offset are rounded separately, so the sum is a whole pixel and the rows keep
    // their spacing while the widget moves by fractions.
    const float x0 = std::round(sx * left) + origin.x;
    float cursorY = std::round(sy * float(style->mPadding[1])) + origin.y;
    float localY = 0.0f;
    for (uint32_t i = 0; i < kPlaqueRows; ++i) {
        if (!rowMeasured(i))
            continue;
        const PlaqueRowStyle& entry = style->mRows[i];
        Kiv::UI::PlaqueBar& bar = *mpRows[i];
        const Vector2 factor = bar.preferredSize();
        const float inset = float(entry.mInset);
        const float rowWidth = (minimum - sides - 2.0f * inset) * factor.x;
        const float width = std::max(rowWidth, measured.x - left - 2.0f * inset);
        const float height = float(entry.mHeight) * factor.y;
        cursorY += std::round(sy * float(entry.mGap));
        const Vector2 size{std::round(sx * width), std::round(sy * height)};
        // The rectangle is in scaled world pixels; the position and size set after it are in the
        // inner node's unscaled units.
        bar.setRect({x0 + std::round(sx * inset), cursorY}, size);
        bar.setPosition({inset, localY});
        bar.setSize(width, height);
        // Advances by the rounded height, so the next row starts exactly where this one ends. At
        // scale 1.5 a height of 15 becomes 22.5, rounds to 23, and the cursor moves by 23.
        cursorY += size.y;
        localY += float(entry.mGap) + height;
    }
}

void PlaqueWidget::sizeLabel(Kiv::UI::Label& label)
{
    const Vector2 size = label.preferredSize();
    if (size.x != label.mWidth || size.y != label.mHeight)
        label.setSize(size.x, size.y);
}

// The order matters: the bars get their styles before the widget is measured, and the caption is
// sized before the side label is placed from its width.
void PlaqueWidget::refreshState()
{
    const PlaqueWidgetStyle* style = widgetStyle();
    if (!style)
        return;
    // 1. Rows.
    for (uint32_t i = 0; i < kPlaqueRows; ++i) {
        const PlaqueRowStyle& entry = style->mRows[i];
        Kiv::UI::PlaqueBar& bar = *mpRows[i];
        if (!entry.mbEnabled || entry.mBarStyle.empty()) {
            Kiv::UI::setNodeVisible(&bar, false);
            continue;
        }
        // Both bits are required, so the test compares with the whole mask instead of with zero.
        // With flags 5 (rows shown, rows 1 to 3 shown), row 0 needs 3 and gets 5 & 3 = 1, so it
        // hides; row 1 needs 5 and shows.
        const uint8_t needed = i == 0 ? (kFlagRowsShown | kFlagRow0Shown) : (kFlagRowsShown | kFlagRows1To3Shown);
        Kiv::UI::setNodeVisible(&bar, (mFlags & needed) == needed);
        bar.setStyleName(entry.mBarStyle.c_str());
        bar.mFillVariant = mColourIndex;
    }
    // Taken only now because it multiplies in the bars' preferred sizes, which the loop above may
    // have changed through their style names.
    const Vector2 measured = preferredSize();
    // 2. The caption's backdrop.
    mCaptionBackdrop.setStyleId(style->mCaptionBackdropStyleId);
    const Kiv::Composite::LayoutSize backdrop = mCaptionBackdrop.sizeHint();
    mCaptionBackdrop.setSize(float(backdrop.mWidth), float(backdrop.mHeight));
    mCaptionBackdrop.setScale(kBackdropScale);
    mCaptionBackdrop.setPosition({measured.x * 0.5f, -5.0f});
    mCaptionBackdrop.setAnchor({0.5f, 0.0f});
    // 3. Side label scale.
    mSideLabel.setScale(kSideLabelScale);
    // 4. Caption.
    mCaption.setTextColour(kCaptionColour);
    mCaption.setPosition({measured.x * 0.5f, 25.0f});
    mCaption.setAnchor({0.5f, 0.0f});
    sizeLabel(mCaption);
    mCaption.setScale(kCaptionScale);
    mCaption.invalidateLayout(false);
    // 5. Side label position.
    if (mFlags & kFlagCaptionShown) {
        // The right edge goes 20 units left of the caption's unscaled left edge. For a measure of
        // 300 and a caption width of 100 that is (300 - 100) / 2 - 20 = 80.
        mSideLabel.setPosition({(measured.x - mCaption.mWidth) * 0.5f - 20.0f, -5.0f});
        mSideLabel.setAnchor({1.0f, 0.0f});
    } else {
        mSideLabel.setPosition({kSideLabelX, measured.y * 0.5f});
        mSideLabel.setAnchor({0.0f, 0.5f});
    }
    // 6. The widget's own size and anchor.
    if (measured.x != mWidth || measured.y != mHeight)
        setSize(measured.x, measured.y);
    setAnchor({0.5f, 0.5f});
    // 7. Name label.
    mNameLabel.setStyleName(style->mNameLabelStyle.c_str());
    sizeLabel(mNameLabel);
    mNameLabel.setPosition({measured.x * 0.5f, float(style->mNameLabelY)});
    mNameLabel.setAnchor({0.5f, 1.0f});
    mNameLabel.invalidateLayout(false);
}

// Only the first bracketed name is looked up, but each occurrence of that token is replaced: with
// n = 3, "Wave [n] of [n]" becomes "Wave 3 of 3", while a second, different name stays as written.
// Empty brackets leave the text alone.
Kiv::Base::WString substituteLevelVariable(const Kiv::Base::WString& text)
{
    Kiv::Base::WString name;
    if (!text.extractBetween(0, '[', ']', false, &name, nullptr, nullptr) || name.isEmpty())
        return text;
    const Kiv::Base::String utf8 = name.str();
    BehaviorMemory* variables = CLevel::findLiveMemory();
    const void* stored = variables ? variables->find(Kiv::Base::hashFnv1a(utf8.c_str()), false) : nullptr;
    if (!stored)
        return text;
    // The lookup gives an untyped pointer, so the bytes are copied out, which needs neither
    // alignment nor a typed object there. The variable must hold a 32-bit integer.
    int32_t value = 0;
    std::memcpy(&value, stored, sizeof value);
    Kiv::Base::WString token("[");
    token.append(name);
    token.append(Kiv::Base::WString("]"));
    Kiv::Base::WString result = text;
    result.replaceAll(0, token, Kiv::Base::WString::fromInt(value));
    return result;
}

// Resizes the label but does not place the other parts again; setNameTextAndRefresh does both.
void PlaqueWidget::setNameText(const Kiv::Base::WString& text, bool substitute)
{
    mNameLabel.setText(substitute ? substituteLevelVariable(text) : text, true);
    sizeLabel(mNameLabel);
    mNameLabel.invalidateLayout(false);
}

void PlaqueWidget::setNameTextAndRefresh(const Kiv::Base::WString& text, bool substitute)
{
    setNameText(text, substitute);
    mIcon.invalidateLayout(false);
    refreshState();
}

// The index reaches the styled rows as their fill variant during the refresh. Bar styles hold nine
// fill images, so the useful range is 0 to 8.
void PlaqueWidget::setColourIndex(uint32_t index)
{
    mColourIndex = index;
    refreshState();
}

void PlaqueWidget::setVisible(bool visible) { Kiv::UI::setNodeVisible(this, visible); }

void PlaqueWidget::fadeTo(float alpha, float seconds) { fadeNode(mOuter, alpha, seconds); }

void PlaqueWidget::fadeInnerTo(float alpha, float seconds) { fadeNode(mInner, alpha, seconds); }

void PlaqueWidget::setNameVisible(bool visible) { Kiv::UI::setNodeVisible(&mNameLabel, visible); }

void PlaqueWidget::setSideLabelVisible(bool visible) { Kiv::UI::setNodeVisible(&mSideLabel, visible); }

void PlaqueWidget::setIconVisible(bool visible) { Kiv::UI::setNodeVisible(&mIcon, visible); }

// An empty caption counts as not shown, so set the text first. setCaptionKey does not revisit the
// visibility; call this again after changing the text between empty and filled. The refresh moves
// the side label to match the flag.
void PlaqueWidget::setCaptionShown(bool shown)
{
    const bool visible = shown && !mCaption.getText().isEmpty();
    Kiv::UI::setNodeVisible(&mCaption, visible);
    Kiv::UI::setNodeVisible(&mCaptionBackdrop, visible);
    mFlags = visible ? uint8_t(mFlags | kFlagCaptionShown) : uint8_t(mFlags & ~kFlagCaptionShown);
    refreshState();
}

void PlaqueWidget::setSideLabelFont(const char* path, const char* name) { mSideLabel.setImage(path, name); }

// The key is hashed for the localisation lookup; a null or empty key clears the text instead.
void PlaqueWidget::setCaptionKey(const char* key)
{
    if (!key || !*key) {
        mCaption.setText(Kiv::Base::WString(), true);
        return;
    }
    mCaption.setText(Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key)), true);
}

// A new maximum can change the bar's size factor, which feeds the widget's measure. Comparing
// before and after limits the full refresh to the calls that need one.
void PlaqueWidget::setSlotMaximum(uint32_t row, uint32_t slot, float value)
{
    if (row >= kPlaqueRows)
        return;
    const Vector2 before = mpRows[row]->preferredSize();
    mpRows[row]->setMaximum(slot, value);
    const Vector2 after = mpRows[row]->preferredSize();
    if (before.x != after.x || before.y != after.y)
        refreshState();
}

void PlaqueWidget::setSlotValue(uint32_t row, uint32_t slot, float value, bool animated)
{
    if (row < kPlaqueRows)
        mpRows[row]->setValue(slot, value, animated);
}

void PlaqueWidget::setSlotIndicatorPosition(uint32_t row, uint32_t slot, float fraction)
{
    if (row < kPlaqueRows)
        mpRows[row]->setIndicatorPosition(slot, fraction);
}

void PlaqueWidget::setSlotIndicatorShown(uint32_t row, uint32_t slot, bool shown)
{
    if (row < kPlaqueRows)
        mpRows[row]->setIndicatorShown(shown, slot);
}

void PlaqueWidget::showRow(bool shown, int32_t row)
{
    if (row < 0) {
        for (Kiv::UI::PlaqueBar* bar : mpRows)
            Kiv::UI::setNodeVisible(bar, shown);
        // Only the common flag changes; the flags of rows 0 and 1 are kept, so a later
        // refreshState can combine them with it again.
        mFlags = shown ? uint8_t(mFlags | kFlagRowsShown) : uint8_t(mFlags & ~kFlagRowsShown);
        return;
    }
    if (row >= int32_t(kPlaqueRows))
        return;
    // Rows 2 and 3 have no flag here, so a choice made for them lasts until the next refreshState,
    // which derives their visibility from kFlagRows1To3Shown.
    const uint8_t flag = row == 0 ? kFlagRow0Shown : row == 1 ? kFlagRows1To3Shown : 0;
    if (flag)
        mFlags = shown ? uint8_t(mFlags | flag) : uint8_t(mFlags & ~flag);
    // A disabled entry keeps its row hidden whatever is asked.
    const PlaqueWidgetStyle* style = widgetStyle();
    const bool usable = !style || (style->mRows[row].mbEnabled && !style->mRows[row].mBarStyle.empty());
    Kiv::UI::setNodeVisible(mpRows[row], shown && usable);
}

// The three inputs only decide a hit strength, computed once and given to the four bars alike. No
// bar value changes here; that is the work of setSlotValue.
void PlaqueWidget::showValue(float first, float second, float third)
{
    const PlaqueWidgetStyle* style = widgetStyle();
    const float strength = style && style->mpHitStrength
                               ? style->mpHitStrength(style->mpHitStrengthContext, first, second, third)
                               : kDefaultHitStrength;
    for (Kiv::UI::PlaqueBar* bar : mpRows)
        bar->hit(strength);
}

void PlaqueWidget::flashRows()
{
    for (Kiv::UI::PlaqueBar* bar : mpRows)
        bar->flash();
}

// Adds a marker at the value and leaves the row's fill as it is.
void PlaqueWidget::setRowValue(uint32_t row, float value)
{
    if (row < kPlaqueRows)
        mpRows[row]->addMarker(value);
}

void PlaqueWidget::setIcon(uint32_t family)
{
    // Every family shows the style's third font.
    (void)family;
    mIcon.setSize(kIconSize, kIconSize);
    mIcon.selectStyleImage(2);
    mIcon.invalidateLayout(false);
    mIcon.setAnchor({1.0f, 0.0f});
}

void PlaqueWidget::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                                     const Kiv::Composite::RenderView& view)
{
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

uint32_t PlaqueWidget::getTextures(Kiv::Rasterizer::Texture** out)
{
    const PlaqueWidgetStyle* style = widgetStyle();
    if (!style || !out)
        return 0;
    Kiv::Rasterizer::Texture* texture =
        style->mBackground.isLoaded() ? style->mBackground.texture() : style->mHighlight.texture();
    if (!texture)
        return 0;
    out[0] = texture;
    return 1;
}

void PlaqueWidget::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    const PlaqueWidgetStyle* style = widgetStyle();
    if (!style)
        return;
    // The widget is not a child of its inner node, so it takes position, scale and alpha from that
    // node by hand. This makes the drawn images follow the inner node's fades along with the
    // labels and rows.
    const Kiv::Composite::WorldTransform& inner = mInner.getWorldTransform();
    const float innerAlpha = std::clamp(inner.mAlpha, 0.0f, 1.0f);
    if ((mFlags & kFlagHighlight) && style->mHighlight.isLoaded()) {
        // Folds the time into a triangle wave from 0 to 0.5 and back with a period of 1. At
        // fraction 0.25 or 0.75 g is 0.25, giving red 191 and a margin of 9.75; at 0.5 red is 127
        // and the margin 13.5. The frame is thus brightest when tightest.
        float g = getWorldTime();
        g -= std::floor(g);
        if (g >= 0.5f)
            g = 1.0f - g;
        const uint32_t colour =
            Kiv::UI::packRgba(uint32_t(std::floor(255.0f - 255.0f * g)), 0, 0, uint32_t(std::floor(innerAlpha * 255.0f)));
        const float margin = 6.0f + 15.0f * g;
        for (const Kiv::UI::PlaqueBar* bar : mpRows) {
            const Vector2 size = bar->rectSize();
            // Skips bars that have not been given a rectangle yet, or whose rectangle is empty,
            // since the margin alone would still draw a frame.
            if (!bar->hasExplicitRect() || size.x <= 0.0f || size.y <= 0.0f)
                continue;
            const Vector2 position = bar->rectPosition();
            style->mHighlight.draw(writer, std::round(position.x - margin), std::round(position.y - margin),
                                   std::round(size.x + 2.0f * margin), std::round(size.y + 2.0f * margin), colour);
        }
    }
    if (style->mBackground.isLoaded()) {
        const Vector2 measured = preferredSize();
        // The factor 255.999 lets full opacity reach 255 after the floor, and 0.5 gives 127. The
        // later limit of 255 keeps a style opacity above 1 from spilling out of the top byte.
        const uint32_t alpha = uint32_t(std::floor(innerAlpha * 255.999f * style->mBackgroundAlpha));
        style->mBackground.draw(writer, std::round(inner.mTopLeft.x), std::round(inner.mTopLeft.y),
                                std::round(measured.x * inner.mScale.x), std::round(measured.y * inner.mScale.y),
                                (style->mBackgroundColour & 0x00FFFFFFu) | std::min(alpha, 255u) << 24);
    }
}

} // namespace Kiv::Gameplay
