// The game's world facts of a dialogue query for a full lair (six heroes,
// the host's profile, every progression flag set) written into a plain
// vector, against a plain function computing the same facts from the same
// game state into the same vector (each statistic looked up on its own;
// checked once to give the collector's list; expected within 2x), and into
// the response manager's world store (the real target, for reference).
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/ResponseWorldFactTables.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/NarrativeWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using namespace Kiv::Solvane;

// A lair with six heroes (the first the host's), a profile and every flag.
struct FullLair {
    FullLair()
    {
        world.mWorld.setModeByte(WorldFacts::kModeNarrativeFactsOffset, 1);
        // plainFacts treats kind 9 as a hub, like kind 0.
        world.mWorld.setModeI32(GameModeLayout::kModeKind, 9);
        CPlayerInfo* info = nullptr;
        bool first = true;
        for (const HeroPredicates::HeroSymbols& symbols : HeroPredicates::kHeroSymbols) {
            const uint32_t definition = symbols.mPrimary;
            // Only the first hero hands back its player info, which receives the statistics and
            // the artifact below.
            Kiv::Gameplay::CActor* hero = world.addPlayer(definition, first ? &info : nullptr);
            if (first && hero)
                SessionGlobals::instance().setHostPlayer(hero, "host");
            // Cleared even when the spawn gave no actor, so a later hero never becomes the host in
            // its place.
            first = false;
        }
        if (info) {
            for (uint32_t attribute : {8u, 9u, 17u, 10u, 257u, 341u})
                info->mLifetimeStats.setValue(attribute, Kiv::Base::hashFnv1a("*Mirefang*"), 2.0f);
            info->mArtifactIds.add(1);
        }
        // Changes the process-wide record, which is why mSavedProfile must hold a copy by now.
        // With all bits set, every bit fact comes out true.
        std::memset(GameStateRecord::instance()->mLifetime.mNarrative.mBits, 0xff, FactsRecord::kBitBytes);
    }
    // The process-wide profile gets its own narrative bits back.
    ~FullLair()
    {
        // Puts back the whole lifetime record, not just the narrative bits. This runs before the
        // members are destroyed, so the world still exists here.
        GameStateRecord::instance()->mLifetime = mSavedProfile;
        SessionGlobals::instance().reset();
    }

    // Must stay declared before world: members are initialised in declaration order, so the copy
    // is taken before the world is built and before the constructor body sets any bits.
    const MetaRecord mSavedProfile = GameStateRecord::instance()->mLifetime;
    Kiv::Solvane::Testing::NarrativeWorld world;
};

void WorldFactsIntoVector(benchmark::State& state)
{
    FullLair lair;
    WorldFacts::FactList list;
    // Reserved once outside the loop. clear() keeps the capacity, so up to 256 facts are written
    // without an allocation being timed.
    list.mFacts.reserve(256);
    for (auto _ : state) {
        list.mFacts.clear();
        WorldFacts::collect(list);
        benchmark::DoNotOptimize(list.mFacts.data());
    }
    // The list still holds the last pass, so this is the number of facts per query, not a total
    // over the iterations.
    state.counters["facts"] = double(list.mFacts.size());
}
BENCHMARK(WorldFactsIntoVector);

// The world facts computed in place, in the collector's order: each value
// read from the game state where it lives, each profile statistic looked
// up on its own.
void plainFacts(std::vector<WorldFacts::Fact>& facts)
{
    using namespace WorldFacts::Tables;
    using WorldFacts::Fact;
    using Kiv::Gameplay::CActor;
    // A true flag is stored as the bit pattern of 1.0f and a false one as 0, so flags and numbers
    // share the same 32-bit field.
    auto setBool = [&facts](uint32_t id, bool value) { facts.push_back({id, Fact::kBool, value ? 0x3f800000u : 0u}); };
    auto setNumber = [&facts](uint32_t id, float value) {
        facts.push_back({id, Fact::kNumber, std::bit_cast<uint32_t>(value)});
    };
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    if (!mode || !mode->isValid())
        return;
    const WorldFacts::ModeFields fields = WorldFacts::modeFields(*mode);
    // Without narrative facts the result is at most one fact, the current room's symbol. An index
    // of -1, or 2 in a sequence of two rooms, adds nothing.
    if (fields.mNarrativeFacts == 0) {
        const int32_t index = LevelVariables::getInt(kRogueVar_CurrentRoom, -1);
        const std::vector<uint32_t>& rooms = GameStatics::chapterPlan().mRoomSequence;
        if (index >= 0 && static_cast<size_t>(index) < rooms.size())
            facts.push_back({kCurrentRoomSymbol, Fact::kSymbol, rooms[static_cast<size_t>(index)]});
        return;
    }
    // May be null. Then no actor matches it in the loop below, and the host block further down
    // adds nothing.
    CActor* host = Kiv::Gameplay::componentAs<CActor>(SessionGlobals::instance().hostPlayerHandle().resolve());

    Kiv::Gameplay::Component* infos[16];
    const uint32_t count = Kiv::Gameplay::enumerateComponents(infos, std::size(infos), CPlayerInfo::sTypeIndex, false);
    uint32_t players = 0;
    for (uint32_t i = 0; i < count; ++i) {
        CActor* actor = Kiv::Gameplay::componentAs<CActor>(infos[i]->parent());
        if (!actor)
            continue;
        // Counted before the hero test, so a player who matches no hero still adds to the player
        // count.
        ++players;
        // Facts are added only for heroes that are found: an absent hero gets no entry instead of
        // a false one. The loop does not stop at a match, so each matching row adds its own facts.
        for (const Hero& hero : kHeroes) {
            if (!HeroPredicates::actorIsHero(actor, hero.hero))
                continue;
            setBool(hero.present, true);
            setBool(hero.dead, (Kiv::Gameplay::getWorldFlags(actor) & Kiv::Gameplay::kActorFlagDead) != 0);
            // Written only when true; the other heroes get no false entry.
            if (actor == host)
                setBool(hero.mine, true);
        }
    }
    setNumber(kPlayerCount, float(players));

    const int32_t kind = mode->record().readI32(GameModeLayout::kModeKind);
    setBool(kHasOptions, fields.mOptions != 0);
    setBool(kKindHub, kind == 0 || kind == 9);
    // Each row gives a fact whether it matches or not, so the length of this part does not depend
    // on the kind. The state, room type, faction and weather tables below work the same way.
    for (const KindFact& entry : kKindFacts)
        setBool(entry.fact, kind == entry.kind);
    // Stored as a number, not a flag, though it is only ever 1 or 0. The lair's kind 9 gives 0.
    setNumber(kRooftopsPlain, kind == 5 && fields.mOptions == 0 ? 1.0f : 0.0f);

    const PlannedRoom& room = RoomQueries::currentEntry();
    setNumber(kRoomId, float(room.mRoomId));
    // Rows marked fromStart need the chapter's start state to be 1 as well as a matching state.
    for (const StateFact& entry : kStateFacts)
        setBool(entry.fact, room.mChapterState == entry.state && (!entry.fromStart || room.mChapterStateStart == 1));
    for (const KindFact& entry : kRoomTypeFacts)
        setBool(entry.fact, room.mRoomType == entry.kind);
    for (const KindFact& entry : kFactionFacts)
        setBool(entry.fact, room.mFaction == entry.kind);
    const int32_t weather = RoomQueries::currentWeather();
    for (const KindFact& entry : kWeatherFacts)
        setBool(entry.fact, weather == entry.kind);

    if (host) {
        const auto* info = Kiv::Gameplay::findChild<CPlayerInfo>(host);
        // Reads info without a check, so it may only be called inside the info tests below. A
        // statistic with no entry counts as 0, and each call repeats the lookup.
        auto stat = [info](const StatFact& entry) {
            const AttributeValues* values = info->mLifetimeStats.findEntry(entry.attribute);
            return values ? values->value(entry.context) : 0.0f;
        };
        if (info) {
            for (const StatFact& entry : kProfileFacts)
                setNumber(entry.fact, stat(entry));
            setNumber(kArtifactCount, float(info->mArtifactIds.count()));
        }
        const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        const Kiv::Gameplay::CBuffSet* buffs = Kiv::Gameplay::findBuffSet(host);
        // Needs the host but not its player info. A missing buff set or missing pools gives false
        // for each row instead of leaving the row out, and a held buff counts only if its
        // definition is also found in pool 0.
        for (const BuffFact& entry : kBuffFacts) {
            const Kiv::RTTI::TypeInfo* type = nullptr;
            setBool(entry.fact, buffs && buffs->hasBuff(entry.definition) && pools &&
                                    pools->find(0, entry.definition, &type) != nullptr);
        }
        // Tested a second time instead of joined with the block above, because the buff facts have
        // to come between the two statistic tables to keep the collector's order.
        if (info) {
            for (const StatFact& entry : kArenaFacts)
                setNumber(entry.fact, stat(entry));
        }
    }

    const uint8_t* bits = GameStateRecord::instance()->mLifetime.mNarrative.mBits;
    // Bits are numbered from the lowest bit of each byte: bit 19 is in byte 2, shifted down by 3.
    for (const BitFact& entry : kBitFacts)
        setBool(entry.fact, ((bits[entry.bit / 8] >> (entry.bit % 8)) & 1) != 0);
}

bool sameFacts(const std::vector<WorldFacts::Fact>& a, const std::vector<WorldFacts::Fact>& b)
{
    // Order matters, and lists of different lengths compare unequal. Values are compared as raw
    // bits, so 0.0f and -0.0f would count as different.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WorldFacts::Fact& x, const WorldFacts::Fact& y) {
        return x.mId == y.mId && x.mKind == y.mKind && x.mBits == y.mBits;
    });
}

void PlainFactsIntoVector(benchmark::State& state)
{
    FullLair lair;
    std::vector<WorldFacts::Fact> facts;
    facts.reserve(256);
    // The plain function must give the collector's facts, in its order.
    WorldFacts::FactList collected;
    WorldFacts::collect(collected);
    plainFacts(facts);
    // Two empty lists would compare equal, so an empty result is refused separately. The whole
    // check runs once, before the timed loop.
    if (facts.empty() || !sameFacts(facts, collected.mFacts)) {
        state.SkipWithError("the plain facts and the collector's differ");
        return;
    }
    for (auto _ : state) {
        facts.clear();
        plainFacts(facts);
        benchmark::DoNotOptimize(facts.data());
    }
    state.counters["facts"] = double(facts.size());
}
BENCHMARK(PlainFactsIntoVector);

void WorldFactsIntoManager(benchmark::State& state)
{
    FullLair lair;
    for (auto _ : state) {
        // Each iteration writes to the same manager, and the loop clears nothing in between,
        // unlike the vector benchmarks.
        WorldFacts::write(*lair.world.mpManager);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WorldFactsIntoManager);

} // namespace
