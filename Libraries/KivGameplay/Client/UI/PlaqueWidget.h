#pragma once
// The control drawn above an actor: a name label (carrying the player's
// platform icon), up to four rows of plaque bars, a side label and a
// localised caption with its backdrop. All sizes, gaps, paddings and
// images come from the widget's theme style, so one widget serves heroes,
// enemies and objects. Frame thread only.
#include "KivBase/Text/WString.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/Drawable.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/StyleImage.h"
#include "KivUI/StyleTable.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {

// The label class of the plaque's name and caption: a text label with a
// style table of its own that takes its preferred size from its text.
class PlaqueLabel : public Kiv::UI::Label {
public:
    using Styles = Kiv::UI::ClassStyles<Kiv::UI::LabelStyle>;
    static Styles& styles();
    static constexpr uint32_t kDefaultStyleId = 0xf975c1ecu;

    PlaqueLabel();

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
};

constexpr uint32_t kPlaqueRows = 4;

struct PlaqueRowStyle {
    uint8_t mbEnabled = 0;
    std::string mBarStyle;
    uint32_t mHeight = 0;
    uint32_t mInset = 0;
    int32_t mGap = 0;
};

struct PlaqueWidgetStyle {
    // The hit strength of a shown value from three inputs (the plaque
    // passes the value and the actor's health and maximum health).
    using HitStrengthFunction = float (*)(void* context, float first, float second, float third);

    Kiv::UI::StyleImage mBackground;
    Kiv::UI::StyleImage mHighlight;
    // Red, green, blue in the low three bytes.
    uint32_t mBackgroundColour = 0xFFFFFFu;
    float mBackgroundAlpha = 1.0f;
    uint32_t mCaptionBackdropStyleId = 0;
    uint32_t mMinimumWidth = 0;
    // Kept for styles that give them; the widget measures its own height.
    uint32_t mHeight = 0;
    uint32_t mReservedWord = 3;
    // Left, top, right, bottom.
    uint32_t mPadding[4] = {0, 0, 0, 0};
    std::string mNameLabelStyle;
    int32_t mNameLabelY = 0;
    PlaqueRowStyle mRows[kPlaqueRows];
    HitStrengthFunction mpHitStrength = nullptr;
    void* mpHitStrengthContext = nullptr;
};

class PlaqueWidget : public Kiv::UI::Control, public Kiv::Composite::Drawable {
public:
    using Styles = Kiv::UI::ClassStyles<PlaqueWidgetStyle>;
    static Styles& styles();
    static constexpr uint32_t kDefaultStyleId = 0xcd992a6bu;
    // Hit strength without a style function.
    static constexpr float kDefaultHitStrength = 0.5f;
    static constexpr uint32_t kCaptionColour = 0xFF5ED6FFu; // 255, 214, 94, opaque
    static constexpr float kIconSize = 45.0f;

    enum Flags : uint8_t {
        kFlagRowsShown = 1u << 0,
        kFlagRow0Shown = 1u << 1,
        kFlagRows1To3Shown = 1u << 2,
        kFlagCaptionShown = 1u << 3,
        kFlagHighlight = 1u << 4,
    };

    explicit PlaqueWidget(const char* name = nullptr);
    ~PlaqueWidget() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    // The apply steps: rows, caption and its backdrop, side label, size and
    // anchor, name label.
    void refreshState() override;

    void setNameText(const Kiv::Base::WString& text, bool substitute);
    void setNameTextAndRefresh(const Kiv::Base::WString& text, bool substitute);
    void setColourIndex(uint32_t index);
    void layoutRows();
    void setVisible(bool visible);
    void fadeTo(float alpha, float seconds);
    void fadeInnerTo(float alpha, float seconds);
    void setNameVisible(bool visible);
    void setSideLabelVisible(bool visible);
    void setIconVisible(bool visible);
    void setCaptionShown(bool shown);
    void setSideLabelFont(const char* path, const char* name);
    void setCaptionKey(const char* key);
    void setSlotMaximum(uint32_t row, uint32_t slot, float value);
    void setSlotValue(uint32_t row, uint32_t slot, float value, bool animated);
    void setSlotIndicatorPosition(uint32_t row, uint32_t slot, float fraction);
    void setSlotIndicatorShown(uint32_t row, uint32_t slot, bool shown);
    // Row 0 and row 1 keep their flag; a negative row shows or hides all.
    void showRow(bool shown, int32_t row);
    void showValue(float first, float second, float third);
    void flashRows();
    void setRowValue(uint32_t row, float value);
    void setIcon(uint32_t family);

    // The measure: the minimum width and paddings grown by the shown rows.
    Kiv::Math::Vector2 preferredSize() const;
    // The background image's pixel size when loaded, else the node's size.
    Kiv::Math::Vector2 naturalSize() const;
    Kiv::Composite::LayoutSize sizeHint() const override;

    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;
    // The highlight around the rows, then the background.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    // The background's texture when loaded, else the highlight's.
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;

    const PlaqueWidgetStyle* widgetStyle() const { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }
    Kiv::UI::PlaqueBar* row(uint32_t index) const { return index < kPlaqueRows ? mpRows[index] : nullptr; }
    uint8_t flags() const { return mFlags; }
    uint32_t colourIndex() const { return mColourIndex; }

    // Fades act on the outer node (the whole widget) or the inner one.
    Kiv::Composite::Node mOuter;
    Kiv::Composite::Node mInner;
    Kiv::UI::PlaqueBar* mpRows[kPlaqueRows] = {};
    PlaqueLabel mNameLabel;
    PlaqueLabel mCaption;
    Kiv::UI::Image mSideLabel;
    Kiv::UI::Image mCaptionBackdrop;
    Kiv::UI::Image mIcon;
    // The nodes hung on the plaque by its owner (text overlays, counters):
    // not owned, unlinked when the widget goes.
    Kiv::Composite::Node mAttachments;
    // Pixels the owner raises or lowers the widget by when it places it.
    int32_t mVerticalOffset = 0;

private:
    // Whether the row counts in the measure and the row layout.
    bool rowMeasured(uint32_t index) const;
    void sizeLabel(Kiv::UI::Label& label);

    uint32_t mColourIndex = 0;
    uint8_t mFlags = kFlagRowsShown | kFlagRow0Shown | kFlagRows1To3Shown;
};

// The name text with every "[variable]" of its first token replaced by the
// level's integer variable of that name; unchanged without such a variable
// or without a level.
Kiv::Base::WString substituteLevelVariable(const Kiv::Base::WString& text);

} // namespace Kiv::Gameplay
