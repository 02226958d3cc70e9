#pragma once
// The slider (style class "slider"): picks a value in a range by dragging a
// thumb along a track, optionally snapped to a step, and can show the value
// (or one of a list of texts chosen by it) in a number label that follows the
// thumb. Its visual state is its orientation, so horizontal and vertical
// sliders take their own records. It draws track and thumb itself. Events:
// "UI::EVENT_SLIDER_TRIGGERD" at the press, "UI::EVENT_SLIDER_DOWN" at each
// move while held, "UI::EVENT_SLIDER_RELEASED" then "UI::EVENT_SLIDER_CHANGED"
// at the release, "UI::EVENT_SLIDER_CHANGED" at a cancel and after setValue
// and setFraction. Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Render/Drawable.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/StyleTable.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {
class Event;
}

namespace Kiv::UI {

// The look of one orientation.
struct SliderStyle {
    static constexpr uint32_t kThumbCoversStep = 3;

    ImageAsset mTrack;
    ImageAsset mThumb;
    ImageAsset mThumbDown;
    // The thumb's length along the track; 0 = the thumb picture's.
    uint32_t mThumbLength = 0;
    // 0 = no minimum.
    uint32_t mMinWidth = 0;
    uint32_t mMinHeight = 0;
    // The least preferred size.
    uint32_t mHintWidth = 0;
    uint32_t mHintHeight = 0;
    // The number label's style name; empty = no number label.
    std::string mNumberStyle;
    // Above 0 it replaces the slider's step.
    float mStep = 0.0f;
    // kThumbCoversStep: the thumb is at least one step of the track long.
    uint32_t mThumbMode = 0;
    // Each side the larger of the uniform value and its own.
    uint32_t mPadding = 0;
    uint32_t mPaddingLeft = 0;
    uint32_t mPaddingTop = 0;
    uint32_t mPaddingRight = 0;
    uint32_t mPaddingBottom = 0;
};

struct SliderStyleStates {
    static constexpr uint32_t kStateCount = 2;
    SliderStyle mStates[kStateCount];
};

class Slider : public Control, public Kiv::Composite::Drawable {
public:
    enum Orientation : uint32_t { HORIZONTAL = 0, VERTICAL = 1 };

    using Styles = ClassStyles<SliderStyleStates>;
    static Styles& styles();
    static constexpr uint32_t kDefaultStyleId = Kiv::Base::hashFnv1a("slider");

    Slider() : Slider(HORIZONTAL, 0.0f, 1.0f, 0.0f) {}
    Slider(uint32_t orientation, float minimum, float maximum, float step);
    ~Slider() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    // The size minimum, the number label's style, the style's step; then the
    // fraction is snapped and the number label updated.
    void refreshState() override;
    const SliderStyle* stateStyle(uint8_t state) const;
    const SliderStyle* currentStateStyle() const { return stateStyle(getState()); }
    // With a track picture: per axis the larger of its size and the hint;
    // otherwise the layout's measure.
    Kiv::Composite::LayoutSize sizeHint() const override;
    Kiv::Composite::LayoutSize minimumSizeHint() const override { return sizeHint(); }
    // Snaps the fraction and updates the number label.
    void onSizeChanged(float width, float height) override;

    void setOrientation(uint32_t orientation);
    uint32_t orientation() const { return mOrientation; }
    bool isVertical() const { return mOrientation != HORIZONTAL; }
    // The maximum follows a larger minimum, the minimum a smaller maximum.
    // Values that are not numbers are ignored.
    void setMinimum(float value);
    void setMaximum(float value);
    // Held to 0 .. maximum - minimum.
    void setStep(float value);
    float minimum() const { return mMinimum; }
    float maximum() const { return mMaximum; }
    float step() const { return mStep; }
    // Held to the range, snapped to a multiple of the step (counted from 0,
    // halves away from zero), then sent as "UI::EVENT_SLIDER_CHANGED".
    void setValue(float value);
    // The maximum while the range is not above 0.
    float value() const;
    float fraction() const { return mFraction; }
    // Held to 0..1, not snapped; sends "UI::EVENT_SLIDER_CHANGED".
    void setFraction(float value);
    // Comma-separated texts chosen by the value's integer part; empty shows
    // the number. Seen at the next update of the number label.
    void setLabels(const Kiv::Base::WString& labels) { mLabels = labels; }
    void setShowNumber(bool on);

    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;
    // The track over the padded area and the thumb at the fraction (the
    // pressed picture while a pointer holds the slider).
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    // The track's texture.
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;

    virtual void onPress(Kiv::Composite::Event& event);
    virtual void onRelease(Kiv::Composite::Event& event);
    virtual void onHold(Kiv::Composite::Event& event);
    virtual void onFocusKill(Kiv::Composite::Event& event);

    Label mNumberLabel;
    uint32_t mOrientation = HORIZONTAL;
    Kiv::Base::WString mLabels;
    float mMinimum = 0.0f;
    float mMaximum = 1.0f;
    float mStep = 0.0f;
    float mFraction = 0.0f;
    // The fraction at the press of the drag in progress; -1 between drags.
    float mDragStartFraction = -1.0f;
    // The pointer that pressed; null between presses.
    const void* mpHeldPointer = nullptr;

private:
    // The fraction at the pointer, snapped and held to 0..1; the number
    // label follows.
    void setFromPointer(const Kiv::Composite::Event& event);
    void snapFraction();
    void updateNumberLabel();
    void sendSliderEvent(uint32_t id, const Kiv::Composite::Event* cause);
    // The thumb's length along the track for the pointer and the label.
    float thumbLength() const;
};

} // namespace Kiv::UI
