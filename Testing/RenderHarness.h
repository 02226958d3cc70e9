#pragma once
// Starts the back end the way the renderer does (the reported kind bound,
// then its init) on a layer of its own of a given size, with the host
// clock held still, runs frames and reads back what was presented.
// Everything is put back when it goes.
#include "KivRasterizer/Backend/Backend.h"
#include "Testing/ImageGolden.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform {
class CAMetalLayer;
}

namespace Kiv::Rasterizer {
struct GeometryItem;
class PassTarget;
class RenderCamera;
} // namespace Kiv::Rasterizer

namespace Kiv::Testing {

// The image of the last frame committed to the layer (the GPU's work
// waited for) as RGBA, top row first (empty before any), and its comparison with Testing/Golden/<name>.png, exact; with
// KIV_WRITE_GOLDENS set the image is written there instead. Empty on a
// match, else why not.
RgbaImage presentedImage(const Kiv::Platform::CAMetalLayer* layer);
std::string matchPresentedImage(const Kiv::Platform::CAMetalLayer* layer, const std::string& name);

// Compares image with Testing/Golden/<name>.png, exactly or within the
// default tolerance; with KIV_WRITE_GOLDENS set writes it there instead.
// Empty on a match or a write, else why not.
std::string matchOrWriteGolden(const RgbaImage& image, const std::string& name, bool bExact);

// A 4-byte-a-texel texture's level 0 as it is stored, top row first
// (empty when the texture has no GPU side).
std::vector<uint8_t> readRgba8(const Kiv::Rasterizer::Texture& texture);

class RenderHarness {
public:
    RenderHarness(uint32_t width = 256, uint32_t height = 128);
    ~RenderHarness();
    RenderHarness(const RenderHarness&) = delete;
    RenderHarness& operator=(const RenderHarness&) = delete;

    // False when no device exists (the harness then does nothing).
    bool ok() const { return mbOk; }
    uint32_t width() const { return mWidth; }
    uint32_t height() const { return mHeight; }

    void beginFrame();
    // Ends the frame and waits until the GPU has finished it.
    void endFrame();
    // The last presented image as RGBA, top row first (empty before any).
    RgbaImage presented() const;
    uint64_t presentedCount() const;
    // One frame drawing the items in the forward pass into the target (its
    // colour and depth cleared first, depth to 1), and the target's first
    // colour texture read back as RGBA, top row first (empty when it has
    // none).
    RgbaImage drawForward(const char* name, Kiv::Rasterizer::GeometryItem** items, uint32_t count,
                          Kiv::Rasterizer::PassTarget& target, Kiv::Rasterizer::RenderCamera& camera,
                          const float (&clear)[3]);
    // The fake host clock's time in seconds.
    double& clock() { return mClock; }
    void waitIdle() const;

    // Compares the presented image with Testing/Golden/<name>.png (exactly,
    // as the back end's goldens are); with KIV_WRITE_GOLDENS set writes it
    // there instead. Empty on a match, else why not.
    std::string matchPresented(const std::string& name) const;

private:
    bool mbOk = false;
    uint32_t mWidth;
    uint32_t mHeight;
    double mClock = 100.0;
    std::unique_ptr<Kiv::Platform::CAMetalLayer> mpLayer;
    Kiv::Rasterizer::BackendTable mSaved;
};

} // namespace Kiv::Testing
