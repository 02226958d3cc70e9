/*
 * Completes a chapter plan whose rooms are already laid out: one pass chooses exits, one factions,
 * one weather, each writing into the same room entries. The exit pass takes modifier codes through
 * flags kept in the level variables, so a code handed to one room is gone for the rooms after it.
 * Room types, scripted indices, injected markers and chapter states must be set before the passes
 * run, because they steer the choices. The passes share one random source, so changing their order
 * or the number of draws changes later results. A separate helper sends a weather intensity down
 * the live level's component tree.
 */
#include "Common/Helpers/ChapterPlanPortals.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <string>

namespace Kiv::Solvane {

namespace {

// The position in the table is the code, and the name is hashed into the flag keys. Moving or
// renaming an entry therefore points its code at different flags. Codes 7 to 10 must stay the four
// power tiers, since the ranges below are written as numbers.
const char* const kModifierNames[ShimmeringPortals::kCodeCount] = {
    "Storms",  "Mice",       "Thorn",      "Pacing",   "Projection", "PlunderedPizza", "Paupers",
    "Power1",  "Power2",     "Power3",     "Power4",   "Protection", "Scarcity",       "Coffers",
    "Pockets", "Utility",    "Specials",   "Dashes",   "StolenSlices",
};

// The plain modifiers after Storms, in the order a pick walks them.
constexpr int32_t kPickOrder[] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 18, 15, 16, 17};

struct FlagKeys {
    FlagKeys()
    {
        for (uint32_t code = 0; code < ShimmeringPortals::kCodeCount; ++code) {
            consumed[code] = Kiv::Base::hashFnv1a(
                (std::string("kRogueVar_HasConsumed_Shimmering_") + kModifierNames[code]).c_str());
            activated[code] = Kiv::Base::hashFnv1a(
                (std::string("kRogueVar_HasActivated_Shimmering_") + kModifierNames[code]).c_str());
        }
    }
    uint32_t consumed[ShimmeringPortals::kCodeCount];
    uint32_t activated[ShimmeringPortals::kCodeCount];
};

// The keys are built on the first call and kept, so later lookups need no string building or
// hashing.
const FlagKeys& flagKeys()
{
    static const FlagKeys sKeys;
    return sKeys;
}

bool isPowerTier(int32_t code) { return code >= 7 && code <= 10; }

bool isSet(uint32_t key) { return LevelVariables::getInt(key, 0) != 0; }

void consume(int32_t code) { LevelVariables::setInt(ShimmeringPortals::consumedFlagKey(code), 1); }

// Bit 1 of the player's progression flags: the referenced player's while the
// reference holds, else the profile's.
bool playerFlagBit1()
{
    // A resolved player without player info gives false; the profile is consulted only when no
    // player resolves.
    if (Kiv::Gameplay::Component* player = PlayerReference::resolve()) {
        return PlayerInfo::find(player) && PlayerProgression::profileBit(1);
    }
    return (GameStateRecord::instance()->mLifetime.mFtue & 2) != 0;
}

// Writes the code on both sides of the doorway: the room that offers it and the room it leads to.
// The primary exit is left to the caller.
void offer(ChapterPlan& plan, size_t entry, int32_t code)
{
    plan.mRooms[entry].mPortalSecondary = 5;
    plan.mRooms[entry].mPortalIfShimmering = code;
    if (entry + 1 < plan.mRooms.size())
        plan.mRooms[entry + 1].mRoomIfShimmering = code;
}

// Walks depth first, handling a child before its descendants. The node passed in gets no message
// itself, and a child without a handler is still descended into. The next sibling is read after
// the handler has run, so a handler must leave its component linked.
void sendToSubtree(Kiv::Gameplay::Component* node, double intensity, double duration)
{
    for (Kiv::Gameplay::Component* child = node->firstChild(); child; child = child->nextSibling()) {
        const Kiv::Gameplay::ComponentType* type = Kiv::Gameplay::Component::typeOf(child);
        const Kiv::Gameplay::MessageHandlerEntry* handler =
            type ? type->findMessageHandler(RogueWeather::kSetWeatherIntensity) : nullptr;
        if (handler && handler->mpHandler)
            handler->mpHandler(child, RogueWeather::kSetWeatherIntensity, intensity, duration);
        sendToSubtree(child, intensity, duration);
    }
}

} // namespace

namespace ShimmeringPortals {

const char* flagSuffix(int32_t code)
{
    return code >= 0 && code < static_cast<int32_t>(kCodeCount) ? kModifierNames[code] : nullptr;
}

uint32_t consumedFlagKey(int32_t code)
{
    return code >= 0 && code < static_cast<int32_t>(kCodeCount) ? flagKeys().consumed[code] : 0;
}

uint32_t activatedFlagKey(int32_t code)
{
    return code >= 0 && code < static_cast<int32_t>(kCodeCount) ? flagKeys().activated[code] : 0;
}

bool isConsumed(int32_t code) { return isSet(consumedFlagKey(code)); }

// Counts Storms with the other plain codes, 15 at most; the power tiers have their own count.
int32_t countUnconsumed()
{
    int32_t free = 0;
    for (int32_t code = 0; code < static_cast<int32_t>(kCodeCount); ++code)
        free += !isPowerTier(code) && !isConsumed(code) ? 1 : 0;
    return free;
}

int32_t countUnconsumedPowerTiers()
{
    int32_t free = 0;
    for (int32_t code = 7; code <= 10; ++code)
        free += isConsumed(code) ? 0 : 1;
    return free;
}

// Takes one free plain code and marks it consumed. On false, no flag is set and outCode keeps its
// value.
bool consumeRandom(int32_t& outCode, bool allowStorms)
{
    int32_t available = countUnconsumed();
    const bool stormsFree = !isConsumed(kStorms);
    // Storms is missing from the pick order, so it must leave the count too, or k could point past
    // the last free code.
    if (!allowStorms && stormsFree)
        --available;
    if (available < 1)
        return false;
    // Drawn before the Storms check, so a pick is requested even when Storms wins outright and k
    // goes unused.
    const int32_t k = GameRandom::pick(available);
    if (allowStorms && stormsFree) {
        consume(kStorms);
        outCode = kStorms;
        return true;
    }
    int32_t seen = 0;
    // Counts free codes until the k-th. With 0, 1 and 2 consumed, 12 remain; a k of 3 passes 3, 4
    // and 5 and takes 6.
    for (int32_t code : kPickOrder) {
        if (isConsumed(code))
            continue;
        if (seen == k) {
            consume(code);
            outCode = code;
            return true;
        }
        ++seen;
    }
    return false;
}

// The tier follows from the mode kind, without a random draw. Kinds 2 to 5 need the tier just
// below to be consumed already: kind 3 gets code 9 only once 8 is taken. Kinds 3 and 4 share code
// 9, so whichever comes first uses it up.
bool consumePowerTier(int32_t& outCode, int32_t modeKind)
{
    int32_t code = -1;
    switch (modeKind) {
    case 1:
        code = 7;
        break;
    case 2:
        code = isConsumed(7) ? 8 : -1;
        break;
    case 3:
    case 4:
        code = isConsumed(8) ? 9 : -1;
        break;
    case 5:
        code = isConsumed(9) ? 10 : -1;
        break;
    default:
        break;
    }
    if (code < 0 || LevelVariables::getInt(consumedFlagKey(code), 0) == 1)
        return false;
    consume(code);
    outCode = code;
    return true;
}

int32_t countActivatedPower()
{
    int32_t taken = 0;
    for (int32_t code = 7; code <= 10; ++code)
        taken += LevelVariables::getInt(activatedFlagKey(code), 0) == 1 ? 1 : 0;
    return taken;
}

// Reads the activated flags, which are separate from the consumed flags set when a code is
// planned. Planning an offer therefore doesn't raise this count.
int32_t countActivatedOther()
{
    int32_t taken = 0;
    for (int32_t code = 0; code < static_cast<int32_t>(kCodeCount); ++code) {
        if (isPowerTier(code))
            continue;
        bool active = LevelVariables::getInt(activatedFlagKey(code), 0) == 1;
        // Code 1 has a second flag that counts as well; with both set it still adds only one.
        if (code == 1)
            active = active || LevelVariables::getInt(kRogueVar_HasActivated_Shimmering_Mice_Fake, 0) == 1;
        taken += active ? 1 : 0;
    }
    return taken;
}

} // namespace ShimmeringPortals

namespace RogueWeather {

// Levels 1, 2 and 3 become 0.1, 0.33 and 1.0, and any other level becomes 0. Does nothing outside
// a client or without a live level.
void setWeatherIntensity(int32_t level, double duration)
{
    if (!Kiv::Gameplay::isClient())
        return;
    const double intensity = level == 1 ? 0.1 : level == 2 ? 0.33 : level == 3 ? 1.0 : 0.0;
    Kiv::Gameplay::CLevel* world = Kiv::Gameplay::CLevel::findLive();
    if (!world)
        return;
    static const uint32_t kLevelRepHash = Kiv::Base::hashFnv1a(kLevelRepName);
    for (Kiv::Gameplay::Component* child = world->firstChild(); child; child = child->nextSibling()) {
        const Kiv::Gameplay::ComponentType* type = Kiv::Gameplay::Component::typeOf(child);
        if (type && type->mNameHash == kLevelRepHash) {
            // Only the descendants of the first matching child get the message; later matches are
            // ignored.
            sendToSubtree(child, intensity, duration);
            return;
        }
    }
}

} // namespace RogueWeather

namespace ChapterPlanStages {

// Walks the rooms in order, so earlier rooms get first claim on the free codes.
void planPortals(ChapterPlan& plan, const DesignRecord& mode, const std::vector<ScriptedRoom>& scripted)
{
    setStage("portals");
    const int32_t count = static_cast<int32_t>(plan.mRooms.size());
    const int32_t modeKind = mode.readI32(GameModeLayout::kModeKind);
    const bool unlockAll = mode.readBool(GameModeLayout::kUnlockAll);
    const int32_t activated = ShimmeringPortals::countActivatedPower() + ShimmeringPortals::countActivatedOther();
    bool allowed = false;
    // Offers open up with the number of activated codes: kind 2 needs at least 1, kinds 3 and 4
    // need 5, and the last group needs 7. Kinds not listed never offer.
    switch (modeKind) {
    case 1:
        allowed = true;
        break;
    case 2:
        allowed = activated > 0;
        break;
    case 3:
    case 4:
        allowed = activated > 4;
        break;
    case 5:
    case 8:
    case 10:
    case 11:
    case 12:
        allowed = activated > 6;
        break;
    default:
        break;
    }
    const bool storyGate = unlockAll || PlayerProgression::attribute(257) >= 0.999f;
    const bool shimmering = allowed && storyGate;
    const int32_t minibossPortal = storyGate ? 3 : 1;
    // In kind 1 this holds Storms back for the second-to-last room. With 8 rooms the limit is 6,
    // and the general branch below sees only rooms 0 to 5. The -1 of other kinds lets Storms come
    // up in any offering room.
    const int32_t firstStormsIndex = modeKind == 1 ? count - 2 : -1;
    const auto scriptedAt = [&scripted](int32_t index) {
        // An index of -1 or past the list gives the default room, whose modifier flags are 0, so
        // such a room offers nothing.
        return index >= 0 && index < static_cast<int32_t>(scripted.size()) ? scripted[index] : ScriptedRoom();
    };

    for (int32_t e = 0; e < count; ++e) {
        PlannedRoom& room = plan.mRooms[static_cast<size_t>(e)];
        const ScriptedRoom behind = scriptedAt(room.mScriptedRoomIndex);
        const bool offerable = shimmering && !room.mInjectedRoomMarker;
        int32_t code = 0;
        // The last room has no following entry to receive a code, so its exits depend on the mode
        // kind alone.
        if (e == count - 1) {
            switch (modeKind) {
            case 0:
                room.mPortal = 13;
                room.mPortalSecondary = 1;
                break;
            case 1:
                room.mPortal = 14;
                room.mPortalSecondary = 1;
                break;
            case 2:
                room.mPortal = 15;
                room.mPortalSecondary = playerFlagBit1() ? 16 : 1;
                break;
            case 3:
            case 4:
                room.mPortal = 17;
                room.mPortalSecondary = 1;
                break;
            case 5:
            case 6:
            case 7:
                room.mPortal = 18;
                room.mPortalSecondary = 1;
                break;
            default:
                room.mPortal = 0;
                room.mPortalSecondary = 1;
                break;
            }
        } else if (e == count - 2) {
            // Kinds 1 to 5 give portals 7 to 11. The consuming call stands last in the condition
            // below because it sets a flag; a room that fails an earlier test must not use up a
            // code.
            room.mPortal = modeKind >= 1 && modeKind <= 5 ? modeKind + 6 : 0;
            if (offerable && behind.mbPlainModifier && ShimmeringPortals::countUnconsumed() > 0 &&
                ShimmeringPortals::consumeRandom(code, true)) {
                offer(plan, static_cast<size_t>(e), code);
            } else {
                room.mPortalSecondary = unlockAll || PlayerProgression::attribute(191) >= 0.999f ? 4 : 1;
            }
        } else if (plan.mRooms[static_cast<size_t>(e + 1)].mRoomType == 5) {
            // Checked ahead of the offers, so a room leading to type 5 or 4 never uses up a code.
            room.mPortal = 6;
            room.mPortalSecondary = minibossPortal;
        } else if (plan.mRooms[static_cast<size_t>(e + 1)].mRoomType == 4) {
            room.mPortal = 12;
            room.mPortalSecondary = 1;
        } else if (offerable && behind.mbPowerTier && ShimmeringPortals::countUnconsumedPowerTiers() > 0 &&
                   ShimmeringPortals::consumePowerTier(code, modeKind)) {
            // Power tiers are tried before plain modifiers. If the tier isn't due, a room flagged
            // for both falls through to the plain pick.
            room.mPortal = 2;
            offer(plan, static_cast<size_t>(e), code);
        } else if (offerable && behind.mbPlainModifier && ShimmeringPortals::countUnconsumed() > 0 &&
                   ShimmeringPortals::consumeRandom(code, e >= firstStormsIndex)) {
            room.mPortal = 2;
            offer(plan, static_cast<size_t>(e), code);
        } else {
            room.mPortal = 2;
            room.mPortalSecondary = 1;
        }
    }
}

void planFactions(ChapterPlan& plan, const DesignRecord& chapterMap)
{
    setStage("factions");
    const float hurvald = PlayerProgression::attribute(136);
    const float powerplay = PlayerProgression::attribute(111);
    for (PlannedRoom& room : plan.mRooms) {
        // Index of the state's first chance in a row of floats, three per state; state 5 starts at
        // index 6, 24 bytes in. Other states keep zero chances and end with faction 0.
        int32_t first = -1;
        switch (room.mChapterState) {
        case 1:
            first = 0;
            break;
        case 2:
            first = 3;
            break;
        case 5:
            first = 6;
            break;
        default:
            break;
        }
        float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;
        if (first >= 0) {
            const uint32_t at = EncounterChapterMapLayout::kFactionChances + 4 * static_cast<uint32_t>(first);
            c1 = chapterMap.readF32(at);
            c2 = chapterMap.readF32(at + 4);
            c3 = chapterMap.readF32(at + 8);
        }
        if (powerplay < 1.0f) {
            c1 *= 0.25f;
            c3 *= 0.25f;
        }
        if (hurvald < 1.0f)
            c2 = 0.0f;
        // Drawn once per room even when all chances are zero, so the draw count depends only on
        // the room count. The chances stack in the order 1, 3, 2: with 0.2, 0.3 and 0.1, a draw of
        // 0.45 lies between 0.2 and 0.5 and gives faction 3. What the chances leave over is
        // faction 0.
        const float r = GameRandom::unit();
        room.mFaction = r < c1 ? 1 : r < c1 + c2 ? 3 : r < c1 + c2 + c3 ? 2 : 0;
    }
}

void planWeather(ChapterPlan& plan, const DesignRecord& mode, const DesignRecord& chapterMap)
{
    setStage("weather");
    const float keep = chapterMap.readF32(EncounterChapterMapLayout::kWeatherKeep);
    const float rise = chapterMap.readF32(EncounterChapterMapLayout::kWeatherRise);
    const size_t count = plan.mRooms.size();
    if (count == 0)
        return;
    // A nonzero variant has fixed weather of 1, 2, then 3 for the rest, without any draw.
    if (mode.readI32(GameModeLayout::kModeVariant) != 0) {
        for (size_t e = 0; e < count; ++e)
            plan.mRooms[e].mWeatherState = e == 0 ? 1 : e == 1 ? 2 : 3;
        return;
    }
    if (mode.readI32(GameModeLayout::kModeKind) == 1) {
        for (size_t e = 0; e + 1 < count; ++e)
            plan.mRooms[e].mWeatherState = 0;
        PlannedRoom& last = plan.mRooms[count - 1];
        // Here keep is the chance that the last room has weather at all, and rise chooses 2 over
        // 1.
        if (GameRandom::unit() > keep)
            last.mWeatherState = 0;
        else
            last.mWeatherState = GameRandom::unit() < rise ? 2 : 1;
        return;
    }
    const int32_t current = LevelVariables::getInt(kRogueVar_CurrentRoomWeather, 0);
    // The chain starts from the current room's weather, clamped to 0 to 3.
    plan.mRooms[0].mWeatherState = current < 0 ? 0 : current > 3 ? 3 : current;
    for (size_t e = 1; e < count; ++e) {
        const int32_t w = plan.mRooms[e - 1].mWeatherState;
        // Each room keeps the previous state or moves one step, held within 0 to 3. From state 2
        // with keep 0.6 and rise 0.5, draws of 0.7 and 0.3 give 3, while 0.7 and 0.8 give 1. The
        // second draw happens only when the state isn't kept, so the number of draws varies.
        if (GameRandom::unit() < keep) {
            plan.mRooms[e].mWeatherState = w;
        } else if (GameRandom::unit() < rise) {
            plan.mRooms[e].mWeatherState = w < 3 ? w + 1 : 3;
        } else {
            plan.mRooms[e].mWeatherState = w > 0 ? w - 1 : 0;
        }
    }
}

} // namespace ChapterPlanStages

} // namespace Kiv::Solvane
