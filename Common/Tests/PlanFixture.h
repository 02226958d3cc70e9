/*
 * Turns a PlanChapter into live game data: a constructed PlanFixture has a level, a current mode,
 * a loaded chapter map, seeded lifetime attributes and level variables. The constructor does the
 * work in one pass, writing the mode fields first and then packing the map into a blob for the
 * definition pool. Mode and map are joined by one shared name, kMapName. Room records and their
 * pointer lists are raw bytes owned by the fixture, and the mode points into them. Call ready()
 * before using the results, because a failed map load is only recorded, not raised.
 */
#pragma once
// A chapter to plan, written as plain numbers and built into the records
// the plan reads: the game mode (its room-id lists and scripted rooms, held
// in memory) and the encounter chapter map with its miniboss encounters
// (loaded into definition pool 0), plus the profile's attributes and the
// modifiers already offered.
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/DesignWorld.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

struct PlanRoomId {
    int32_t id;
    bool firstFlag = false;
    bool secondFlag = false;
};

// The two names are stored in the record as raw pointers, not as copied text, so they must outlive
// the fixture; string literals do.
struct PlanScriptedRoom {
    int32_t fixedId = -1;
    int32_t kind = 2;
    int32_t rewardKind = 0;
    bool plainModifier = false;
    bool powerTier = false;
    const char* startEvent = nullptr; // the room's names; null for none
    const char* encounterOverride = nullptr;
};

// Each gate and its threshold end up as two neighbouring 32-bit words in the encounter record.
struct PlanEncounter {
    bool unlockAllOnly = false;
    int32_t enabled = 1;
    int32_t roomId = 0;
    int32_t counter = 0;
    int32_t miniboss = 0;
    int32_t firstGate = 136; // always passes
    int32_t firstThreshold = 0;
    int32_t secondGate = 136;
    int32_t secondThreshold = 0;
};

struct PlanChapter {
    int32_t modeKind = 1;
    bool unlockAll = false;
    int32_t variant = 0;
    // Indexes 0, 1 and 2 fill the mode's lists A, B and C in that order.
    std::vector<PlanRoomId> bags[3];
    std::vector<PlanScriptedRoom> rooms;
    int32_t injectedMax = 0;
    float minibossChance = 0.0f;
    float factions[9] = {};
    float keep = 0.0f;
    float rise = 0.0f;
    std::vector<PlanEncounter> encounters;
    std::map<uint32_t, float> attributes;
    std::vector<int32_t> consumed;
    int32_t currentWeather = -1; // -1: the variable is absent
};

class PlanFixture {
public:
    // The chapter is copied, so the caller's object may go away once construction ends. A
    // constructor can't use fatal test assertions, so the load result is kept in mbLoaded for
    // ready() to report.
    explicit PlanFixture(const PlanChapter& chapter) : mChapter(chapter)
    {
        mWorld.addLevel();
        buildMode();
        mWorld.addMode();
        mbLoaded = loadMap();
        for (const auto& [id, value] : chapter.attributes)
            GameStateRecord::instance()->mLifetime.mStats.setValue(id, 0, value);
        // Each offered modifier code becomes its own level variable set to 1, under the key that
        // ShimmeringPortals derives from the code.
        for (int32_t code : chapter.consumed)
            mWorld.setLevelInt(ShimmeringPortals::consumedFlagKey(code), 1);
        // Zero is a real value and is written; only a negative number leaves the variable out.
        if (chapter.currentWeather >= 0)
            mWorld.setLevelInt(Kiv::Base::hashFnv1a("kRogueVar_CurrentRoomWeather"), chapter.currentWeather);
    }

    bool ready() const { return mWorld.ready() && mbLoaded; }
    DesignWorld& world() { return mWorld; }
    const GameModeDefinition* mode() const { return GameModeHelpers::currentMode(); }

private:
    // Copying bytes avoids writing through a cast pointer. There is no bounds check, so offset
    // plus the size of T must fit in the record; T also decides the width written, so pass a value
    // of the field's exact type.
    template <typename T>
    static void put(std::vector<uint8_t>& bytes, uint32_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }

    void buildMode()
    {
        mWorld.setModeI32(GameModeLayout::kModeKind, mChapter.modeKind);
        mWorld.setModeByte(GameModeLayout::kUnlockAll, mChapter.unlockAll ? 1 : 0);
        mWorld.setModeI32(GameModeLayout::kModeVariant, mChapter.variant);
        mWorld.setModeText(GameModeLayout::kChapterMap, kMapName);
        const uint32_t lists[3] = {GameModeLayout::kRoomIdsA, GameModeLayout::kRoomIdsB, GameModeLayout::kRoomIdsC};
        for (int bag = 0; bag < 3; ++bag) {
            std::vector<const void*> pointers;
            for (const PlanRoomId& id : mChapter.bags[bag]) {
                // Growing mRecords moves the inner vectors but not their heap buffers, so data()
                // pointers collected earlier stay valid. The reference itself is good only until
                // the next emplace_back.
                auto& record = mRecords.emplace_back(RoomIdLayout::kSize, 0);
                put(record, RoomIdLayout::kId, id.id);
                record[RoomIdLayout::kFirstFlag] = id.firstFlag;
                record[RoomIdLayout::kSecondFlag] = id.secondFlag;
                pointers.push_back(record.data());
            }
            setList(lists[bag], pointers);
        }
        std::vector<const void*> rooms;
        for (const PlanScriptedRoom& room : mChapter.rooms) {
            auto& record = mRecords.emplace_back(SolvaneRoomLayout::kSize, 0);
            put(record, SolvaneRoomLayout::kFixedId, room.fixedId);
            put(record, SolvaneRoomLayout::kKind, room.kind);
            put(record, SolvaneRoomLayout::kRewardKind, room.rewardKind);
            record[SolvaneRoomLayout::kPlainModifier] = room.plainModifier;
            record[SolvaneRoomLayout::kPowerTier] = room.powerTier;
            put(record, SolvaneRoomLayout::kStartEvent, room.startEvent);
            put(record, SolvaneRoomLayout::kEncounterOverride, room.encounterOverride);
            rooms.push_back(record.data());
        }
        setList(GameModeLayout::kScriptedRooms, rooms);
    }

    // A null-terminated array of pointers, or a null field for an empty
    // list every other time (both read as empty).
    void setList(uint32_t offset, std::vector<const void*> pointers)
    {
        // The counter moves only for empty lists, because the test stops early otherwise. With
        // three empty bags and no rooms, A and C keep an untouched field while B and the scripted
        // rooms get an array holding just the null.
        if (pointers.empty() && (mListCount++ % 2) == 0)
            return;
        pointers.push_back(nullptr);
        // Every array has its own heap block, so its address holds when mLists grows.
        mLists.push_back(std::make_unique<const void*[]>(pointers.size()));
        std::copy(pointers.begin(), pointers.end(), mLists.back().get());
        const void* array = mLists.back().get();
        // The cast lets the text setter place an array address; this relies on the setter storing
        // the pointer itself and not reading characters from it.
        mWorld.setModeText(offset, static_cast<const char*>(array));
    }

    bool loadMap()
    {
        const uint32_t count = static_cast<uint32_t>(mChapter.encounters.size());
        const uint32_t encountersAt = EncounterChapterMapLayout::kSize; // 280, 8-aligned
        // The image holds the map record, then the encounters, then a list of 8-byte pointers.
        // With two encounters the list takes 24 bytes, and its last 8 stay zero as the terminator.
        const uint32_t listAt = encountersAt + count * BossEncounterLayout::kSize;
        std::string image(listAt + (count + 1) * 8, '\0');
        auto at = [&image](uint32_t offset) { return reinterpret_cast<uint8_t*>(&image[offset]); };
        // The casts from signed to unsigned keep the bits, so -1 is written as 0xFFFFFFFF and
        // reads back as -1.
        Kiv::Base::writeU32(at(EncounterChapterMapLayout::kInjectedRooms), static_cast<uint32_t>(mChapter.injectedMax));
        Kiv::Base::writeF32(at(EncounterChapterMapLayout::kMinibossChance), mChapter.minibossChance);
        for (uint32_t i = 0; i < 9; ++i)
            Kiv::Base::writeF32(at(EncounterChapterMapLayout::kFactionChances + 4 * i), mChapter.factions[i]);
        Kiv::Base::writeF32(at(EncounterChapterMapLayout::kWeatherKeep), mChapter.keep);
        Kiv::Base::writeF32(at(EncounterChapterMapLayout::kWeatherRise), mChapter.rise);
        std::vector<Kiv::Testing::BlobWriter::Patch> patches;
        // Without encounters no patch is made, and the map's list field stays zero.
        if (count > 0)
            patches.push_back({EncounterChapterMapLayout::kMinibossEncounters, listAt});
        for (uint32_t i = 0; i < count; ++i) {
            const PlanEncounter& e = mChapter.encounters[i];
            const uint32_t base = encountersAt + i * BossEncounterLayout::kSize;
            image[base + BossEncounterLayout::kUnlockAllOnly] = e.unlockAllOnly ? 1 : 0;
            Kiv::Base::writeU32(at(base + BossEncounterLayout::kEnabled), static_cast<uint32_t>(e.enabled));
            Kiv::Base::writeU32(at(base + BossEncounterLayout::kRoomId), static_cast<uint32_t>(e.roomId));
            Kiv::Base::writeU32(at(base + BossEncounterLayout::kCounter), static_cast<uint32_t>(e.counter));
            Kiv::Base::writeU32(at(base + BossEncounterLayout::kMiniboss), static_cast<uint32_t>(e.miniboss));
            Kiv::Base::writeU32(at(base + BossEncounterLayout::kFirstGate), static_cast<uint32_t>(e.firstGate));
            Kiv::Base::writeU32(at(base + BossEncounterLayout::kFirstGate + 4), static_cast<uint32_t>(e.firstThreshold));
            Kiv::Base::writeU32(at(base + BossEncounterLayout::kSecondGate), static_cast<uint32_t>(e.secondGate));
            Kiv::Base::writeU32(at(base + BossEncounterLayout::kSecondGate + 4),
                                static_cast<uint32_t>(e.secondThreshold));
            // A patch pairs the offset of a pointer slot with the offset it should point to. Slot
            // i sits at listAt + 8 * i and leads to encounter i.
            patches.push_back({listAt + 8 * i, base});
        }
        Kiv::Testing::BlobWriter writer;
        writer.addImage(image);
        writer.addPatches(patches);
        // The symbol sits at offset 0, where the map record begins, and carries the name that
        // buildMode wrote into the mode.
        writer.addSymbol(0, Kiv::Testing::BlobWriter::typeHash("EncounterChapterMap"), kMapName);
        // Held in a member and not a local, so the bytes outlast this call.
        mBlob = writer.bytes();
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        return pools && pools->pool(0) && pools->pool(0)->loadBlob(mBlob.data(), mBlob.size());
    }

    static constexpr const char* kMapName = "PlanChapterMap";

    PlanChapter mChapter;
    DesignWorld mWorld;
    std::vector<std::vector<uint8_t>> mRecords;
    std::vector<std::unique_ptr<const void*[]>> mLists;
    uint32_t mListCount = 0;
    std::string mBlob;
    bool mbLoaded = false;
};

} // namespace Kiv::Solvane::Testing
