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

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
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

private:
    void fitText();
};

} // namespace Kiv::UI
