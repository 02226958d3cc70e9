#pragma once
// A node's counted reference to a renderer texture: it turns a file-system
// path into its packed form, asks the renderer's texture manager for the
// texture (its reduced-resolution variant on small devices, when allowed)
// and finds named sub-images of the texture's atlas table.
#include "KivRasterizer/FrontEnd/TextureManager.h"

#include <cstdint>

namespace Kiv::Composite {

using AtlasEntry = Kiv::Rasterizer::TextureRegion;

class TextureRef {
public:
    enum Flags : uint8_t {
        kMirrorHorizontal = 1u << 0,
        kMirrorVertical = 1u << 1,
        // The reduced-resolution variant may be used.
        kAllowReduced = 1u << 2,
    };
    // Devices with at most this much memory use the reduced variant.
    static constexpr uint64_t kSmallDeviceRam = 0x20000000;

    // No texture; only the reduced-variant flag.
    void reset();
    // Requests the texture and keeps one reference to it. A texture held
    // before is not released: callers clear first.
    void load(const char* path);
    // Gives the reference back (the pointer stays; for destructors).
    void release();
    // Gives the reference back and forgets the texture.
    void clear();
    // The atlas sub-image of a name or an id; null when absent.
    const AtlasEntry* findEntry(const char* name) const;
    const AtlasEntry* findEntryById(uint32_t id) const;

    // Whether load would ask for the reduced variant on this device.
    bool wantsReducedVariant() const;
    // The texture once it is ready to draw, else null.
    Kiv::Rasterizer::Texture* readyTexture() const;

    Kiv::Rasterizer::TextureHandle* mpEntry = nullptr;
    uint8_t mFlags = kAllowReduced;
};

} // namespace Kiv::Composite
