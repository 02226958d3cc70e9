#pragma once
// A back-end table whose entries record their calls and arguments, with no
// device: texture records keep their settings and sizes in their own
// fields, built-in textures are three static records, a program's sort key
// is the first word of the code it was loaded from. Installing it saves
// the process's table; the destructor puts it back.
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

struct BackendCall {
    BackendCall() = default;
    BackendCall(std::string name, uint32_t slot, std::vector<float> values, const void* object,
                std::vector<uint64_t> words = {})
        : mName(std::move(name)), mSlot(slot), mValues(std::move(values)), mpObject(object), mWords(std::move(words))
    {
    }

    std::string mName;
    uint32_t mSlot = 0;            // slot, or the first level of a texture creation
    std::vector<float> mValues;    // constants; for creations count, format, width, height
    const void* mpObject = nullptr; // the texture, program or target concerned
    std::vector<uint64_t> mWords;   // render-state words
    bool operator==(const BackendCall& other) const
    {
        return mName == other.mName && mSlot == other.mSlot && mValues == other.mValues &&
               mpObject == other.mpObject && mWords == other.mWords;
    }
};

class RecordingBackend {
public:
    RecordingBackend();
    ~RecordingBackend();
    RecordingBackend(const RecordingBackend&) = delete;
    RecordingBackend& operator=(const RecordingBackend&) = delete;

    // Constants, texture binds, creations, sampler changes and destroys,
    // programs used (built-in ones by index), render state, depth compare
    // and write, matrices,
    // passes, clears, target sizes, buffers, fragment-buffer binds, matrix
    // palettes, draws, vertex-layout buffers, attributes, locks and unlocks
    // and pipeline-creation pushes and pops since the last clear, in order.
    // Vertex layouts keep their buffers in host memory.
    std::vector<BackendCall>& calls();
    void clear();
    // The 256 bytes of the last 64 x 1 texture created from data.
    const std::vector<uint8_t>& lastTextureBytes() const;
    // The calls with that name.
    std::vector<BackendCall> callsNamed(const std::string& name) const;
    // What supportsFeature answers (true at first).
    void setFeaturesSupported(bool supported);
    // The asynchronous pipeline-creation flags pushed and not popped, oldest first.
    const std::vector<uint8_t>& asyncFlags() const;
    // The bytes a live buffer was created with; null once released.
    const std::vector<uint8_t>* bufferBytes(const Kiv::Rasterizer::Buffer* buffer) const;
    // The pass description of the last beginPass.
    const Kiv::Rasterizer::PassDescription& lastPass() const;

private:
    Kiv::Rasterizer::BackendTable mSaved;
};

// The recording table's built-in texture of index 0 to 2.
Kiv::Rasterizer::Texture* builtinTexture(uint32_t index);

// The commands recorded into the list, nested groups flattened in order.
inline std::vector<Kiv::Rasterizer::RenderCommand*> recordedCommands(Kiv::Rasterizer::CommandList& list)
{
    std::vector<Kiv::Rasterizer::RenderCommand*> out;
    for (Kiv::Rasterizer::RenderCommand* c = list.children().mpHead; c; c = c->next()) {
        if (Kiv::Rasterizer::CommandList* group = c->asCommandList()) {
            for (Kiv::Rasterizer::RenderCommand* inner : recordedCommands(*group))
                out.push_back(inner);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace Kiv::Testing
