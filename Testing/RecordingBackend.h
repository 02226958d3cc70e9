#pragma once
// A back-end table whose entries record their calls and arguments, with no
// device: texture records keep their settings and sizes in their own
// fields, built-in textures are three static records. Installing it saves
// the process's table; the destructor puts it back.
#include "KivRasterizer/Backend/Backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct BackendCall {
    std::string mName;
    uint32_t mSlot = 0;            // slot, or the first level of a texture creation
    std::vector<float> mValues;    // constants; for creations count, format, width, height
    const void* mpObject = nullptr; // the texture concerned
    bool operator==(const BackendCall& other) const
    {
        return mName == other.mName && mSlot == other.mSlot && mValues == other.mValues &&
               mpObject == other.mpObject;
    }
};

class RecordingBackend {
public:
    RecordingBackend();
    ~RecordingBackend();
    RecordingBackend(const RecordingBackend&) = delete;
    RecordingBackend& operator=(const RecordingBackend&) = delete;

    // Constants, texture binds, creations, sampler changes and destroys
    // since the last clear, in order.
    std::vector<BackendCall>& calls();
    void clear();
    // The 256 bytes of the last 64 x 1 texture created from data.
    const std::vector<uint8_t>& lastTextureBytes() const;

private:
    Kiv::Rasterizer::BackendTable mSaved;
};

// The recording table's built-in texture of index 0 to 2.
Kiv::Rasterizer::Texture* builtinTexture(uint32_t index);

} // namespace Kiv::Testing
