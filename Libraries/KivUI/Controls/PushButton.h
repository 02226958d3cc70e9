#pragma once
// The standard text-and-icon button (style class "pushbutton"): a button
// whose content is an icon image and a caption label, side by side or
// stacked as its style's icon position says. Its preferred size is the
// content's (or at least the background's when the style does not use the
// content hint). Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/TextStyle.h"

#include <cstdint>

namespace Kiv::UI {

struct PushButtonStyle : ButtonStyle {
    enum IconPosition : uint32_t { ICON_LEFT = 0, ICON_RIGHT = 1, ICON_TOP = 2, ICON_BOTTOM = 3 };

    bool mUseContentHint = false;
    TextStyle mLabel;
    uint32_t mPadding = 0;
    uint32_t mPaddingLeft = 0;
    uint32_t mPaddingTop = 0;
    uint32_t mPaddingRight = 0;
    uint32_t mPaddingBottom = 0;
    uint32_t mHitMarginLeft = 0;
    uint32_t mHitMarginTop = 0;
    uint32_t mHitMarginRight = 0;
    uint32_t mHitMarginBottom = 0;
    // Valid when it names a texture or an atlas region.
    ImageAsset mIcon;
    uint32_t mIconTint = 0xffffffffu;
    // 0 = no minimum; 0xffff or more = no maximum.
    uint32_t mIconMinWidth = 0;
    uint32_t mIconMinHeight = 0;
    uint32_t mIconMaxWidth = 0xffff;
    uint32_t mIconMaxHeight = 0xffff;
    uint32_t mIconPosition = ICON_LEFT;
    Kiv::Math::Vector2 mIconScale{1.0f, 1.0f};
    Kiv::Math::Vector2 mIconAnchor{0.5f, 0.5f};
    uint32_t mIconGap = 0;
};

struct PushButtonStyleStates {
    static constexpr uint32_t kStateCount = 8;
    PushButtonStyle mStates[kStateCount];
};

class PushButton : public Button {
public:
    using Styles = ClassStyles<PushButtonStyleStates>;
    static Styles& styles();

    // FNV-1a of "pushbutton".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("pushbutton");
    static constexpr uint8_t kFlagHasIcon = 1u << 0;
    static constexpr uint8_t kFlagUseContentHint = 1u << 1;
    // The gap between icon and caption without a style record.
    static constexpr uint32_t kDefaultIconGap = 5;

    PushButton();
    ~PushButton() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const PushButtonStyle* stateStyle(uint8_t state) const override;
    const PushButtonStyle* currentPushStyle() const { return stateStyle(getState()); }
    // The base's look, then the current record's content hint, icon limits,
    // caption font, hit margins and icon.
    void refreshState() override;
    // Places the icon and the caption.
    void arrangeChildren() override;
    // A parent layout arranges the button through its own layout, which
    // skips arrangeChildren; the icon and the caption are placed after it.
    void onLayoutEnd() override;
    // The content's size plus the paddings (see the header comment).
    Kiv::Composite::LayoutSize sizeHint() const override;
    // The same as the preferred size.
    Kiv::Composite::LayoutSize minimumSizeHint() const override { return sizeHint(); }

    // The caption's text; an empty one hides the caption. The button takes
    // its preferred size.
    void setText(const Kiv::Base::WString& text);
    void setWordWrap(bool on);
    // The atlas's named image as the icon, tinted; the icon is shown.
    void setIcon(const char* atlasPath, const char* imageName, uint32_t tint);

    bool hasIcon() const { return (mPushFlags & kFlagHasIcon) != 0; }
    // The icon's size for the button's current height.
    Kiv::Composite::LayoutSize iconSize() const;

    Image mIcon;
    Label mCaption;
    uint8_t mPushFlags = kFlagUseContentHint;

private:
    // The icon takes part in measure and placement.
    bool iconCounts() const;
};

} // namespace Kiv::UI
