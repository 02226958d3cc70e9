/*
 * Runs one ability button of the HUD. Each frame the controller reads the ability in its slot
 * through a source, restyles the view if the ability has changed, and gives the view a display
 * record whose state is picked from the status bits. Input goes the other way: the view calls its
 * listener, and forward() passes the press to the input map under the same slot hash. The source
 * is either made here for a hero actor or lent by the caller, and without one the frame update
 * does nothing. The double ring at the end is a separate node made of two images.
 */
#include "Client/Views/HUD/AbilityButtonMC.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/HUD/VirtualJoystick.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Time/Clock.h"
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/PointerQueries.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <cmath>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;

namespace {

constexpr int32_t kBlockedDocumentMode = 3;
constexpr uint8_t kNoPlayerSlot = 255;

// Status bits grouped by how pickState() treats them. Several can be set at once, so the order of
// the tests there decides.
constexpr uint32_t kStatusUsable = 0x4;
constexpr uint32_t kStatusInUse = 0x2;
constexpr uint32_t kStatusBlocked = 0x8 | 0x80 | 0x100 | 0x200;
constexpr uint32_t kStatusUnavailable = 0x20 | 0x40 | 0x400;

constexpr uint32_t kHidden = 0;
constexpr uint32_t kReady = 2;
constexpr uint32_t kInUse = 4;
constexpr uint32_t kCharging = 5;
constexpr uint32_t kUnavailable = 7;

// The heroes by their two data symbols, in the order they are tested, and
// the suffix of their styles.
struct Hero {
    const char* mpSymbols[2];
    const char* mpSuffix;
};
// heroOf() returns the position here plus one, and styleName() takes the one off again, so both
// follow a change of order. The numbers are not the run summary's hero indices: Praxton is 2 here
// and has index 2 there, but Jexamunde is 3 in both and Zevrakin is 4 here against 1 there.
constexpr Hero kHeroes[] = {
    {{"*Yuskavarin*", "*Yuskavarin_Tutorial*"}, "yuski"},
    {{"*Praxton*", "*Praxton_Tutorial*"}, "prax"},
    {{"*Jexamunde*", "*Jexamunde_Tutorial*"}, "jexie"},
    {{"*Zevrakin*", "*Zevrakin_Tutorial*"}, "zev"},
    {{"*UlveyDorsk_Hero*", "*UlveyDorsk_Tutorial*"}, "ulvey"},
    {{"*Kettlejaw_Hero*", "*Kettlejaw_Tutorial*"}, "metal"},
};

// The tool slot's styles by ability name.
struct SkillStyle {
    const char* mpAbility;
    const char* mpStyle;
};
// Matched by the exact ability name. A name that is not listed gets the general skill style.
constexpr SkillStyle kSkillStyles[] = {
    {"Ability_Common_001_Shuriken", "abilitybutton_solvane_skill_common_001"},
    {"Ability_Common_002_Hook", "abilitybutton_solvane_skill_common_002"},
    {"Ability_Common_003_Invulnerability", "abilitybutton_solvane_skill_common_003"},
    {"Ability_Common_004_Taunt", "abilitybutton_solvane_skill_common_004"},
    {"Ability_Common_005_Heckle", "abilitybutton_solvane_skill_common_005"},
    {"Ability_Common_006_Landmines", "abilitybutton_solvane_skill_common_006"},
    {"Ability_Water_001_WaterSweep", "abilitybutton_solvane_skill_water_001"},
    {"Ability_Water_002_RideTheWave", "abilitybutton_solvane_skill_water_002"},
    {"Ability_Ninja_001_SmokeBomb", "abilitybutton_solvane_skill_ninja_001"},
    {"Ability_Ninja_002_ShurikenStorm", "abilitybutton_solvane_skill_ninja_002"},
    {"Ability_Ooze_001_OozeShurikens", "abilitybutton_solvane_skill_ooze_001"},
    {"Ability_Ooze_002_UnstableCanister", "abilitybutton_solvane_skill_ooze_002"},
    {"Ability_Zhelk_001_ElectricShurikens", "abilitybutton_solvane_skill_zhelk_001"},
    {"Ability_Zhelk_002_LightningRod", "abilitybutton_solvane_skill_zhelk_002"},
    {"Ability_Flame_001_Fireball", "abilitybutton_solvane_skill_flame_001"},
    {"Ability_Flame_002_MeteorStorm", "abilitybutton_solvane_skill_flame_002"},
    {"Ability_Metal_001_AttackDrone", "abilitybutton_solvane_skill_metal_001"},
    {"Ability_Metal_002_ZhelkDrone", "abilitybutton_solvane_skill_metal_002"},
};

// The part of a charge under way (replicated values may be anything).
float fractionOf(float charges) { return std::isfinite(charges) ? std::fmod(charges, 1.0f) : 0.0f; }

} // namespace

// ---- The hero actor's source ---------------------------------------------

ActorAbilitySource::ActorAbilitySource(G::CActor* actor) : mOwner(actor) {}

// Resolved again on each call instead of keeping a raw pointer, so an actor that is gone shows up
// as null.
G::CActor* ActorAbilitySource::actor() { return static_cast<G::CActor*>(mOwner.resolve()); }

bool ActorAbilitySource::ownerAlive() { return actor() != nullptr; }

uint32_t ActorAbilitySource::ownerSymbolHash()
{
    // Without an owner the hash is 0, and the button then gets a style with no hero suffix.
    G::CActor* owner = actor();
    return owner ? owner->mDefinitionId : 0;
}

bool ActorAbilitySource::read(uint32_t slotHash, AbilitySlotReading& out)
{
    G::CAbility* ability = G::findAbilityInSlot(slotHash, actor());
    if (!ability)
        return false;
    // Clears what an earlier read left behind. The icon names are not filled in by this source, so
    // they stay empty and restyle() leaves the view's icons alone.
    out = {};
    out.mpIdentity = ability;
    out.mSerial = ability->getId();
    out.mStatus = ability->getStatusFlags();
    out.mCharges = ability->getCharges();
    out.mMaxCharges = ability->getMaxCharges();
    out.mRechargeTime = ability->getRechargeDuration();
    // Only the charge under way counts: with 2.25 charges the fraction passed is 0.25.
    out.mRechargeValue = ability->getRechargeValue(fractionOf(out.mCharges));
    out.mLockout = ability->getLockoutTime();
    out.mTimerRemaining = ability->getTimerRemaining();
    out.mTimerTotal = ability->getTimerTotal();
    if (ability->mpDefinition && ability->mpDefinition->mpName)
        out.mName = ability->mpDefinition->mpName;
    return true;
}

int32_t ActorAbilitySource::gameMode()
{
    // -1 tells update() that no mode is known, and the glyph setting is then left as it is.
    const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
    return mode ? mode->record().readI32(GameModeLayout::kModeVariant) : -1;
}

// ---- The controller ------------------------------------------------------

AbilityButtonMC::AbilityButtonMC() : mpView(new AbilityButtonVC())
{
    mpView->setListener(this);
    mpJoystick = new VirtualJoystick();
    mStamp = 0;
    Kiv::Base::highResTicks(mStamp);
    // The scheduler and the event bus both hold a bare pointer to this object, so the destructor
    // has to take back both registrations.
    C::Scheduler::schedule(C::Callable::fromFunction(&onFrame, this), nullptr, true, 0.0f);
    mpView->attachJoystick(mpJoystick->getView());
    Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a(kGlyphVisibilityEvent),
                                         &AbilityButtonMC::onGlyphVisibilityChanged, 0, kSubscriberName,
                                         kGlyphVisibilityEvent);
    mpView->setShowGlyph(ClientSettings::showAbilityGlyphs());
    if (!Kiv::Input::hasPointer())
        mpView->setHitAreaInteractive(false);
    // Stamped again at the end, so that the hold-off in update() counts from the finished button
    // and not from the start of its setup.
    Kiv::Base::highResTicks(mStamp);
}

AbilityButtonMC::~AbilityButtonMC()
{
    // Callbacks are stopped first, so no event or frame can reach the members while they are being
    // torn down.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    C::Scheduler::cancel(C::Callable::fromFunction(&onFrame, this));
    // The joystick's view is a child of the button and goes with it.
    delete mpJoystick;
    mpJoystick = nullptr;
    // The view must not call back into a controller that is going away. It is then detached before
    // it is deleted, so that no parent keeps a pointer to it.
    mpView->setListener(nullptr);
    if (mpView->hasParent())
        mpView->removeFromParent(false);
    C::deleteNode(mpView);
}

void AbilityButtonMC::onFrame(void* target, void*) { static_cast<AbilityButtonMC*>(target)->update(); }

void AbilityButtonMC::onGlyphVisibilityChanged(void* subscriber)
{
    static_cast<AbilityButtonMC*>(subscriber)->mpView->setShowGlyph(ClientSettings::showAbilityGlyphs());
}

void AbilityButtonMC::setOwner(G::CActor* actor)
{
    // mpSource is only a plain pointer to whichever source is in use; here the controller owns
    // that source. A null actor leaves the button without one, and it keeps its last look.
    mpOwnSource = actor ? std::make_unique<ActorAbilitySource>(actor) : nullptr;
    mpSource = mpOwnSource.get();
    if (!actor)
        return;
    const uint8_t slot = G::ActorHelpers::getLocalSlotOfActor(actor);
    // 255 means the actor has no local player; the view then keeps the player slot it had.
    if (slot != kNoPlayerSlot)
        mpView->setPlayerSlot(slot);
}

void AbilityButtonMC::setSource(AbilitySlotSource* source)
{
    // A lent source is not owned, so it has to outlive its use here. The source made by setOwner()
    // is dropped.
    mpOwnSource.reset();
    mpSource = source;
}

void AbilityButtonMC::setSlot(uint32_t index)
{
    // Index and hash must change together: the index picks the style, the hash finds the ability
    // and names the slot in presses.
    mSlotIndex = index;
    mSlotHash = abilitySlotHash(index);
}

uint32_t AbilityButtonMC::pickState(bool disabled, bool holdOff, uint32_t status, float charges,
                                    float rechargeRemaining, float lockout)
{
    // The blocked bits outrank all others: status 0xC, which is 0x4 with 0x8, is unavailable.
    if (disabled || holdOff || (status & kStatusBlocked))
        return kUnavailable;
    if (status & kStatusUsable)
        return charges >= 1.0f && rechargeRemaining <= 0.0f && lockout > 0.0f && lockout < kReadyLockout
                   ? kReady
                   : kCharging;
    // Reached only without bit 0x4, and tested before the in-use bit, so status 0x22 is
    // unavailable, not in use.
    if (status & kStatusUnavailable)
        return kUnavailable;
    if (status & kStatusInUse)
        return kInUse;
    // No known bit set counts as ready.
    return kReady;
}

uint32_t AbilityButtonMC::heroOf(uint32_t symbolHash)
{
    // Gives 1 to 6, with 0 for no hero. The symbols are hashed anew on each call, which update()
    // makes only when the ability changes.
    for (uint32_t index = 0; index < sizeof(kHeroes) / sizeof(kHeroes[0]); ++index)
        for (const char* symbol : kHeroes[index].mpSymbols)
            if (Kiv::Base::hashFnv1a(symbol) == symbolHash)
                return index + 1;
    return 0;
}

std::string AbilityButtonMC::styleName(uint32_t hero, uint32_t slot, const std::string& abilityName)
{
    const char* kind = nullptr;
    // Slots 0, 1 and 3 have a style per hero: slot 0 with hero 2 is the primary style plus
    // "_prax". Slot 2 goes by the ability name and carries no hero suffix, and any other slot gets
    // the general skill style.
    switch (slot) {
    case 0: kind = AbilityButtonStyle::kPrimary; break;
    case 1: kind = AbilityButtonStyle::kHeavy; break;
    case 3: kind = AbilityButtonStyle::kDash; break;
    case 2:
        for (const SkillStyle& skill : kSkillStyles)
            if (abilityName == skill.mpAbility)
                return skill.mpStyle;
        return AbilityButtonStyle::kSkill;
    default: return AbilityButtonStyle::kSkill;
    }
    std::string name = kind;
    // The lower bound matters because hero is unsigned: 0 - 1 would wrap round and index far
    // outside the table.
    if (hero >= 1 && hero <= sizeof(kHeroes) / sizeof(kHeroes[0]))
        name += std::string("_") + kHeroes[hero - 1].mpSuffix;
    return name;
}

AbilityButtonDisplay AbilityButtonMC::displayOf(const AbilitySlotReading& reading, bool traySlot)
{
    AbilityButtonDisplay display;
    display.charges = reading.mCharges;
    display.maxCharges = reading.mMaxCharges;
    display.chargeFraction = fractionOf(reading.mCharges);
    // With 1.25 of 3 charges and a recharge time of 8, the remaining time is (1 - 0.25) * 8 = 6.
    // Full charges need their own case: their fraction is 0, which would give the whole 8.
    display.rechargeRemaining = reading.mCharges != reading.mMaxCharges
                                    ? (1.0f - display.chargeFraction) * reading.mRechargeTime
                                    : 0.0f;
    display.rechargeValue = reading.mRechargeValue;
    display.lockoutRemaining = reading.mLockout;
    display.activeRemaining = reading.mTimerRemaining;
    display.activeTotal = reading.mTimerTotal;
    display.isTraySlot = traySlot;
    display.hasRecharge = reading.mRechargeTime != 0.0f;
    return display;
}

void AbilityButtonMC::show(const AbilityButtonDisplay& display)
{
    mShown = display;
    mpView->display(display);
}

void AbilityButtonMC::update()
{
    if (!mpSource)
        return;
    if (!mpSource->ownerAlive()) {
        // A stale owner is forgotten; the button keeps its look.
        mpOwnSource.reset();
        // For a lent source just the pointer is dropped. Updates stay off until setOwner() or
        // setSource() is called again.
        mpSource = nullptr;
        return;
    }
    AbilitySlotReading reading;
    if (!mpSource->read(mSlotHash, reading)) {
        // Forgetting the ability makes the next one count as new, so it is restyled even if the
        // same ability comes back.
        mpAbility = nullptr;
        mAbilitySerial = Kiv::Gameplay::kInvalidSerial;
        show(AbilityButtonDisplay{});
        return;
    }
    // The serial is compared as well as the pointer, because a new ability may be created at the
    // address of a deleted one.
    if (reading.mpIdentity != mpAbility || reading.mSerial != mAbilitySerial) {
        restyle(reading);
        mpAbility = reading.mpIdentity;
        mAbilitySerial = reading.mSerial;
    }
    // Tested after the restyle, so a button that is shown again already has the style of its
    // current ability.
    if (!mbShown) {
        show(AbilityButtonDisplay{});
        return;
    }
    mpJoystick->getView()->setCancelZoneEnabled(!reading.mbNoCancel);
    AbilityButtonDisplay display = displayOf(reading, mSlotIndex < kSlotCount);
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    // For mLockout seconds after mStamp the button is held unavailable. With 0.5, it is still held
    // at 0.3 seconds and free at 0.5; zero means no hold-off.
    const bool holdOff =
        mLockout != 0.0f && Kiv::Base::ticksToSeconds(ticks - mStamp) < double(mLockout);
    display.state = pickState(mbDisabled, holdOff, reading.mStatus, display.charges, display.rechargeRemaining,
                              display.lockoutRemaining);
    // Modes 1 and 2 show the glyph whatever the player's setting says, and other known modes
    // follow the setting. As this runs each frame, it overrides what the visibility event set.
    const int32_t mode = mpSource->gameMode();
    if (mode >= 0)
        mpView->setShowGlyph(mode == 1 || mode == 2 || ClientSettings::showAbilityGlyphs());
    show(display);
}

void AbilityButtonMC::restyle(const AbilitySlotReading& reading)
{
    // The icons change only when the atlas and both icon names are given; a partial set keeps the
    // old ones.
    if (!reading.mIconAtlas.empty() && !reading.mIcon.empty() && !reading.mOtherIcon.empty()) {
        const std::string atlas = "build://" + reading.mIconAtlas + ".atlas";
        mpView->setIcons(atlas.c_str(), reading.mIcon.c_str(), reading.mOtherIcon.c_str());
    }
    // Needs a source, which update() has checked before it calls here.
    const uint32_t hero = heroOf(mpSource->ownerSymbolHash());
    mpView->setStyleName(styleName(hero, mSlotIndex, reading.mName).c_str());
}

void AbilityButtonMC::forward(uint32_t kind)
{
    // Presses, holds and releases all pass this test, so a disabled button sends none of them.
    if (mbDisabled || Kiv::UI::UIMLDocumentManager::mode() == kBlockedDocumentMode)
        return;
    if (InputMap* map = InputMap::get())
        map->notifyAbilityPress(InputMap::AbilityPress(kind), mSlotHash, this);
}

void AbilityButtonMC::onPressed() { forward(InputMap::kAbilityPressed); }
void AbilityButtonMC::onHeld() { forward(InputMap::kAbilityHeld); }
void AbilityButtonMC::onReleased() { forward(InputMap::kAbilityReleased); }

void AbilityButtonMC::stopJoystick()
{
    // Makes a second call harmless: if a release and a cancel both arrive, the view's joystick is
    // ended once.
    if (!mpJoystick->isEnabled())
        return;
    mpJoystick->setEnabled(false);
    mpView->endJoystick();
}

void AbilityButtonMC::onJoystickReleased() { stopJoystick(); }
void AbilityButtonMC::onJoystickCancelled() { stopJoystick(); }

void AbilityButtonMC::beginJoystickDemo()
{
    VirtualJoystickVC* view = mpJoystick->getView();
    if (view->isDemoRunning())
        view->stopDemo();
    // stopJoystick() acts only on an enabled joystick, so this is also what lets the demo be ended
    // later.
    mpJoystick->setEnabled(true);
    mpJoystick->setVisibleAtRest(true);
    mpJoystick->setCentreOnTouchDown(true);
    mpView->beginJoystickAtPress();
}

void AbilityButtonMC::setJoystickDemo(bool on, bool swipe)
{
    if (on) {
        // Has to come before showDemo(), because it stops a running demo and would end the one
        // just started.
        beginJoystickDemo();
        mpJoystick->getView()->showDemo(true, swipe);
        return;
    }
    mpJoystick->getView()->showDemo(false, swipe);
    stopJoystick();
}

// ---- The double ring -----------------------------------------------------

HUDDoubleRing::HUDDoubleRing()
{
    // The inner holder hangs in the outer one and carries both images. Each node is flagged as
    // owned by its parent, so the member pointers here must not be deleted.
    mpOuterHolder = new C::Node();
    mpOuterHolder->setFlag(C::kNodeOwnedByParent, true);
    addChild(mpOuterHolder, true);
    mpInnerHolder = new C::Node();
    mpInnerHolder->setFlag(C::kNodeOwnedByParent, true);
    mpOuterHolder->addChild(mpInnerHolder, true);
    // The smaller ring is the stronger one: alpha 0x99 is 153 of 255, or 60 percent, against 76 of
    // 255, about 30 percent, for the larger.
    const struct {
        Kiv::UI::Image** mppImage;
        float mSide;
        uint8_t mAlpha;
    } rings[] = {{&mpInner, 128.0f, 0x99}, {&mpOuter, 172.0f, 0x4c}};
    for (const auto& ring : rings) {
        auto* image = new Kiv::UI::Image();
        C::Node* node = image;
        node->setFlag(C::kNodeOwnedByParent, true);
        image->setImage(AbilityButtonVC::kHudAtlas, "SolarRing");
        image->setSize(ring.mSide, ring.mSide);
        image->setAlpha(ring.mAlpha);
        // Anchored at the middle, so rings of different sizes share one centre.
        image->setAnchor({0.5f, 0.5f});
        mpInnerHolder->addChild(image, true);
        *ring.mppImage = image;
    }
    C::Node* self = this;
    // The ring starts inactive, so its user has to activate it.
    self->setFlag(C::kNodeActive, false);
}

} // namespace Kiv::Solvane
