#pragma once
// The node that shows a text: a layout node owning a text layout, a font set
// reference, a text colour and an optional drop shadow and fake outline
// drawn from the same glyphs. It sizes itself from the laid-out text, wraps
// at its own width with word wrap on, and can scale itself down to fit a
// width, a height or an area.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/Tintable.h"
#include "KivComposite/Text/TextLayout.h"

#include <cstdint>

namespace Kiv::Composite {

class TextNode : public LayoutNode, public Drawable, public Tintable {
public:
    enum Flags : uint8_t {
        kFlagKindMask = 0x03,
        kFlagShadow = 1u << 2,
        kFlagFakeOutline = 1u << 3,
        // The set's first face draws plain coverage (the font shader).
        kFlagFontFileGlyphs = 1u << 4,
    };
    // Size policy MAXIMUM on both axes (PREFERRED across with word wrap),
    // expanding on both.
    static constexpr uint16_t kLayoutFlags = 0x1844;
    static constexpr uint16_t kWrappingLayoutFlags = 0x1845;
    // Built-in shaders: coverage from a one-byte texture, and the tinted
    // texture of bitmap fonts.
    static constexpr uint32_t kFontShader = 16;
    static constexpr uint32_t kBitmapShader = 6;

    TextNode();
    // Releases the font set held.
    ~TextNode() override;

    // Node and layout node.
    Kiv::Math::Vector2 getSize() const override;
    void onScreenSizeChanged(float width, float height) override;
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items,
                           const RenderView& view) override;
    void onSizeChanged(float width, float height) override;
    LayoutSize sizeHint() const override;
    LayoutSize minimumSizeHint() const override { return sizeHint(); }

    virtual void setText(const Kiv::Base::WString& text);
    virtual void clearText();

    // Tintable.
    void setColor(uint32_t rgba) override { mColor = rgba; }
    uint32_t* getColor() override { return &mColor; }

    // Drawable.
    void emitVertices(VertexWriter& writer) override;
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    const Kiv::Rasterizer::Program* getShader() override;
    uint32_t getShaderParams(float* out) override
    {
        (void)out;
        return 0;
    }

    // An index that names no loaded set holds none.
    void setFont(uint8_t index);
    uint8_t getFont() const { return mFontIndex; }
    void setFontByName(const char* name, uint32_t rgba);
    void setFontAndColor(uint8_t index, uint32_t rgba);
    void setWordWrap(bool on);
    void setKeepWordsWhole(bool on);
    void setShadow(bool on) { setFlag(kFlagShadow, on); }
    void setFakeOutline(bool on) { setFlag(kFlagFakeOutline, on); }
    void setShadowColor(uint32_t rgba) { mShadowColor = rgba; }
    void setShadowOffset(int8_t x, int8_t y)
    {
        mShadowOffset[0] = x;
        mShadowOffset[1] = y;
    }
    uint8_t getFlags8() const { return mFlags; }

    // The layout's own.
    void setMarkup(bool on) { mLayout.setMarkup(on); }
    void setAlignment(int32_t alignment) { mLayout.setAlignment(alignment); }
    void setWrapWidth(float width) { mLayout.setWrapWidth(width); }
    float getWrapWidth() const { return mLayout.getWrapWidth(); }
    void setMasked(bool on) { mLayout.setMasked(on); }
    bool isMasked() const { return mLayout.isMasked(); }
    void setFlags(uint8_t flags) { mLayout.setFlags(flags); }
    uint8_t getFlags() const { return mLayout.getFlags(); }
    Kiv::Math::Vector4 getTextSize() const { return mLayout.getSize(); }
    TextLayout& layout() { return mLayout; }

    // Scales the node down (not below minScale, not above 1) so that the
    // text at the given scale fits the width; -1 leaves the scale as given.
    void scaleToFitWidth(float maxWidth, float minScale, float scale);
    // The same against the node's height.
    void scaleToFitHeight(float maxHeight, float minScale, float scale);
    // Wraps and scales the text so that it fills about the area.
    void scaleToFitArea(float width, float height);

    uint32_t mColor = 0xFFFFFFFFu;
    uint32_t mShadowColor = 0xFF000000u;

private:
    void setFlag(uint8_t flag, bool on)
    {
        mFlags = on ? uint8_t(mFlags | flag) : uint8_t(mFlags & ~flag);
    }
    void setUniformScale(float scale);
    // One pass of the glyphs into the writer.
    void emitPass(VertexWriter& writer, uint32_t rgba, float x, float y, float sx, float sy, bool markup);

    // Measuring reshapes on demand.
    mutable TextLayout mLayout;
    uint8_t mFontIndex = kNoFontSet;
    int8_t mShadowOffset[2] = {1, 1};
    uint8_t mFlags = kFlagFontFileGlyphs;
};

} // namespace Kiv::Composite
