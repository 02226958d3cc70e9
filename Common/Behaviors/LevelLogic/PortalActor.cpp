/*
 * Assembles two portal buffs out of block lists, each hung on a trigger such as on-apply, a
 * repeating timer or a custom event. The builders read the portal type from integer parameter 1
 * and the shimmering type from integer parameter 2, and the tables at the end turn those into
 * colour, look, plaque and modifier. Functions that take an EvalContext run later, when their
 * block or test is reached. The exit position travels in the buff's float parameters:
 * storeExitLocator writes them during the build, and copyExitPosition hands them to the logic buff
 * that decides the departure.
 */
#include "Common/Behaviors/LevelLogic/PortalActor.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Behaviors/LevelLogic/RoomExitCountdown.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::RoguePortals {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {


constexpr uint32_t kApply = hashFnv1a("BB_ApplyBuff");
constexpr uint32_t kCallback = hashFnv1a("BB_Callback");
constexpr const char* kOpenSound = "event:/PC/Character_Portal_Open_01";
constexpr const char* kPortalEffect = "build://Effects/Environment/Portal/Level_Portal.pfx";
constexpr const char* kExitEffect = "build://Effects/Common/Indicators/Room_Exit/Room_Exit.pfx";
constexpr const char* kGlowEffect = "build://Effects/Common/Indicators/Room_Exit_Glow/Room_Exit_Glow.pfx";

// What a portal's build reads of the level, once.
struct Room {
    int32_t mRoomType = 0;
    bool mbFirstChapter = false;
    // Stays -1 unless the mode kind is 1, so comparisons with a room id have to be guarded by
    // mbFirstChapter, as addLook does.
    int32_t mRoomId = -1;
};

Room currentRoom()
{
    Room room;
    room.mRoomType = LevelVariables::getInt(kRogueVar_RoomType, 0);
    room.mbFirstChapter = GameModeHelpers::modeKind() == 1;
    if (room.mbFirstChapter)
        room.mRoomId = LevelVariables::getInt(kRogueVar_RoomId, -1);
    return room;
}

// Moves the blocks out of the list, so the caller must not use the list again afterwards. If no
// operation was created, the blocks are simply dropped.
void attach(G::BuffScript* operation, G::BuildingBlockList& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}

// Puts a plain function into the list as a block. It runs at its place among the other blocks, not
// while the buff is being built.
void addCallback(G::BuildingBlockList& list, void (*function)(G::EvalContext&))
{
    G::CallbackBlockParams params{function};
    Steps::block(list, kCallback, &params);
}

void raiseOnAll(uint32_t event)
{
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(event, &arguments);
}

// ---- 1. the exit locator

void storeExitLocator(G::CBuff* buff)
{
    const auto name = static_cast<uint32_t>(buff->getIntParam3());
    if (name == 0)
        return;
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    Kiv::Math::Vector3 position{};
    // No live level, no locator set and a failed lookup all end in the same stored position, 0 and
    // 0, whatever the failed call may have left in the variable.
    if (!locators || !locators->getPosition(name, position, false))
        position = Kiv::Math::Vector3{};
    buff->setFloatParam1(position.x);
    buff->setFloatParam2(position.z);
}

// ---- 2. guidance

bool lairPending(G::EvalContext&) { return lairTaskPending(); }
bool guidanceRoom(G::EvalContext&) { return RoomQueries::isType2(); }

// Float parameter 3 serves as a switch: above 0.5 turns guidance on. Once a second the heroes are
// selected and given the arrow buff, unless a lair task is pending. The two nested tests are
// inverted, with the empty list as the "then" branch, so the work happens when the test fails.
void addGuidance(G::CBuff* buff)
{
    if (buff->getFloatParam3() <= 0.5f)
        return;
    G::BuildingBlockList point;
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    Steps::block(point, hashFnv1a("BB_SelectActorsFromFilter"), &heroes);
    G::BuildingBlockList apply;
    G::ApplyBuffParams arrow(hashFnv1a("Buff_PointToBestower"));
    arrow.mTarget = G::kTargetsSelection;
    Steps::block(apply, kApply, &arrow);
    G::BuildingBlockList nothing;
    Steps::ifBlock(point, buffTest(&lairPending), nothing, apply);
    G::BuildingBlockList list;
    // Whether this is a remote client is settled once, at build time, and such a client skips the
    // room test. Elsewhere guidanceRoom is asked on each tick and suppresses the arrow while it
    // holds.
    if (SessionHelpers::isRemoteClient()) {
        list = std::move(point);
    } else {
        G::BuildingBlockList none;
        Steps::ifBlock(list, buffTest(&guidanceRoom), none, point);
    }
    attach(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(1.0f), 0)), list);
}

// ---- 5. plaque

void overlay(G::BuildingBlockList& list, const char* text, const char* label, uint32_t style, bool direct)
{
    G::PlaqueTextOverlayParams params;
    params.init(text, hashFnv1a(label), static_cast<int32_t>(style));
    params.mExtra = direct ? 1 : 0;
    Steps::block(list, hashFnv1a("BB_SetPlaqueTextOverlay"), &params);
}

// Hiding and overlaying are separate operations. The hide block lasts as long as the buff, while
// the texts are set once on apply. A gauntlet portal uses both: the plaque's own name is hidden
// and the overlay supplies another.
void addPlaque(G::CBuff* buff, int32_t t, int32_t s)
{
    const PlaqueText plaque = plaqueText(t, s);
    if (plaque.mbHideName || plaque.mbHideAll) {
        G::BuildingBlockList hide;
        G::HidePlaqueParams params;
        // Hiding everything takes precedence over hiding the name. Type 6 falls into the table's
        // last branch and gets mask 255; type 3 sets mbHideName alone and gets mask 2.
        params.mParts = plaque.mbHideAll ? 255 : 2;
        Steps::block(hide, hashFnv1a("BB_HidePlaque"), &params);
        attach(Steps::operation(buff, G::WhileActiveTrigger()), hide);
    }
    G::BuildingBlockList texts;
    if (plaque.mpName)
        overlay(texts, plaque.mpName, "label_portal_name", plaque.mStyle, false);
    if (plaque.mpSubtext)
        overlay(texts, plaque.mpSubtext, "label_hud_announcement_subtext", 0, true);
    // A plaque without name or subtext gets no on-apply operation, rather than one with an empty
    // list.
    if (plaque.mpName || plaque.mpSubtext)
        attach(Steps::operation(buff, G::OnApplyTrigger()), texts);
}

// ---- 6. sound

void sound2D(G::BuildingBlockList& list)
{
    G::SoundParams sound;
    sound.setFMODEventPath(kOpenSound);
    Steps::block(list, hashFnv1a("BB_Sound2D"), &sound);
}

// ---- 7. lair tasks remove the portal

// The portal removes itself through the authority's destroy block: a world
// that follows its host keeps the portal until the host's destroy arrives.
void removeWhileLairPending(G::BuildingBlockList& list)
{
    G::BuildingBlockList gone;
    const int32_t bearer = 0;
    Steps::block(gone, hashFnv1a("BB_DestroyActor"), &bearer);
    G::BuildingBlockList stays;
    Steps::ifBlock(list, buffTest(&lairPending), gone, stays);
}

// ---- 8. look

G::PfxParams tinted(const char* path, PortalColour colour)
{
    G::PfxParams effect;
    effect.setPath(path);
    effect.setColorFloat(colour.mRed, colour.mGreen, colour.mBlue);
    effect.setExtraFlag();
    return effect;
}

// Chooses between the full portal effect and the exit marker with its glow. A pseudo portal passes
// withMarker as false and so gets the full effect whatever its type. For an exit portal, type 6 in
// room type 4 gets the full effect plus the icon effect; type 6 in room type 1 gets the marker
// with IconAlpha 1; type 13 there gets the marker with IconAlpha 0.
void addLook(G::CBuff* buff, int32_t t, const Room& room, bool withMarker)
{
    const PortalColour colour = portalColour(t, room.mRoomType);
    const bool icon = hasIcon(t);
    G::BuildingBlockList list;
    if (!withMarker || isFullLook(t, room.mRoomType)) {
        G::PfxParams portal = tinted(kPortalEffect, colour);
        portal.setJointHash("CenterBody").setFollow(true).setScale(1.1f);
        Steps::pfx(list, portal);
        if (icon) {
            G::PfxParams mark = tinted(kExitEffect, colour);
            mark.setJointHash("PortalIcon").setSortValue(14);
            mark.setFloatParameter("IconAlpha", 1.0f).setFloatParameter2("IconPush", 0.7f);
            mark.setFloatParameter3("IntensityMultiplier", 1.5f);
            Steps::pfx(list, mark);
        }
    } else {
        const bool sewersRoom = room.mbFirstChapter && room.mRoomId == 9;
        const bool pushed = room.mbFirstChapter && room.mRoomId == 10;
        // Outside mode kind 1 the glow uses the low Vertical value, 0.4. Within it, only rooms 4,
        // 10 and 14 do and the others get 0.8. Room 10 is also pushed, so it combines IconPush 1.5
        // with Vertical 0.4, while room 9 sets its own flag and keeps 0.8.
        const bool low = !room.mbFirstChapter || room.mRoomId == 4 || room.mRoomId == 10 || room.mRoomId == 14;
        G::PfxParams mark = tinted(kExitEffect, colour);
        mark.setAttachOrigin().setSortValue(14);
        mark.setFloatParameter("IconAlpha", icon ? 1.0f : 0.0f).setFloatParameter2("IconPush", pushed ? 1.5f : 0.0f);
        mark.setFloatParameter3("IntensityMultiplier", 1.5f);
        Steps::pfx(list, mark);
        G::PfxParams glow = tinted(kGlowEffect, colour);
        // Sorts one above the marker's 14; both effects sit at the attach origin.
        glow.setAttachOrigin().setSortValue(15);
        glow.setFloatParameter("ThatOneSewersRoom", sewersRoom ? 1.0f : 0.0f);
        glow.setFloatParameter2("Vertical", low ? 0.4f : 0.8f);
        glow.setFloatParameter3("IntensityMultiplier", 1.5f);
        // Red, green, blue and an opaque alpha, one byte each from the low end.
        glow.setColorParameter("ExitLightColor", room.mbFirstChapter
                                                     ? (204u | (153u << 8) | (76u << 16) | (255u << 24))
                                                     : (255u | (179u << 8) | (102u << 16) | (255u << 24)));
        Steps::pfx(list, glow);
    }
    Steps::perFrame(buff, list);
}

// ---- 9. the logic buff, with the exit-locator position

void copyExitPosition(const G::BlockContextRef& context, G::CActor*, float (&floats)[3], int32_t (&)[2],
                      uint32_t (&)[2])
{
    G::EvalContext* eval = context.buff();
    G::CBuff* portal = eval ? eval->getOwnerBuff() : nullptr;
    if (!portal)
        return;
    floats[0] = portal->getFloatParam1();
    floats[1] = portal->getFloatParam2();
}

void addLogicBuff(G::CBuff* buff, int32_t t)
{
    G::ApplyBuffParams logic = Steps::bearerApply(hashFnv1a(logicBuffName(t)));
    // The logic buff reads its portal type from its own integer parameter 1, so without this line
    // it would choose reach, departure and ties for the wrong type.
    logic.mIntParam1 = G::makeIntValue(t);
    logic.mpfnAdjustValues = &copyExitPosition;
    G::BuildingBlockList list;
    Steps::block(list, kApply, &logic);
    attach(Steps::operation(buff, G::WhileActiveTrigger()), list);
}

// ---- 10, 11. shimmering and gauntlet portals

void panelFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    bearerCircle(context, query);
    query.includeStateFlag14();
    query.addExcludedBuff(kBuffPreventPortalUsage, false);
}

void addPanel(G::CBuff* buff, uint32_t panel)
{
    if (panel == 0)
        return;
    G::SelectActorsParams reach;
    reach.configure(kPanelReach, 0, true, true, true, false, G::SelectActorsParams::kRelateToOrigin, 0.0f, -1.0f);
    reach.setCircleFilter(&panelFilter, 0);
    G::ApplyBuffParams apply(panel);
    apply.mTarget = G::kTargetsSelection;
    apply.mDuration = G::makeFloatValue(kPanelSeconds);
    G::BuildingBlockList list;
    Steps::block(list, hashFnv1a("BB_SelectActorsFromFilter"), &reach);
    Steps::block(list, kApply, &apply);
    // Empties the selection so that this tick's heroes are not carried into later blocks.
    Steps::block(list, hashFnv1a("BB_ClearSelection"), nullptr);
    attach(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.1f), 0)), list);
}

void addRadar(G::CBuff* buff, const char* radar)
{
    G::ApplyBuffParams apply = Steps::bearerApply(hashFnv1a(radar));
    G::BuildingBlockList list;
    Steps::block(list, kApply, &apply);
    attach(Steps::operation(buff, G::WhileActiveTrigger()), list);
}

// Works out the modifier from the buff's parameters at the moment it runs. If the context has no
// owning buff, the level variable keeps its value.
void writeModifier(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    if (buff)
        LevelVariables::setName(kScriptVar_Transitions_PortalModifierType,
                                portalModifier(buff->getIntParam1(), buff->getIntParam2()));
}

void announceShimmering(G::EvalContext&) { raiseOnAll(Rogue_Portal_ShimmeringPortalOpened); }
void announceGauntlet(G::EvalContext&) { raiseOnAll(Rogue_Portal_GauntletPortalOpened); }

// Runs once the portal has been chosen. The shimmering type, not the portal type, picks the event
// sent to the level logics.
void sendSelection(G::EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    raiseOnAll(buff ? shimmeringSelectionEvent(buff->getIntParam2()) : 0);
}

// Sets up what only type 5 has: a panel chosen by the shimmering type, an opening with a voice
// response, an event on selection and a radar marker. The modifier is written before the opening
// is announced, so a listener that reacts to the announcement can already read it.
void addShimmering(G::CBuff* buff, int32_t s)
{
    addPanel(buff, portalTypeBuff(s));
    G::BuildingBlockList open;
    addCallback(open, &writeModifier);
    addCallback(open, &announceShimmering);
    G::ResponseTriggerParams voice(shimmeringResponseConcept(s));
    voice.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    Steps::block(open, hashFnv1a("BB_ResponseTrigger"), &voice);
    sound2D(open);
    attach(Steps::operation(buff, G::OnApplyTrigger()), open);
    G::BuildingBlockList taken;
    addCallback(taken, &sendSelection);
    // PortalLogic.cpp raises this event on the owner when the portal wins the departure, which is
    // how the two buffs stay in step without calling each other.
    attach(Steps::operation(buff, G::CustomEventTrigger::fromHash(kEventSelectedThisPortal)), taken);
    addRadar(buff, "Buff_Radar_ShimmeringPortal");
}

void addGauntlet(G::CBuff* buff)
{
    G::BuildingBlockList open;
    addCallback(open, &announceGauntlet);
    addCallback(open, &writeModifier);
    attach(Steps::operation(buff, G::OnApplyTrigger()), open);
    addRadar(buff, "Buff_Radar_GauntletPortal");
    addPanel(buff, kBuffGauntletPanel);
}

// Builds the whole exit portal from its type and shimmering type. The room is read here once, so a
// later change of the level variables does not alter the look of a portal that is already open.
void buildPortalExit(G::CBuff* buff)
{
    const int32_t t = buff->getIntParam1();
    const int32_t s = buff->getIntParam2();
    const Room room = currentRoom();
    // Has to come before addLogicBuff's block runs, because the logic buff takes its exit position
    // from the float parameters written here.
    storeExitLocator(buff);
    addGuidance(buff);
    addPlaque(buff, t, s);
    G::BuildingBlockList open;
    sound2D(open);
    attach(Steps::operation(buff, G::OnApplyTrigger()), open);
    G::BuildingBlockList lair;
    removeWhileLairPending(lair);
    // Lair tasks can appear while the portal is open, so the test is repeated every half second
    // instead of being made once on apply.
    attach(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.5f), 0)), lair);
    addLook(buff, t, room, true);
    addLogicBuff(buff, t);
    if (t == kPortalShimmering)
        addShimmering(buff, s);
    if (t == 3 || t == 4)
        addGauntlet(buff);
}

// Gives sound, look and plaque but no logic buff, so there is no proximity check and no departure
// here. Types 22 to 24 go without the look and still get the other two.
void buildPseudoPortal(G::CBuff* buff)
{
    const int32_t t = buff->getIntParam1();
    G::BuildingBlockList open;
    sound2D(open);
    attach(Steps::operation(buff, G::OnApplyTrigger()), open);
    // With withMarker false, addLook uses only the room type of the room it is given; the room id
    // matters just for the marker branch.
    if (t < 22 || t > 24)
        addLook(buff, t, currentRoom(), false);
    addPlaque(buff, t, buff->getIntParam2());
}

// The header hashes these same names into kBuffPortalExit and kBuffPseudoPortal, so a rename has
// to be made in both places.
G::BuffDefinitionRecord gRecords[] = {
    {"Buff_Rogue_Portal_Exit", &buffThunk<&buildPortalExit>, nullptr},
    {"Buff_Rogue_Pseudo_Portal", &buffThunk<&buildPseudoPortal>, nullptr},
};

// Links the records during static initialisation, through the single gLinker object below.
struct Linker {
    Linker() { linkDefinitions(std::span<G::BuffDefinitionRecord>(gRecords)); }
};
const Linker gLinker;

} // namespace

// The ranges do not overlap, so the order of the tests is free. Room type 4 changes the tint only
// for types 2 and 6 to 11: type 8 is {0.95, 0.53, 0.5} there and pure red elsewhere. A type that
// no test names, such as 1, gets the same dark red as types 3 and 4.
PortalColour portalColour(int32_t t, int32_t roomType)
{
    const bool second = roomType == 4;
    if (t == 2)
        return second ? PortalColour{0.44f, 0.13f, 0.78f} : PortalColour{0.5f, 1.0f, 0.0f};
    if (t == 3 || t == 4)
        return {0.65f, 0.13f, 0.1f};
    if (t == 5)
        return {0.22f, 0.83f, 0.72f};
    if (t == 6)
        return second ? PortalColour{0.45f, 0.13f, 0.1f} : PortalColour{1.0f, 0.0f, 0.0f};
    if (t >= 7 && t <= 11)
        return second ? PortalColour{0.95f, 0.53f, 0.5f} : PortalColour{1.0f, 0.0f, 0.0f};
    if (t >= 13 && t <= 17)
        return {0.5f, 1.0f, 0.0f};
    if (t == 20)
        return {0.72f, 0.63f, 0.82f};
    if (t == 21)
        return {0.5f, 1.0f, 0.2f};
    if (t == 12 || (t >= 18 && t <= 19) || (t >= 22 && t <= 25))
        return {0.44f, 0.13f, 0.78f};
    return {0.65f, 0.13f, 0.1f};
}

// Room type 4 gives the full effect to every type. Elsewhere types 2, 6 to 11, 13 to 17 and 20 are
// among those that keep the exit marker.
bool isFullLook(int32_t t, int32_t roomType)
{
    return roomType == 4 || t == 3 || t == 4 || t == 5 || t == 12 || t == 18 || t == 19 || (t >= 21 && t <= 25);
}

bool hasIcon(int32_t t) { return t >= 6 && t <= 11; }

// Maps the type to texts and hide flags without touching the buff. Types 2, 6 to 12, 18 and 21 are
// not named by a branch, so they reach the last one and have the whole plaque hidden.
PlaqueText plaqueText(int32_t t, int32_t s)
{
    PlaqueText plaque;
    if (t == 3 || t == 4) {
        plaque.mbHideName = true;
        // Shifts the type to a difficulty number: type 3 asks for name 1 and type 4 for name 2.
        plaque.mpName = PortalNames::hardPortalName(t - 2);
    } else if (t == kPortalShimmering) {
        plaque.mbHideName = true;
        const ShimmeringRow* row = shimmeringRow(s);
        // A shimmering type without a row leaves the name null. The plaque's own name is still
        // hidden, and addPlaque then adds no overlay.
        plaque.mpName = row ? row->mpPlaqueKey : nullptr;
    } else if ((t >= 13 && t <= 17) || t == 19 || (t >= 22 && t <= 25)) {
        plaque.mpName = PortalNames::destinationTitle(t);
        plaque.mStyle = PortalNames::destinationOverlayKey(t);
    } else if (t == 20) {
        plaque.mbHideName = true;
        plaque.mpName = "ROGUE_PORTAL_DEBUG_TO_SEWERS_INFINITE_LIVES";
        plaque.mpSubtext = "ROGUE_PORTAL_DEBUG_TO_SEWERS_INFINITE_LIVES_SUBTEXT";
    } else {
        plaque.mbHideAll = true;
    }
    return plaque;
}

// Only types 3, 4 and 5 have a modifier, and for type 5 it depends on the shimmering type. The
// other types give 0.
uint32_t portalModifier(int32_t t, int32_t s)
{
    if (t == 3)
        return kModifierInfo_HardPortal;
    if (t == 4)
        return kModifierInfo_VeryHardPortal;
    return t == kPortalShimmering ? modifierInfo(s) : 0;
}

} // namespace Kiv::Solvane::RoguePortals
