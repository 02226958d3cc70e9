/*
 * Turns a hero key into the picture and index a portrait shows, and starts the state animations on
 * a given view. Hero records are read as raw memory at the offsets of SkinGearDefLayout, which
 * must match the records.
 */
#include "Client/Views/HUD/HUDPortraitBase.h"

#include "Common/Models/HeroList.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Elements/PlayAnimation.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstring>

namespace Kiv::Solvane {

namespace {

using Kiv::Base::hashFnv1a;

constexpr uint32_t kPortraitName = hashFnv1a("Portrait");
constexpr uint32_t kPortraitAnimations[4] = {hashFnv1a("Reward"), hashFnv1a("Boss"), hashFnv1a("Narrative"),
                                             hashFnv1a("Reward")};

// memcpy copies the pointer out, so the offset need not be aligned; the text itself stays where
// the record points.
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
    // Names "Hud" and "hero_a" give "Hud:hero_a".
    image = std::string(atlas) + ":" + frame;
    std::memcpy(&index, static_cast<const uint8_t*>(hero) + SkinGearDefLayout::kHero, sizeof index);
    return true;
}

void HUDPortraitBase::playPortraitAnimationOn(Kiv::UI::ControllerView* view, uint32_t mode)
{
    // The mode indexes the four-entry table, so 3 is the last value that may reach it.
    if (mode > 3 || !view)
        return;
    if (Kiv::Composite::Node* portrait = view->existingMember(kPortraitName))
        Kiv::UI::playAnimation(view, portrait, &kPortraitAnimations[mode], false);
}

} // namespace Kiv::Solvane
