#pragma once
// A callout (style class "tooltip"): a bubble picture with a text, and an
// arrow that points at an anchor node. It is shown on one side of the
// anchor, chosen by the caller or by the room on screen, kept inside the
// screen (30 points from the far edges), and a tap on it hides it. While
// shown with an anchor it follows the anchor every frame. The caller puts
// it into the tree. Frame thread only.
//
// TooltipHolder keeps one current tooltip for its owner, shows and hides it
// by request id, and takes an owned tooltip out of the tree when it is
// replaced, cleared or the holder goes.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/StyleTable.h"
#include "KivUI/TextStyle.h"

#include <cstdint>

namespace Kiv::UI {

// The look of one state: 0 "ENABLED", 1 "DISABLED".
struct TooltipStateStyle {
    TextStyle mLabel;
    // Read from markup; the tooltip is always kWidth wide.
    uint32_t mWidth = 0;
    // A uniform padding; each side takes the larger of it and its own.
    uint32_t mPadding = 0;
    uint32_t mPaddingLeft = 0;
    uint32_t mPaddingTop = 0;
    uint32_t mPaddingRight = 0;
    uint32_t mPaddingBottom = 0;
    // How far the arrow overlaps the bubble.
    int32_t mArrowInset = 0;
    ImageAsset mBackground;
    ImageAsset mArrowLeft;
    ImageAsset mArrowRight;
    ImageAsset mArrowTop;
    ImageAsset mArrowBot;
};

struct TooltipStyle {
    static constexpr uint32_t kStateCount = 2;
    TooltipStateStyle mStates[kStateCount];
};

class Tooltip : public Control {
public:
    using Styles = ClassStyles<TooltipStyle>;
    static Styles& styles();

    // FNV-1a of "tooltip".
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("tooltip");
    static_assert(kDefaultStyleId == 0xdefe5eb0u);

    // Sides: where the tooltip stands relative to its anchor.
    static constexpr uint32_t kRight = 0;
    static constexpr uint32_t kBelow = 1;
    static constexpr uint32_t kAbove = 2;
    static constexpr uint32_t kLeft = 3;
    static constexpr uint32_t kAutomatic = 4;
    static constexpr float kWidth = 350.0f;
    // The distance kept from the screen's far edges.
    static constexpr float kScreenInset = 30.0f;

    // Hidden, 350 wide once shown.
    Tooltip();
    ~Tooltip() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const TooltipStateStyle* stateStyle(uint8_t state) const;
    const TooltipStateStyle* currentStateStyle() const { return stateStyle(getState()); }
    // Text font and colour, background, paddings, then the size and the
    // arrow again (the tooltip itself stays where it is).
    void refreshState() override;
    // Follows the anchor while shown.
    void onUpdate(float dt) override;
    // Placed again for the new screen size and root scale.
    void onScreenSizeChanged(float width, float height) override;

    // Shows the text beside the anchor on the side asked for (kAutomatic:
    // the side with the most room; a value above kAutomatic counts as
    // kAutomatic). Without an anchor it is sized but not placed.
    virtual void show(const Kiv::Base::WString& text, Kiv::Composite::Node* anchor, uint32_t position);
    // show with the stored anchor and requested side, then makeVisible.
    virtual void showAgain(const Kiv::Base::WString& text);
    virtual void makeVisible();
    // Hides and forgets a press on it.
    virtual void hide();
    // State 0 when enabled, else 1.
    virtual void refreshVisualState();

    void setEnabled(bool on);
    bool isEnabled() const { return mbEnabled != 0; }
    uint32_t id() const { return mId; }
    void setId(uint32_t id) { mId = id; }
    // The side in use (0 to 3) and the one asked for (0 to 4).
    uint32_t position() const { return mSide; }
    uint32_t requestedPosition() const { return mRequestedPosition; }
    Kiv::Composite::Node* anchor() const { return mpAnchor; }
    float slide() const { return mSlide; }
    bool isPressed() const { return mbPressed != 0; }

    // The side with the most room for the tooltip's current size around
    // the anchor's world rectangle; ties keep the earlier of left, above,
    // right, below.
    uint32_t automaticSide() const;
    // Aligns to the anchor, keeps the tooltip on screen, sets the slide and
    // places the arrow.
    void place();
    void placeArrow();

    Image mBackground;
    Image mArrow;
    Label mText;
    Kiv::Composite::Node* mpAnchor = nullptr;
    Kiv::Composite::LayoutStacked* mpContentLayout = nullptr;
    uint32_t mRequestedPosition = 0;
    uint32_t mSide = kAbove;
    uint32_t mId = 0;
    float mSlide = 0.0f;
    uint8_t mbEnabled = 1;
    uint8_t mbPressed = 0;

private:
    // 350 x 100, arranged, then 350 x the layout's height, arranged again.
    void fitSize();
    void onDown(Kiv::Composite::Event& event);
    void onReleased(Kiv::Composite::Event& event);
    void onTriggered(Kiv::Composite::Event& event);
};

// What a request to show a tooltip names; more may follow the id.
struct TooltipRequest {
    uint32_t mId = 0;
};

class TooltipHolder {
public:
    TooltipHolder() = default;
    // An owned tooltip is hidden and destroyed.
    virtual ~TooltipHolder();
    TooltipHolder(const TooltipHolder&) = delete;
    TooltipHolder& operator=(const TooltipHolder&) = delete;

    // Takes an owned current tooltip out of the tree (released after the
    // frame), then holds the new one, shown when asked. The tooltip held
    // already only takes the new owning flag (and is shown when asked).
    void setTooltip(Tooltip* tooltip, bool show, bool owned);
    // As setTooltip with none.
    void clearTooltip();
    // Shows the tooltip with the text beside the anchor. A request with the
    // id the shown tooltip has, with toggle, hides it instead (after
    // updating it). A non-zero id becomes the tooltip's.
    void showTooltip(const Kiv::Base::WString& text, Kiv::Composite::Node* anchor, const TooltipRequest& request,
                     uint32_t position, bool toggle);
    // Hides the tooltip when id is 0 or the tooltip's.
    void hideTooltip(uint32_t id);

    Tooltip* tooltip() const { return mpTooltip; }
    bool ownsTooltip() const { return mbOwnsTooltip != 0; }

private:
    // Hides an owned current tooltip and takes it out of the tree.
    void dropOwned();

    Tooltip* mpTooltip = nullptr;
    uint8_t mbOwnsTooltip = 1;
};

} // namespace Kiv::UI
