#pragma once
// The picture control of the library: a control that shows one region of
// an atlas over its rectangle. Its style records name three pictures (atlas
// path and region name each), of which selectStyleImage picks one. Frame
// thread only.
#include "KivComposite/Render/Drawable.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/StyleTable.h"

#include <cstdint>
#include <string>

namespace Kiv::UI {

struct ImageSource {
    std::string mPath;
    std::string mName;
};

struct ImageStyle {
    static constexpr uint32_t kSourceCount = 3;
    ImageSource mSources[kSourceCount];
};

class Image : public Control, public Kiv::Composite::Drawable {
public:
    using Styles = ClassStyles<ImageStyle>;
    static Styles& styles();

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }

    // Replaces the picture with the atlas region (path, name) and asks for a
    // new layout.
    void setImage(const char* path, const char* name);
    // For index 0 to 2 and a set style: setImage with the style's picture of
    // that number. Anything else is ignored.
    void selectStyleImage(uint32_t index);

    // The region's pixel size while loaded.
    Kiv::Composite::LayoutSize sizeHint() const override;
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;

    // The region over the pixel rectangle, white with the world alpha.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;

    ImageStyle* imageStyle() const { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }

    ImageAsset mAsset;
    std::string mImagePath;
    std::string mImageName;
};

} // namespace Kiv::UI
