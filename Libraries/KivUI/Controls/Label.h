#pragma once
// The text control of the library (style class "label"): a control with a
// text node as its first child. Its style gives the font with the text
// colour and four paddings around the text; the label's preferred size is
// the text's size plus the paddings. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivComposite/Text/TextNode.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/StyleTable.h"
#include "KivUI/TextStyle.h"

#include <cstdint>

namespace Kiv::UI {

struct LabelStyle {
    TextStyle mText;
    // Left, top, right, bottom.
    uint32_t mPadding[4] = {0, 0, 0, 0};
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
    // Lays the children out, then scales the text node by the scale mode.
    void arrangeChildren() override;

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
    // The style's font and colour go to the text node, which sits inside
    // the paddings.
    void refreshState() override;

    // Sets the text at scale 1, 1; with relayout the label asks for a new
    // layout (and, with the fit helper, takes its preferred size).
    void setText(const Kiv::Base::WString& text, bool relayout);
    const Kiv::Base::WString& getText() const;
    // Text size plus the style's paddings (the text size alone without a
    // style).
    Kiv::Math::Vector2 preferredSize() const;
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
};

} // namespace Kiv::UI
