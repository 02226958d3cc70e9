/*
 * Gathers the game state into an ordered list of facts and then replays that list into a sink,
 * such as the one that forwards to the response manager. The mode's narrative flag picks one of
 * two paths: without it just the current room's symbol is written, with it the heroes, mode, room,
 * host profile and progression follow in that order. Collecting reads global game state and
 * changes none of the sink's values until the list is complete. The camera yaw at the end is a
 * separate stored value that the collection does not read.
 */
#include "Common/Components/ResponseWorldFacts.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/ResponseWorldFactTables.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <bit>
#include <iterator>

namespace Kiv::Solvane::WorldFacts {

using Kiv::Gameplay::CActor;

namespace {

using namespace Tables;

// The lifetime statistics of the host's profile (none: every value 0), each
// attribute's entry found once per query.
class ProfileReader {
public:
    explicit ProfileReader(const AttributeSet* stats) : mpStats(stats) {}
    // Searches the remembered attributes first and asks the statistics on a miss. An attribute
    // without an entry reads as 0 in every context.
    float value(uint32_t attribute, uint32_t context)
    {
        const AttributeValues* entry = nullptr;
        uint32_t i = 0;
        for (; i < mCount && mIds[i] != attribute; ++i) {
        }
        if (i < mCount) {
            entry = mEntries[i];
        } else {
            entry = mpStats ? mpStats->findEntry(attribute) : nullptr;
            // A null entry is remembered as well, so a missing attribute is searched for once.
            // When all slots are taken, lookups still work but are no longer remembered.
            if (mCount < kSlots) {
                mIds[mCount] = attribute;
                mEntries[mCount++] = entry;
            }
        }
        return entry ? entry->value(context) : 0.0f;
    }

private:
    // The profile and arena tables name nine distinct attributes, which fit. The entries are raw
    // pointers into the statistics, so a reader must not be kept beyond one query.
    static constexpr uint32_t kSlots = 12;
    const AttributeSet* mpStats;
    uint32_t mIds[kSlots] = {};
    const AttributeValues* mEntries[kSlots] = {};
    uint32_t mCount = 0;
};

// The most players writeHeroes reads.
constexpr uint32_t kMaxPlayers = 16;

// Holds a reference to the manager, so it must not outlive it; write creates one on the stack for
// a single pass.
class ManagerSink : public Sink {
public:
    explicit ManagerSink(Kiv::Gameplay::CResponseManager& manager) : mManager(manager) {}
    void setBool(uint32_t fact, bool value) override { mManager.setWorldFactBool(fact, value); }
    void setNumber(uint32_t fact, float value) override { mManager.setWorldFactFloat(fact, value); }
    void setSymbol(uint32_t fact, uint32_t value) override { mManager.setWorldFactString(fact, value); }

private:
    Kiv::Gameplay::CResponseManager& mManager;
};

void writeCurrentRoomSymbol(FactList& sink)
{
    // With the variable unset the index is -1 and no symbol is written; the same holds for an
    // index past the end of the room sequence.
    const int32_t index = LevelVariables::getInt(kRogueVar_CurrentRoom, -1);
    const std::vector<uint32_t>& rooms = GameStatics::chapterPlan().mRoomSequence;
    if (index >= 0 && static_cast<size_t>(index) < rooms.size())
        sink.setSymbol(kCurrentRoomSymbol, rooms[static_cast<size_t>(index)]);
}

// Heroes that no player controls get no entry, rather than false. If two players share a hero,
// both are listed and the later one's dead value wins, while mine stays true once the host has
// matched.
void writeHeroes(FactList& sink, CActor* host)
{
    Kiv::Gameplay::Component* infos[kMaxPlayers]; // the first `count` are written
    const uint32_t count = Kiv::Gameplay::enumerateComponents(infos, std::size(infos), CPlayerInfo::sTypeIndex, false);
    uint32_t players = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // An info whose parent is not an actor is left out of the player count too.
        CActor* actor = Kiv::Gameplay::componentAs<CActor>(infos[i]->parent());
        if (!actor)
            continue;
        ++players;
        for (const Hero& hero : kHeroes) {
            if (!HeroPredicates::actorIsHero(actor, hero.hero))
                continue;
            sink.setBool(hero.present, true);
            sink.setBool(hero.dead, (Kiv::Gameplay::getWorldFlags(actor) & Kiv::Gameplay::kActorFlagDead) != 0);
            if (actor == host)
                sink.setBool(hero.mine, true);
        }
    }
    sink.setNumber(kPlayerCount, float(players));
}

// Kind 9 with options 0, for example, sets the hub fact and leaves the options fact, the seven
// kind facts and the rooftops number at 0.
void writeMode(FactList& sink, const GameModeDefinition& mode, const ModeFields& fields)
{
    const int32_t kind = mode.record().readI32(GameModeLayout::kModeKind);
    sink.setBool(kHasOptions, fields.mOptions != 0);
    sink.setBool(kKindHub, kind == 0 || kind == 9);
    for (const KindFact& entry : kKindFacts)
        sink.setBool(entry.fact, kind == entry.kind);
    sink.setNumber(kRooftopsPlain, kind == 5 && fields.mOptions == 0 ? 1.0f : 0.0f);
}

void writeRoom(FactList& sink)
{
    const PlannedRoom& room = RoomQueries::currentEntry();
    sink.setNumber(kRoomId, float(room.mRoomId));
    // A start-bound fact needs both the state and a start value of 1; the others ignore the start
    // value.
    for (const StateFact& entry : kStateFacts)
        sink.setBool(entry.fact, room.mChapterState == entry.state && (!entry.fromStart || room.mChapterStateStart == 1));
    for (const KindFact& entry : kRoomTypeFacts)
        sink.setBool(entry.fact, room.mRoomType == entry.kind);
    for (const KindFact& entry : kFactionFacts)
        sink.setBool(entry.fact, room.mFaction == entry.kind);
    const int32_t weather = RoomQueries::currentWeather();
    for (const KindFact& entry : kWeatherFacts)
        sink.setBool(entry.fact, weather == entry.kind);
}

// Without a player info the statistics and the artifact count are not written at all, while the
// buff facts are still written.
void writeProfile(FactList& sink, CActor* host)
{
    auto* info = host ? Kiv::Gameplay::findChild<CPlayerInfo>(host) : nullptr;
    // One reader for the profile's and the arena's statistics.
    ProfileReader lifetime(info ? &info->mLifetimeStats : nullptr);
    if (info) {
        for (const StatFact& entry : kProfileFacts)
            sink.setNumber(entry.fact, lifetime.value(entry.attribute, entry.context));
        sink.setNumber(kArtifactCount, float(info->mArtifactIds.count()));
    }
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::Gameplay::CBuffSet* buffs = Kiv::Gameplay::findBuffSet(host);
    for (const BuffFact& entry : kBuffFacts) {
        // The definition's buff carries the definition's own name; a buff
        // without its definition counts as absent.
        const Kiv::RTTI::TypeInfo* type = nullptr;
        // Both the buff and its definition in the pools are required; without a buff set or pools
        // the fact is written as false.
        const bool carried = buffs && buffs->hasBuff(entry.definition) && pools &&
                             pools->find(0, entry.definition, &type) != nullptr;
        sink.setBool(entry.fact, carried);
    }
    if (info) {
        for (const StatFact& entry : kArenaFacts)
            sink.setNumber(entry.fact, lifetime.value(entry.attribute, entry.context));
    }
}

// Reads the game state record without a null check, so the record must exist before a mode with
// narrative facts is queried.
void writeProgression(FactList& sink)
{
    const uint8_t* bits = GameStateRecord::instance()->mLifetime.mNarrative.mBits;
    for (const BitFact& entry : kBitFacts)
        sink.setBool(entry.fact, ((bits[entry.bit / 8] >> (entry.bit % 8)) & 1) != 0);
}

} // namespace

ModeFields modeFields(const GameModeDefinition& mode)
{
    ModeFields fields;
    fields.mNarrativeFacts = mode.record().readBool(kModeNarrativeFactsOffset) ? 1 : 0;
    fields.mOptions = mode.record().readU32(kModeOptionsOffset);
    return fields;
}

// Writes nothing when there is no valid current mode. Facts are appended without looking for
// duplicates, so the order of the calls decides which value of a repeated id wins.
void collect(FactList& sink)
{
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    if (!mode || !mode->isValid())
        return;
    const ModeFields fields = modeFields(*mode);
    // The two paths exclude each other: a mode with narrative facts does not get the current
    // room's symbol.
    if (fields.mNarrativeFacts == 0) {
        writeCurrentRoomSymbol(sink);
        return;
    }
    CActor* host = Kiv::Gameplay::componentAs<CActor>(SessionGlobals::instance().hostPlayerHandle().resolve());
    writeHeroes(sink, host);
    writeMode(sink, *mode, fields);
    writeRoom(sink);
    // With no live host actor the profile facts are left out, the false buff facts included; the
    // hero facts are still written, but none as mine.
    if (host)
        writeProfile(sink, host);
    writeProgression(sink);
}

void write(Sink& sink)
{
    FactList list;
    // With a host that has a player info, 107 facts are written whatever the heroes, and each
    // matched hero adds two or three. Sixteen players of one hero each give at most 107 + 48 =
    // 155, so the list does not regrow.
    list.mFacts.reserve(160);
    collect(list);
    for (const Fact& fact : list.mFacts) {
        // Undoes the list's encoding: a true bool was stored as the bits of 1.0f, which are
        // nonzero, and a number's bits are cast back to the same float.
        if (fact.mKind == Fact::kBool)
            sink.setBool(fact.mId, fact.mBits != 0);
        else if (fact.mKind == Fact::kNumber)
            sink.setNumber(fact.mId, std::bit_cast<float>(fact.mBits));
        else
            sink.setSymbol(fact.mId, fact.mBits);
    }
}

void write(Kiv::Gameplay::CResponseManager& manager)
{
    ManagerSink sink(manager);
    write(sink);
}

} // namespace Kiv::Solvane::WorldFacts

namespace Kiv::Solvane::RoomResponseCriteria {

// Neither the user pointer nor the extra value is used, so callers may pass anything.
void fill(void*, Kiv::Gameplay::CResponseManager& manager, uint64_t) { WorldFacts::write(manager); }

} // namespace Kiv::Solvane::RoomResponseCriteria

namespace Kiv::Solvane {

namespace {
float gCameraYaw = 0.0f;
} // namespace

// Stores the angle as given, without wrapping it, so the caller must keep it in [0, 360).
void setCameraYaw(float degrees) { gCameraYaw = degrees; }

float getCameraYaw() { return gCameraYaw; }

} // namespace Kiv::Solvane
