#include "Client/Views/HUD/HUDPortraitBase.h"

#include "Common/Models/HeroList.h"
#include "KivBase/Components/Component.h"

#include <cstring>

namespace Kiv::Solvane {

namespace {

const char* textAt(const void* record, uint32_t offset)
{
    const char* text = nullptr;
    std::memcpy(&text, static_cast<const uint8_t*>(record) + offset, sizeof text);
    return text;
}

} // namespace

bool HUDPortraitBase::isPlayerGone() { return mPlayer.resolve() == nullptr; }

bool HUDPortraitBase::heroPortrait(int32_t heroKey, std::string& image, int32_t& index)
{
    const uint32_t key = uint32_t(heroKey);
    const void* hero = HeroList::findBySymbol(&key);
    const char* atlas = hero ? textAt(hero, SkinGearDefLayout::kPortraitAtlas) : nullptr;
    const char* frame = hero ? textAt(hero, SkinGearDefLayout::kPortraitImage) : nullptr;
    if (!hero || !atlas || !frame)
        return false;
    image = std::string(atlas) + ":" + frame;
    std::memcpy(&index, static_cast<const uint8_t*>(hero) + SkinGearDefLayout::kHero, sizeof index);
    return true;
}

} // namespace Kiv::Solvane
