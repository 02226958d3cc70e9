#pragma once
// The single-line text entry of the library (style class "textfield"): an
// image (the frame of each visual state) with a horizontal box holding an
// optional icon and a text input. The field's seven visual states combine
// the input's enabled, editing and error flags with the focus; its style
// gives per state the frame, the icon, a fixed size, the paddings, the gap
// between icon and input and the style of the input. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/StyleTable.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

// The look of one visual state.
struct TextFieldStateStyle : ImageStyleState {
    ImageAsset mIconAsset;
    // Used only when both are non-zero.
    uint32_t mFixedWidth = 0;
    uint32_t mFixedHeight = 0;
    // Used for all four sides when non-zero.
    uint32_t mPadding = 0;
    uint32_t mPaddingLeft = 0;
    uint32_t mPaddingTop = 0;
    uint32_t mPaddingRight = 0;
    uint32_t mPaddingBottom = 0;
    // Between icon and input.
    int32_t mSpacing = 0;
    // The input's style name; empty for none.
    std::string mInputStyle;
    // The field's least size; a 0 side is not applied.
    uint32_t mMinWidth = 0;
    uint32_t mMinHeight = 0;
};

struct TextFieldStyle {
    static constexpr uint32_t kStateCount = 8;
    TextFieldStateStyle mStates[kStateCount];
};

class TextField : public Image {
public:
    using Styles = ClassStyles<TextFieldStyle>;
    static Styles& styles();

    // FNV-1a of "textfield".
    static constexpr uint32_t kDefaultStyleId = 0x15acf82au;

    // Visual states, named as the style reader reads them.
    static constexpr uint8_t kStateFocused = 0;
    static constexpr uint8_t kStateUnfocused = 1;
    static constexpr uint8_t kStateDisabled = 2;
    static constexpr uint8_t kStateHover = 3;
    static constexpr uint8_t kStateFocusedError = 4;
    static constexpr uint8_t kStateUnfocusedError = 5;
    static constexpr uint8_t kStateHoverError = 6;
    static constexpr uint32_t kStateNameCount = 7;
    static constexpr const char* kStateNames[kStateNameCount] = {
        "FOCUSED", "UNFOCUSED", "DISABLED", "HOVER", "FOCUSED_ERROR", "UNFOCUSED_ERROR", "HOVER_ERROR"};

    // Layout-flag word 0x1807, hit-testable, the icon hidden.
    TextField();
    ~TextField() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const TextFieldStateStyle* stateStyle(uint8_t state) const override;
    const ImageStyle* imageStyle() const override { return nullptr; }
    const TextFieldStateStyle* currentFieldStyle() const { return stateStyle(getState()); }
    // The image's steps, then the current entry's icon (unless the field
    // has its own), paddings, spacing and input style.
    void refreshState() override;
    // The entry's fixed size when both sides are set; else the box's
    // measure, at least the entry's icon where it has a picture.
    Kiv::Composite::LayoutSize sizeHint() const override;
    Kiv::Composite::LayoutSize minimumSizeHint() const override { return sizeHint(); }

    void setEnabled(bool on);
    void setError(bool on);
    void beginEditing();
    void endEditing();
    // The icon shows the region and keeps it whatever the style says.
    void setIcon(const char* atlasPath, const char* regionName);
    void setText(const Kiv::Base::WString& text);
    Kiv::Base::WString text() const { return mInput.text(); }
    void setPlaceholder(const Kiv::Base::WString& text) { mInput.setPlaceholder(text); }
    void setMaxCharacters(int32_t count) { mInput.mMaxCharacters = count < 0 ? 0u : uint32_t(count); }
    void setWordWrap(bool on) { mInput.mTextNode.setWordWrap(on); }
    // Masks the shown text (the keyboard is then asked for secure entry).
    void setSecure(bool on);
    bool isSecure() const { return mInput.isSecure(); }
    void setTextColor(uint32_t rgba) { mInput.setColor(rgba); }
    void setShadow(bool on) { mInput.mTextNode.setShadow(on); }
    void setShadowColor(uint32_t rgba) { mInput.mTextNode.setShadowColor(rgba); }
    // The state from the input's flags and the focus of the field or its
    // input.
    void refreshVisualState();
    bool isFocused() const;

    Image mIcon;
    TextInput mInput;
    uint8_t mbOwnIcon = 0;
    Kiv::Composite::LayoutBox* mpBox = nullptr;

private:
    // Refreshing leaves the event to the screen above.
    bool onPointerTriggered(Kiv::Composite::Event& event);
    bool onRefreshEvent(Kiv::Composite::Event& event);
};

} // namespace Kiv::UI
