#pragma once
// The on/off switch (style class "switch"): a toggle drawn as a track with a
// square thumb that slides between the two ends, the on text left of the
// thumb and the off text right of it, both carried along inside a clipping
// view of their own. A tap toggles it with a slide; the thumb can be dragged
// and snaps to the nearer end on release. A change is announced by two
// select-item events. Unlike the toggle button it shows its hover looks
// while it is not focused. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Text/TextNode.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/TextStyle.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

// The look of one of the eight toggle states.
struct SwitchStyle : PushButtonStyle {
    ImageAsset mTrack;
    ImageAsset mThumb;
    // Font and colour of the on and off texts.
    TextStyle mLabelOn;
    TextStyle mLabelOff;
    // Empty hides the text.
    std::string mOnText;
    std::string mOffText;
    // The least preferred size.
    uint32_t mHintWidth = 0;
    uint32_t mHintHeight = 0;
    // The track's inset: each side the larger of the uniform value and its
    // own.
    uint32_t mTrackPadding = 0;
    uint32_t mTrackPaddingLeft = 0;
    uint32_t mTrackPaddingTop = 0;
    uint32_t mTrackPaddingRight = 0;
    uint32_t mTrackPaddingBottom = 0;
    float mAnimationDuration = 1.0f;
    // Null slides linearly.
    Kiv::Composite::Easing mpEasing = nullptr;
};

struct SwitchStyleStates {
    static constexpr uint32_t kStateCount = 8;
    SwitchStyle mStates[kStateCount];
};

// World rectangle.
struct SwitchRect {
    float mX = 0.0f, mY = 0.0f, mWidth = 0.0f, mHeight = 0.0f;
};

class Switch : public ToggleButton {
public:
    using Styles = ClassStyles<SwitchStyleStates>;
    static Styles& styles();
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("switch");
    static_assert(kDefaultStyleId == 0x93e05f71u);

    Switch();
    ~Switch() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    const SwitchStyle* stateStyle(uint8_t state) const override;
    const SwitchStyle* currentSwitchStyle() const { return stateStyle(getState()); }
    // The push button's look, then the on and off texts, fonts and colours.
    void refreshState() override;
    // With a track picture: per axis the larger of its size and the hint;
    // otherwise the attached layout's measure.
    Kiv::Composite::LayoutSize sizeHint() const override;
    Kiv::Composite::LayoutSize minimumSizeHint() const override { return sizeHint(); }

    // Lays out track, thumb and texts from the position (with both pictures
    // in the current look), then sizes the text view to the switch.
    void onUpdate(float dt) override;
    // Track, then thumb, in the world alpha; nothing without both.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    // The track's texture.
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;

    void onPress(Kiv::Composite::Event& event) override;
    void onRelease(Kiv::Composite::Event& event) override;
    // Toggled: 6 disabled, else 4 focused, else 7. Not toggled: 2 disabled,
    // else 0 focused, else 3. Always animated.
    void refreshVisualState(uint32_t data) override;
    // Nothing when the value stays; otherwise the toggle button's change,
    // the thumb at its end, and a second select-item event.
    void setToggled(bool toggled, bool userInitiated) override;
    // A move of the holding pointer while the thumb is pressed (state 1)
    // drags it once it is more than 1 from the press.
    virtual void onThumbDrag(Kiv::Composite::Event& event);
    // Called after each change and release; nothing here.
    virtual void onSwitchToggled(bool toggled);

    float thumbPosition() const { return mThumbPosition; }

    Kiv::Composite::ViewNode mLabelView;
    // The slide tween runs here.
    Kiv::Composite::Node mTweenTarget;
    Kiv::Composite::TextNode mOnLabel;
    Kiv::Composite::TextNode mOffLabel;
    SwitchRect mTrackRect;
    SwitchRect mThumbRect;
    // 0 = the off end, 1 = the on end.
    float mThumbPosition = 0.0f;
    float mLaidOutPosition = -1.0f;
    float mPressX = 0.0f;
    uint8_t mbDragging = 0;

private:
    // The select-item step of the toggle button's group, repeated.
    void tellGroup(bool toggled);
};

} // namespace Kiv::UI
