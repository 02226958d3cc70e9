#pragma once
// The picture control of the library: shows one picture (an atlas region
// drawn plain, three-, nine- or seventeen-sliced, or with a tiled centre)
// over its rectangle. It tints, fades, desaturates, flips and rotates it,
// keeps its aspect while the layout sizes it (CONTAIN), crops it to cover
// its rectangle (COVER) and can draw only a radial sector of it. Its style
// gives a picture per visual state, shown while the image has none of its
// own, and names three pictures (atlas path and region name each), of which
// selectStyleImage picks one. Frame thread only.
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/Tintable.h"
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

// The look of one visual state: its picture (a class deriving from the
// image extends the record at its end).
struct ImageStyleState {
    ImageAsset mAsset;
};

struct ImageStyle {
    enum ResizeMode : uint8_t { FIXED = 0, CONTAIN = 1, COVER = 2, STRETCH = 3 };
    static constexpr uint32_t kStateCount = 8;
    static constexpr uint32_t kSourceCount = 3;
    // By visual state.
    ImageStyleState mStates[kStateCount];
    // The pictures selectStyleImage picks from.
    ImageSource mSources[kSourceCount];
};

class Image : public Control, public Kiv::Composite::Drawable {
public:
    // mFlags: saturation in bits 0-7, shader 8-12, blend mode 13-15, resize
    // mode 16-17, then single bits.
    static constexpr uint32_t kFlagOwnsAsset = 1u << 18;
    static constexpr uint32_t kFlagWinding = 1u << 19;
    static constexpr uint32_t kFlagResizeModeSet = 1u << 20;
    static constexpr uint32_t kFlagFixedSizeSet = 1u << 21;
    static constexpr uint32_t kFlagColorSet = 1u << 22;
    static constexpr uint32_t kFlagLayoutFlagsSet = 1u << 23;
    static constexpr uint32_t kFlagFlipH = 1u << 24;
    static constexpr uint32_t kFlagFlipV = 1u << 25;
    static constexpr uint32_t kInitialFlags = 0x8026ffu;
    static constexpr uint32_t kShaderSaturation = 9;
    static constexpr uint32_t kDefaultStyleId = 0xb35135fau;

    using Styles = ClassStyles<ImageStyle>;
    static Styles& styles();

    // 50 x 50, layout-flag word 0x1800, no picture.
    Image();
    // Frees an owned picture.
    ~Image() override;

    void applyStyle() override { styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return styles().hasStyle(name); }
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }
    // The picture's minimum size (when both are set), the aspect fit, a
    // layout request.
    void refreshState() override;

    // A new owned picture of one region (path, name); runs the aspect fit
    // and asks for a new layout.
    void setImage(const char* path, const char* name);
    void setThreeSliceImage(const char* path, const char* baseName, bool horizontal);
    void setNineSliceImage(const char* path, const char* baseName, bool stretchSides);
    void setSeventeenSliceImage(const char* path, const char* baseName);
    // A new owned copy of the look (its picture, colour, resize mode and
    // minimum size); runs the aspect fit and asks for a new layout.
    void setImageFrom(const ImageAsset& look);
    // Uses the asset without owning it, then applies the style.
    void setAsset(ImageAsset* asset);
    // Frees an owned picture, forgets a borrowed one; the style's picture
    // shows again.
    void releaseImage() { releaseAsset(); }
    // For index 0 to 2 and a set style: setImage with the style's picture of
    // that number. Anything else is ignored.
    void selectStyleImage(uint32_t index);

    void setColor(uint32_t rgba);
    uint32_t getColor() const;
    // The colour interface colour tweens drive: it sets the image's own
    // tint (as setColor) and reads it where it is held.
    Kiv::Composite::Tintable& tintTarget() { return mTintTarget; }
    // s of 0..1 (clamped): bits 0-7 and the desaturating shader.
    void setSaturation(float s);
    bool getSaturation(float& out) const;
    void setShader(uint32_t id) { mFlags = (mFlags & ~(0x1fu << 8)) | (id & 0x1fu) << 8; }
    // The strength of the shader's effect: bits 0-7 only, the shader stays.
    void setEffectStrength(uint8_t strength) { mFlags = (mFlags & ~0xffu) | strength; }
    uint8_t effectStrength() const { return uint8_t(mFlags & 0xffu); }
    uint32_t shaderId() const { return mFlags >> 8 & 0x1fu; }
    void setBlendMode(uint32_t mode) { mFlags = (mFlags & ~(7u << 13)) | (mode & 7u) << 13; }
    // Marks the mode explicit; a different mode asks for a new layout.
    void setResizeMode(uint32_t mode);
    void setWinding(bool on) { setFlag(kFlagWinding, on); }
    void setWindingStart(float t);
    void setWindingEnd(float t);
    void setWindingRange(float start, float end);
    void setRotation(float degrees) { mRotation = degrees * 0.017453292f; }
    void setFlipH(bool on) { setFlag(kFlagFlipH, on); }
    void setFlipV(bool on) { setFlag(kFlagFlipV, on); }
    void setFixedSliceScale(float s) { mFixedSliceScale = s; }
    // Measured instead of the picture's size.
    void setMeasuredSize(uint32_t width, uint32_t height);
    // The picture's natural size; 0 x 0 without one.
    Kiv::Composite::LayoutSize naturalSize() const;
    // The resize mode in force: the explicit one, else the picture's.
    uint32_t resizeMode() const;
    // The picture in force: the image's own, else the current state's of
    // the style; null without either.
    const ImageAsset* assetInForce() const;
    const ImageAsset* asset() const { return assetInForce(); }
    // The style's record of a state; null while the style is off or none
    // is applied.
    // Classes built on the image keep records of their own that extend the
    // image's.
    virtual const ImageStyleState* stateStyle(uint8_t state) const;
    const ImageStyleState* currentStateStyle() const { return stateStyle(getState()); }

    void onSizeChanged(float width, float height) override;
    int32_t heightForWidth(int32_t width) override;
    int32_t widthForHeight(int32_t height) override;
    void setLayoutFlags(uint16_t flags) override;
    // The measured size: the fixed size, else the natural size within the
    // size limits, else the node's.
    Kiv::Composite::LayoutSize sizeHint() const override;

    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;
    // The picture over the pixel rectangle in the colour in force.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    const Kiv::Rasterizer::Program* getShader() override;
    // The saturation for the desaturating shader; nothing for the others,
    // which read the tint block's white.
    uint32_t getShaderParams(float* out) override;
    Kiv::Composite::BlendMode getBlendMode() override
    {
        return Kiv::Composite::BlendMode(mFlags >> 13 & 7u);
    }

    // The image's own style data; null for a class whose records are not
    // the image's.
    virtual const ImageStyle* imageStyle() const { return mpStyle ? &Styles::of(mpStyle)->mData : nullptr; }

    ImageAsset* mpAsset = nullptr;
    float mWindingStart = 0.0f;
    float mWindingEnd = 1.0f;
    uint32_t mColor = 0xffffffffu;
    Kiv::Composite::LayoutSize mFixedSize{0, 0};
    float mFixedSliceScale = 1.0f;
    float mRotation = 0.0f;
    Kiv::Math::Vector2 mPivot{0.5f, 0.5f};
    uint32_t mFlags = kInitialFlags;
    std::string mImagePath;
    std::string mImageName;

private:
    class TintTarget : public Kiv::Composite::Tintable {
    public:
        explicit TintTarget(Image& image) : mImage(image) {}
        void setColor(uint32_t rgba) override { mImage.setColor(rgba); }
        uint32_t* getColor() override { return &mImage.mColor; }

    private:
        Image& mImage;
    };

    void setFlag(uint32_t flag, bool on) { mFlags = on ? mFlags | flag : mFlags & ~flag; }
    bool hasFlag(uint32_t flag) const { return (mFlags & flag) != 0; }
    void releaseAsset();
    // A new owned asset, loaded by the caller.
    ImageAsset& newAsset();
    void pictureSet();
    // The picture's width / height, 1 without content or with a zero side.
    float aspect() const;
    void fitAspect(float width, float height);
    void drawSector(Kiv::Composite::VertexWriter& writer, const SkinRegions& regions, uint32_t color, float x,
                    float y, float w, float h);

    TintTarget mTintTarget{*this};
};

} // namespace Kiv::UI
