/*
 * Draws the text caret as one tinted quad and blinks it by flipping a flag from onUpdate. listenTo
 * ties it to a host node whose text events restart the timer through onTextEvent. For drawing,
 * recordRenderTasks records the caret as its own drawable, and the quad's colour and the shader
 * parameters both take their alpha from vertexAlpha.
 */
#include "KivUI/Controls/TextCursor.h"

#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/ListenerBinding.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

namespace {

// listenTo and stopListening both walk this table, so an event added here is bound and removed
// alike.
const uint32_t* const kBlinkResetEvents[] = {&EVENT_TEXT_BEGIN, &EVENT_TEXT_UPDATED, &EVENT_TEXT_RETURN,
                                             &EVENT_TEXT_CANCELLED, &EVENT_TEXT_ENDED};

} // namespace

TextCursor::TextCursor()
{
    setShown(false);
}

TextCursor::~TextCursor()
{
    stopListening();
}

void TextCursor::setShown(bool on)
{
    setNodeVisible(this, on);
    setFlag(Kiv::Composite::kNodeActive, on);
}

void TextCursor::listenTo(Kiv::Composite::Node* host)
{
    // Leaves the old host first, so listening to the same host twice does not bind the listeners
    // twice.
    stopListening();
    mpHost = host;
    if (!host)
        return;
    for (const uint32_t* id : kBlinkResetEvents)
        bindListener<&Kiv::Composite::EVENT, &TextCursor::onTextEvent>(*host, *id, this);
}

void TextCursor::stopListening()
{
    if (!mpHost)
        return;
    for (const uint32_t* id : kBlinkResetEvents)
        mpHost->removeListeners(*id);
    mpHost = nullptr;
}

bool TextCursor::onTextEvent(Kiv::Composite::Event&)
{
    resetBlink();
    return false;
}

void TextCursor::onUpdate(float dt)
{
    mBlinkTimer += dt;
    if (mBlinkTimer >= kBlinkSeconds) {
        mBlinkFlags ^= 1u;
        // The excess is dropped, not carried over: a frame of 0.5 s flips the flag once and the
        // next phase starts from 0.
        mBlinkTimer = 0.0f;
    }
}

void TextCursor::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                                   const Kiv::Composite::RenderView& view)
{
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

uint8_t TextCursor::vertexAlpha()
{
    const float worldAlpha = getWorldTransform().mAlpha;
    // Half of a full 255 is 127.5, which rounds to 128. The clamp comes before the cast, as
    // converting a float outside the byte's range is undefined in C++.
    return uint8_t(std::clamp(std::round(worldAlpha * float(mColor >> 24)), 0.0f, 255.0f));
}

void TextCursor::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    if (!isBlinkOn() || !writer.hasRoomForQuad())
        return;
    Kiv::Math::Vector2 topLeft;
    Kiv::Math::Vector2 bottomRight;
    getPixelRect(topLeft, bottomRight);
    const float x = topLeft.x + mOffset[0];
    const float y = topLeft.y + mOffset[1];
    // Only the top byte is replaced: 0xffffffff at a world alpha of 0.5 becomes 0x80ffffff.
    const uint32_t rgba = (mColor & 0x00ffffffu) | uint32_t(vertexAlpha()) << 24;
    Kiv::Composite::emitQuad(writer, rgba, false, x, y, x + mCursorWidth, y + mCursorHeight, 0.0f, 0.0f, 0.0f,
                             1.0f, 1.0f);
}

uint32_t TextCursor::getTextures(Kiv::Rasterizer::Texture** out)
{
    (void)out;
    return 0;
}

const Kiv::Rasterizer::Program* TextCursor::getShader()
{
    return Kiv::Rasterizer::Backend::getBuiltinProgram(Kiv::Composite::SHADER_TINT);
}

uint32_t TextCursor::getShaderParams(float* out)
{
    if (!out)
        return 0;
    // Uses the rounded byte so that the parameters match the vertex alpha. Opaque red, 0xff0000ff,
    // at a world alpha of 0.5 gives about 0.502, 0, 0, 0.502.
    const float alpha = float(vertexAlpha()) / 255.0f;
    out[0] = float(mColor & 0xFFu) / 255.0f * alpha;
    out[1] = float((mColor >> 8) & 0xFFu) / 255.0f * alpha;
    out[2] = float((mColor >> 16) & 0xFFu) / 255.0f * alpha;
    out[3] = alpha;
    return 4;
}

} // namespace Kiv::UI
