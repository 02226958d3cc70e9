#pragma once
// The blinking caret of the text input: a layout node that draws one
// rectangle in the plain colour shader at its world position plus an
// offset, while its blink flag is set. The flag flips every 0.33 s; every
// text event on the node it listens to restarts that phase, so the caret
// stays steady while text arrives faster. Frame thread only.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Render/Drawable.h"

#include <cstdint>

namespace Kiv::UI {

class TextCursor : public Kiv::Composite::LayoutNode, public Kiv::Composite::Drawable {
public:
    static constexpr float kBlinkSeconds = 0.33f;

    // Hidden and inactive; width 1, height 50, white.
    TextCursor();
    // Takes its blink-reset listeners off the node it listens to.
    ~TextCursor() override;

    // The text begin, updated, return, cancelled and ended events that reach
    // host restart the blink phase. One host at a time; a new one replaces
    // the old.
    void listenTo(Kiv::Composite::Node* host);

    // The blink.
    void onUpdate(float dt) override;
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                           const Kiv::Composite::RenderView& view) override;

    // One quad from the world position plus the offset, width x height,
    // while the blink flag is set and the writer has room for it.
    void emitVertices(Kiv::Composite::VertexWriter& writer) override;
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    const Kiv::Rasterizer::Program* getShader() override;
    // The colour, premultiplied by its alpha times the node's.
    uint32_t getShaderParams(float* out) override;

    void setOffset(float x, float y)
    {
        mOffset[0] = x;
        mOffset[1] = y;
    }
    void setColor(uint32_t rgba) { mColor = rgba; }
    void setCursorWidth(float width) { mCursorWidth = width; }
    void setCursorHeight(float height) { mCursorHeight = height; }
    void setBlink(bool on) { mBlinkFlags = on ? uint8_t(mBlinkFlags | 1u) : uint8_t(mBlinkFlags & ~1u); }
    bool isBlinkOn() const { return (mBlinkFlags & 1u) != 0; }
    void resetBlink() { mBlinkTimer = 0.0f; }
    // Visible and active together (the focus engine follows the visible bit).
    void setShown(bool on);

    float mOffset[2] = {0.0f, 0.0f};
    // Bytes red, green, blue, alpha.
    uint32_t mColor = 0xffffffffu;
    float mCursorWidth = 1.0f;
    float mCursorHeight = 50.0f;
    float mBlinkTimer = 0.0f;
    uint8_t mBlinkFlags = 0;

private:
    // Leaves the event to the host's other listeners and parents.
    bool onTextEvent(Kiv::Composite::Event& event);
    void stopListening();
    uint8_t vertexAlpha();

    Kiv::Composite::Node* mpHost = nullptr;
};

} // namespace Kiv::UI
