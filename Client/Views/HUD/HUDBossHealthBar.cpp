/*
 * Feeds a boss's name, portrait and attribute values into the bar's markup view. setBoss stores a
 * weak handle, switches the view on or off and fills everything once; after that refreshBars reads
 * the actor anew on each call, so a boss that has gone simply ends the update. Name and portrait
 * come from a fixed table keyed by the actor's definition id. The bar pointers belong to the
 * loaded layout, so a reload must find them again before values are written.
 */
#include "Client/Views/HUD/HUDBossHealthBar.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/String.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/FindMember.h"

#include <cstring>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kDefaultPortrait = ":wendolvast_0";

// The value an attribute record holds, its override first, without the
// limits; 0 for an attribute the set lacks.
float storedValue(const G::CAttributeSet& set, uint32_t index)
{
    // Attributes 0 and 3, the bars' current values, are read this way, while their maxima go
    // through getValue. An override of 50 over a current value of 80 gives 50.
    const G::AttributeValue* value = set.mAttributes.findValue(index);
    if (!value)
        return 0.0f;
    return value->hasOverride() ? value->mOverride : value->mCurrent;
}

} // namespace

// Keys are compared as plain hashes: the asterisks are part of the hashed text and match nothing
// by pattern. Rows need no sorting, but of two rows with the same key only the first would be
// found. The size is repeated in the header; with fewer rows than that, the rest would be
// zero-filled and have a null portrait.
const HUDBossHealthBar::BossRow HUDBossHealthBar::kBossTable[34] = {
    {0x8a6aaf0bu, 0x108822deu, kDefaultPortrait},
    {hashFnv1a("*Wendolvast*"), hashFnv1a("UI_CHARACTER_NAME_09"), kDefaultPortrait},
    {hashFnv1a("*Boss_Zorva*"), 0xdef70b06u, ":zorva_0"},
    {0x92a397dfu, 0x29a18610u, kDefaultPortrait},
    {0x98b0ccafu, 0x7bde350fu, kDefaultPortrait},
    {0xacccfd84u, hashFnv1a("UI_CHARACTER_NAME_27"), kDefaultPortrait},
    {0xbe4a27abu, 0xd2ba1beau, kDefaultPortrait},
    {0xbefd4bfcu, 0x15b055d2u, kDefaultPortrait},
    {0xd3919f9du, 0xf0d626f4u, kDefaultPortrait},
    {0xdf07263cu, 0x30489277u, kDefaultPortrait},
    {0xe1c64f79u, 0x08cdb076u, kDefaultPortrait},
    {0xefb20ec1u, 0xd7331aa6u, kDefaultPortrait},
    {0xf8456280u, 0xc2d6d93fu, kDefaultPortrait},
    {0xf93c645fu, 0xd24229f4u, kDefaultPortrait},
    {hashFnv1a("*Ruzz*"), 0x5b926e77u, kDefaultPortrait},
    {hashFnv1a("*Morthane_Arena*"), 0xddf70973u, ":morthane_0"},
    {hashFnv1a("*Morthane*"), 0xddf70973u, ":morthane_0"},
    {0x05026fb6u, 0xa5fee0dbu, kDefaultPortrait},
    {0x05b92580u, 0x5e7b52d4u, kDefaultPortrait},
    {0x06d5a022u, 0x82290e53u, kDefaultPortrait},
    {hashFnv1a("*GrimVelkMech*"), hashFnv1a("UI_CHARACTER_NAME_25"), kDefaultPortrait},
    {0x16ada09du, 0xbc124660u, kDefaultPortrait},
    {0x18ed87f8u, 0xec6547cdu, kDefaultPortrait},
    {hashFnv1a("*Mirefang*"), hashFnv1a("UI_CHARACTER_NAME_07"), ":mirefang_0"},
    {0x4253f07fu, 0x611a3658u, kDefaultPortrait},
    {0x47bc7b53u, 0x751e4cdbu, kDefaultPortrait},
    {0x508d4bffu, 0xd7e0a875u, kDefaultPortrait},
    {0x5240a7feu, 0x400acc16u, kDefaultPortrait},
    {0x57b0f593u, 0x59b34b61u, kDefaultPortrait},
    {hashFnv1a("*Tazlo*"), hashFnv1a("UI_CHARACTER_NAME_08"), ":tazlo_0"},
    {0x5a562829u, 0x670569d6u, kDefaultPortrait},
    {0x6655624du, 0xb7dfaaa5u, kDefaultPortrait},
    {0x7347787au, 0x177c7ea4u, kDefaultPortrait},
    {0x736c049bu, 0x5f631a36u, kDefaultPortrait},
};

// A linear search is enough here, as it runs when the identity is refreshed and not in
// refreshBars.
const HUDBossHealthBar::BossRow* HUDBossHealthBar::findBoss(uint32_t symbolHash)
{
    for (const BossRow& row : kBossTable)
        if (row.mKey == symbolHash)
            return &row;
    return nullptr;
}

HUDBossHealthBar::HUDBossHealthBar() : HUDWidget(0x00000000u, 600, 40)
{
    if (Kiv::UI::ControllerView* view = mController.getView()) {
        // Shown while a boss is set.
        view->setFlag(Kiv::Composite::kNodeActive, false);
        addChild(view, true);
    }
    // A bar made where no markup is loaded keeps no layout.
    if (Kiv::UI::UIMLDocumentManager::get())
        mController.setLayout(kLayout);
    fitView(mController.getView());
    findBars();
}

HUDBossHealthBar::~HUDBossHealthBar()
{
    // The updater list deletes an updater that is withdrawn.
    mpUpdater = nullptr;
    // The view comes from mController, a member destroyed after this body, so it is taken out of
    // the child list first.
    if (Kiv::UI::ControllerView* view = mController.getView())
        view->removeFromParent(false);
}

void HUDBossHealthBar::Controller::onAfterReload()
{
    // The order matters: refresh writes through the bar pointers, which findBars must first point
    // at the reloaded layout's elements.
    mpOwner->fitView(getView());
    mpOwner->findBars();
    mpOwner->refresh();
}

void HUDBossHealthBar::findBars()
{
    Kiv::UI::ControllerView* view = mController.getView();
    // Null when there is no view, no member of that name or a member of another type; refreshBars
    // tests each pointer before use.
    mpHealthBar = dynamic_cast<Kiv::UI::PlaqueBar*>(view ? view->existingMember(kHealthBarName) : nullptr);
    mpSecondBar = dynamic_cast<Kiv::UI::PlaqueBar*>(view ? view->existingMember(kSecondBarName) : nullptr);
}

void HUDBossHealthBar::setBoss(G::CActor* boss)
{
    if (boss)
        mBoss.set(boss);
    else
        mBoss.reset();
    // Follows the handle's target, so a null boss switches the view off and a set one switches it
    // on.
    if (Kiv::UI::ControllerView* view = mController.getView())
        view->setFlag(Kiv::Composite::kNodeActive, mBoss.target() != nullptr);
    refreshIdentity();
    refreshBars();
}

void HUDBossHealthBar::clearBoss()
{
    mBoss.reset();
    if (Kiv::UI::ControllerView* view = mController.getView())
        view->setFlag(Kiv::Composite::kNodeActive, false);
}

bool HUDBossHealthBar::hasBoss() { return boss() != nullptr; }

// Resolves the handle on every call, because the actor can go away between frames; callers should
// test the result and not keep it.
G::CActor* HUDBossHealthBar::boss() { return G::componentAs<G::CActor>(mBoss.resolve()); }

void HUDBossHealthBar::refresh()
{
    refreshIdentity();
    refreshBars();
}

void HUDBossHealthBar::refreshIdentity()
{
    // Without a boss the name and portrait keep their last values.
    if (G::CActor* actor = boss()) {
        if (const BossRow* row = findBoss(actor->mDefinitionId)) {
            mBossName = Kiv::Base::getLocalizedText(row->mNameId);
            // The row's portrait starts with the colon that separates atlas and image, giving a
            // path that ends in "DialogueImages_Bosses.atlas:zorva_0".
            mPortraitImage = std::string(kPortraitAtlas) + row->mpPortrait;
        }
    }
    // The fields are filled before this test, so an identity set while no layout is loaded reaches
    // the view through the refresh after a reload.
    if (!mController.document())
        return;
    // Converted from std::string so that the object passed matches the reflected type named in the
    // call.
    const Kiv::Base::String portrait(mPortraitImage);
    mController.setValue("PortraitImage", &portrait, Kiv::RTTI::typeOf<Kiv::Base::String>());
    mController.setValue("BossName", &mBossName, Kiv::RTTI::typeOf<Kiv::Base::WString>());
}

void HUDBossHealthBar::refreshBars()
{
    G::CActor* actor = boss();
    auto* attributes = actor ? G::componentAs<G::CAttributeSet>(G::findChildOfType(actor, G::CAttributeSet::sTypeIndex))
                             : nullptr;
    // With no boss or no attribute set, both bars keep what they last showed.
    if (!attributes)
        return;
    if (mpHealthBar) {
        mpHealthBar->setMaximum(0, attributes->getValue(1));
        mpHealthBar->setValue(0, storedValue(*attributes, 0), true);
    }
    if (!mpSecondBar)
        return;
    const float maximum = attributes->getValue(4);
    // A boss without the second attribute has a maximum of 0 and gets no second bar; the negated
    // test sends NaN the same way. The bar returns by itself once the maximum is positive.
    if (!(maximum > 0.0f)) {
        mpSecondBar->setFlag(Kiv::Composite::kNodeVisible, false);
        return;
    }
    mpSecondBar->setMaximum(0, maximum);
    mpSecondBar->setValue(0, storedValue(*attributes, 3), true);
    mpSecondBar->setFlag(Kiv::Composite::kNodeVisible, true);
    // May add script memory to an actor that has none, so this refresh is not purely a read. It is
    // reached only for a boss whose second bar is in use.
    G::BehaviorMemory* memory = G::getOrAddScriptMemory(actor);
    const auto* overlaySwitch = memory ? static_cast<const int32_t*>(memory->find(kOverlaySwitch, false)) : nullptr;
    // Only exactly 1 shows the overlay; a missing variable, 0 or 2 hides it again.
    if (overlaySwitch && *overlaySwitch == 1) {
        const auto* value = static_cast<const float*>(memory->find(kOverlayValue, false));
        // With the switch on but no value stored, the indicator sits at 0.
        mpSecondBar->setIndicatorPosition(0, value ? *value : 0.0f);
        mpSecondBar->setIndicatorShown(true, 0);
    } else {
        mpSecondBar->setIndicatorShown(false, 0);
    }
}

} // namespace Kiv::Solvane
