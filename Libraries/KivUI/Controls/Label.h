#pragma once
// The font-based label of the library: a control that shows one glyph set
// of an atlas (an icon font's glyph) over its rectangle. Its style records
// name three fonts (atlas path and glyph-set name each), of which
// selectStyleFont picks one. Frame thread only.
#include "KivComposite/Render/Drawable.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/StyleImage.h"
#include "KivUI/StyleTable.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

struct LabelFont {
    std::string mPath;
    std::string mName;
};

struct LabelStyle {
    static constexpr uint32_t kFontCount = 3;
    LabelFont mFonts[kFontCount];
};

class Label : public Control, public Kiv::Composite::Drawable {
public:
    using Styles = ClassStyles<LabelStyle>;
    static Styles& styles();

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }

    // Replaces the font reference with the glyph set (path, name) and asks
    // for a new layout.
    void setFont(const char* path, const char* name);
    // For index 0 to 2 and a set style: setFont with the style's font of
    // that number. Anything else is ignored.
    void selectStyleFont(uint32_t index);

    // The glyph's pixel size while loaded.
    Kiv::Composite::LayoutSize sizeHint() const override;
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;

    // The glyph over the pixel rectangle, white with the world alpha.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;

    LabelStyle* labelStyle() const { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }

    FontRef mFont;
    std::string mFontPath;
    std::string mFontName;
};

} // namespace Kiv::UI
