#pragma once
// The number a buff-counter plaque shows over an actor: one themed picture
// with a number label, or the picture repeated once per unit of the count up
// to a cap. From a threshold count on, a second colour and scale are used.
// Every look comes from the theme style the control applies. Frame thread
// only.
#include "KivComposite/Render/Drawable.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/StyleTable.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {

struct BuffCounterVariant {
    // Bytes red, green, blue (red lowest); the alpha byte is not read.
    uint32_t mColor = 0xffffffu;
    float mAlpha = 1.0f;
    float mScale = 1.0f;
};

struct BuffCounterStyle {
    Kiv::UI::ImageAsset mImage;
    // The picture's size in pixels; 0: the picture's region's.
    uint32_t mImageWidth = 0;
    uint32_t mImageHeight = 0;
    BuffCounterVariant mNormal;
    // From this count on the threshold variant is used; negative: never.
    int32_t mThreshold = -1;
    BuffCounterVariant mThresholdVariant;
    // The number label's style.
    std::string mLabelStyle;
    // Set: the picture is repeated once per unit, at most mMaxRepeat times.
    uint8_t mbRepeat = 0;
    int32_t mMaxRepeat = 0;
};

class BuffCounterControl : public Kiv::UI::Control, public Kiv::Composite::Drawable {
public:
    using Styles = Kiv::UI::ClassStyles<BuffCounterStyle>;
    static Styles& styles();
    static constexpr uint32_t kClassStyleId = 0xb938d673u;
    // The label's x when the count is 1 (a lone "1" looks off-centre).
    static constexpr float kSingleDigitShift = -2.0f;

    // State 0, count 0, the label as the only child.
    BuffCounterControl();
    ~BuffCounterControl() override;

    // Placed by its centre (anchor (0.5, 0.5), positioned by the anchor),
    // with the style by name, the label centred and empty; the placement
    // tells the plaque where the control stands (CPlaque::kPlace...).
    void setUp(uint32_t placement, const char* styleName);
    uint32_t placement() const { return mPlacement; }

    // The current theme's table applies the control's style id, then the
    // state is refreshed.
    void applyStyle() override { applyTheme(); }
    void applyTheme();
    bool hasStyle(const char* name) const override { return hasThemeStyle(name); }
    bool hasThemeStyle(const char* name) const;
    uint32_t defaultStyleId() const override { return kClassStyleId; }
    // One picture: the label takes the style's label style. Repeated: the
    // label is hidden.
    void refreshState() override;
    // The record of a visual state (the table holds one record for every
    // state); null without a style.
    Kiv::UI::StyleRecord* styleForState(uint8_t state) const override;
    Kiv::UI::StyleRecord* currentStyle() const override { return styleForState(getState()); }
    BuffCounterStyle* counterStyle() const;

    // (scale x width x n, scale x height) of the variant in force, n the
    // repeat count (1 for one picture); (0, 0) without a style.
    Kiv::Math::Vector2 measure() const;
    // The picture's size, its width times the repeat count; without a
    // picture the layout node's own hint.
    Kiv::Composite::LayoutSize preferredSize() const;
    Kiv::Composite::LayoutSize sizeHint() const override { return preferredSize(); }
    // The style's picture texture; false without a style or texture.
    bool getImage(Kiv::Rasterizer::Texture*& out) const;
    // The label's own refresh, then its x: -2 for the count 1, else 0.
    void refreshLabelPosition();
    void arrangeChildren() override;

    // The variant in force for the count.
    const BuffCounterVariant& variant(const BuffCounterStyle& style) const;
    // The pictures drawn: min(count, cap) when repeated (0 when negative),
    // else 1.
    int32_t pictureCount(const BuffCounterStyle& style) const;

    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;
    // The pictures in the variant's colour at alpha floor(255.999 x opacity
    // x variant alpha), premultiplied; edges rounded half away from zero.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;

    Kiv::UI::Label countLabel;
    int32_t count = 0;

private:
    uint32_t mPlacement = 1; // above the plaque
};

} // namespace Kiv::Gameplay
