/*
 * Holds one counted texture reference, obtained by path in load and given back by release or
 * clear. The lookups read through the stored handle and return null while it or its record is
 * missing.
 */
#include "KivComposite/Image/TextureRef.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/String.h"
#include "KivVFS/UrlText.h"

namespace Kiv::Composite {

using Kiv::Rasterizer::ResourceManager;

void TextureRef::reset()
{
    // Drops the pointer without giving a reference back, so a texture still held has to be cleared
    // first.
    mpEntry = nullptr;
    mFlags = uint8_t((mFlags & ~(kMirrorHorizontal | kMirrorVertical | kAllowReduced)) | kAllowReduced);
}

bool TextureRef::wantsReducedVariant() const
{
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    // Memory of 512 MiB or less is enough by itself, and so is a screen that is not high
    // resolution.
    return (mFlags & kAllowReduced) != 0 && (device.getRamBytes() <= kSmallDeviceRam || !device.isHighResolution());
}

void TextureRef::load(const char* path)
{
    ResourceManager* manager = ResourceManager::getInstance();
    if (!manager || !path || !*path)
        return;
    Kiv::Base::String packed;
    if (!Kiv::VFS::hashedPath(path, packed)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Composite: no packed path for texture \"%s\"", path);
        return;
    }
    manager->requestTexture(packed.c_str(), wantsReducedVariant() ? Kiv::Rasterizer::kReducedVariantMipSkip : 0);
    mpEntry = manager->getTexture(packed.c_str(), 0, 0, 1);
}

void TextureRef::release()
{
    // The pointer is kept, so a second release would give the same reference back twice; clear
    // nulls it and can be repeated.
    if (mpEntry) {
        if (ResourceManager* manager = ResourceManager::getInstance())
            manager->release(mpEntry);
    }
}

void TextureRef::clear()
{
    release();
    mpEntry = nullptr;
}

const AtlasEntry* TextureRef::findEntry(const char* name) const
{
    return findEntryById(ResourceManager::regionNameHash(name));
}

const AtlasEntry* TextureRef::findEntryById(uint32_t id) const
{
    if (!mpEntry || !mpEntry->mpRecord)
        return nullptr;
    return ResourceManager::findRegion(mpEntry->mpRecord, id);
}

Kiv::Rasterizer::Texture* TextureRef::readyTexture() const
{
    // The acquire load makes what another thread wrote before a release store of the ready state
    // visible to the caller.
    if (!mpEntry || !mpEntry->mpRecord ||
        mpEntry->mpRecord->mState.load(std::memory_order_acquire) != Kiv::Rasterizer::kTextureReady)
        return nullptr;
    return &mpEntry->mpRecord->mTexture;
}

} // namespace Kiv::Composite
