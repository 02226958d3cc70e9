#pragma once
// The text control of the library (style class "label"): a control with a
// text node as its only child, placed inside the label by the cell
// alignment. Its style gives, for the enabled and the disabled state, the
// font with the text and shadow colours, four paddings around the text and
// the scale-to-fit options; the label's preferred size is the text's size
// plus the paddings. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivComposite/Text/TextNode.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/StyleTable.h"
#include "KivUI/TextStyle.h"

#include <cstdint>

namespace Kiv::UI {

// An optional boolean of a style entry.
struct OptionalBool {
    uint8_t mValue = 0;
    uint8_t mbPresent = 0;
    bool isTrue() const { return mbPresent && mValue; }
};

// The look of one visual state. The background picture is kept for the
// widgets built on the label; the label itself draws only its text.
struct LabelStateStyle {
    TextStyle mText;
    ImageAsset mBackground;
    // The lower bound of each padding.
    uint32_t mMinPadding = 0;
    // Left, top, right, bottom.
    uint32_t mPadding[4] = {0, 0, 0, 0};
    OptionalBool mFitWidth;
    OptionalBool mFitHeight;
    OptionalBool mFitArea;
};

// One entry per state: 0 enabled, 1 disabled.
struct LabelStyle {
    static constexpr uint32_t kStateCount = 2;
    LabelStateStyle mStates[kStateCount];
};

// With this layout helper the label takes its preferred size whenever its
// text or style changes.
constexpr uint32_t kLayoutHelperFitText = 1;

class Label : public Control {
public:
    using Styles = ClassStyles<LabelStyle>;
    // The class table of "label".
    static Styles& styles();

    Label();
    ~Label() override;

    // Scale modes: none, fit width, fit height, fit area.
    static constexpr uint32_t kScaleNone = 0;
    static constexpr uint32_t kScaleFitWidth = 1;
    static constexpr uint32_t kScaleFitHeight = 2;
    static constexpr uint32_t kScaleFitArea = 3;
    // Anchor code of the centre.
    static constexpr uint32_t kAlignCenter = 36;
    static constexpr uint32_t kDefaultStyleId = 0xf69717fdu;
    // Layout-flag words by scale mode and wrapping.
    static constexpr uint16_t kLayoutFlagsPlain = 0x1844;
    static constexpr uint16_t kLayoutFlagsFitWidth = 0x1805;
    static constexpr uint16_t kLayoutFlagsWrapOrFit = 0x1847;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    // Sizes the text node (the label's size while it wraps, else the text's
    // own), scales it by the scale mode and places it by the cell alignment.
    void arrangeChildren() override;
    // Keeps the text placed by the cell alignment.
    void onSizeChanged(float width, float height) override;
    // The preferred and the minimum size (see preferredSize, minimumSize).
    Kiv::Composite::LayoutSize sizeHint() const override;
    Kiv::Composite::LayoutSize minimumSizeHint() const override;

    // Stores the flag when it differs and moves to state 0 (enabled) or 1.
    void setEnabled(bool on);
    void refreshEnabledState() { setState(mbEnabled ? 0 : 1, 1); }
    // Modes 0 to 3 with the cell alignment; mode 0 also gives the text its
    // own scale back. Other modes change nothing.
    void setScaleMode(uint32_t mode, uint32_t cellAlignment);
    void setScaleToFitWidth(uint32_t cellAlignment) { setScaleMode(kScaleFitWidth, cellAlignment); }
    void setScaleToFitHeight(uint32_t cellAlignment) { setScaleMode(kScaleFitHeight, cellAlignment); }
    void setScaleToFitArea(uint32_t cellAlignment) { setScaleMode(kScaleFitArea, cellAlignment); }
    void setCellAlignment(uint32_t alignment);
    void setWordWrap(bool on);
    bool isWordWrap() const { return const_cast<Kiv::Composite::TextNode&>(mTextNode).layout().hasWordWrap(); }
    void setShadow(bool on) { mTextNode.setShadow(on); }
    void setShadowColor(uint32_t rgba) { mTextNode.setShadowColor(rgba); }
    void setFakeOutline(bool on) { mTextNode.setFakeOutline(on); }
    void setWrappingAlignment(int32_t alignment) { mTextNode.setAlignment(alignment); }
    // -1 shows the whole text.
    void setVisibleCharacters(int32_t count)
    {
        mVisibleCharacters = count;
        mTextNode.layout().setVisibleGlyphLimit(count);
    }
    int32_t visibleCharacters() const { return mVisibleCharacters; }
    // Turns the style off, then gives the text node the font by name and
    // the colour.
    void setFont(const char* name, uint32_t rgba);
    void setTextColor(uint32_t rgba) { setTextColour(rgba); }
    // The current state's entry: font, colours and shadow go to the text
    // node, its fit options choose the scale mode (none present keeps it).
    void refreshState() override;
    // The entry of a state (0 enabled, 1 disabled); null while the style is
    // off or none is applied.
    const LabelStateStyle* stateStyle(uint8_t state) const;
    const LabelStateStyle* currentStateStyle() const { return stateStyle(getState()); }

    // Sets the text at scale 1, 1; with relayout the label asks for a new
    // layout (and, with the fit helper, takes its preferred size).
    void setText(const Kiv::Base::WString& text, bool relayout);
    const Kiv::Base::WString& getText() const;
    // The paddings (each at least the minimum padding; none without a
    // style entry) plus the text's natural size in whole points, its width
    // 0 while the text wraps.
    Kiv::Math::Vector2 preferredSize() const;
    // The paddings plus, by scale mode, the text's natural size (none, fit
    // area), only its height (fit width) or only its width (fit height);
    // the width 0 while the text wraps, as for the preferred size.
    Kiv::Math::Vector2 minimumMeasure() const;
    void setTextColour(uint32_t rgba);
    // Stores the id, marks the style explicit and applies it again.
    void applyStyleById(uint32_t id);

    // The applied record's data, else null.
    LabelStyle* labelStyle() const { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }

    Kiv::Composite::TextNode mTextNode;
    uint8_t mbEnabled = 1;
    uint32_t mScaleMode = kScaleNone;
    uint32_t mCellAlignment = kAlignCenter;
    int32_t mVisibleCharacters = -1;

private:
    void fitText();
    void fitScale();
    void setTextScale(float scale);
    // The text node's anchor point on the same relative point of the label.
    void placeText();
    // The paddings' sums (horizontal, vertical).
    Kiv::Math::Vector2 paddingSize() const;
    // The text's natural size in whole points.
    Kiv::Math::Vector2 naturalTextSize() const;
    // That size with the width 0 while the text wraps.
    Kiv::Math::Vector2 measuredTextSize() const;
};

} // namespace Kiv::UI
