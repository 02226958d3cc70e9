#pragma once
// A headless chapter level for the generated encounters: a level and game
// mode (kind, chapter map), the current room of the chapter plan, design
// records compiled from a definitions source into definition pool 0, a
// fixed random sequence from a seed, and the log captured at every level.
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"
#include "Common/Tests/EncounterFixture.h"
#include "KivBase/Math/Random.h"
#include "Testing/DefinitionBlobEdit.h"
#include "Testing/LogCapture.h"
#include "Tools/kivdata/DefinitionSource.h"

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

inline std::string hexDigits(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

class EncounterWorld {
public:
    static constexpr const char* kMapName = "TestEncounterMap";

    // The role's session: a client world replays a host's frames. With the
    // shipped data the world starts with the build's records in pool 0.
    explicit EncounterWorld(int32_t kind = 1, uint32_t seed = 1,
                            Kiv::Solvane::GameRole role = Kiv::Solvane::GameRole::kHost, bool shippedData = false)
        : mLog(Kiv::Testing::LogCapture::kAllLevels), mWorld(&setTestCapacities, role, shippedData)
    {
        generator().seed(seed);
        Kiv::Base::setRandomSource(&draw);
        GameStatics::chapterPlan().mRooms.clear();
        mWorld.addLevel();
        mWorld.setModeText(GameModeLayout::kChapterMap, kMapName);
        mWorld.setModeI32(GameModeLayout::kModeKind, kind);
        mWorld.addMode();
        EncounterRoster::instance().reset();
        room(3, 0);
    }
    ~EncounterWorld()
    {
        Kiv::Base::setRandomSource(nullptr);
        GameStatics::chapterPlan().mRooms.clear();
        EncounterRoster::instance().reset();
    }
    EncounterWorld(const EncounterWorld&) = delete;
    EncounterWorld& operator=(const EncounterWorld&) = delete;

    bool ready() const { return mWorld.ready() && mWorld.mpLevel && mWorld.mpMode; }
    DesignWorld& world() { return mWorld; }

    // The current room of the plan.
    void room(int32_t type, int32_t chapterState, int32_t id = 1, int32_t miniboss = ChapterPlan::kNoMiniboss)
    {
        PlannedRoom entry;
        entry.mRoomId = id;
        entry.mRoomType = type;
        entry.mChapterState = chapterState;
        entry.mSelectedMinibossId = miniboss;
        GameStatics::chapterPlan().mRooms = {entry};
        mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    }

    // Compiles the source, applies `edit` to the blob when given (data no
    // source may hold) and loads it into pool 0; the error text, empty on
    // success.
    std::string load(const std::string& source,
                     const std::function<bool(Kiv::Testing::DefinitionBlobEdit&)>& edit = {})
    {
        std::string error;
        if (!Kiv::Tools::compileDefinitions(source, "encounter", 0, mBlob, error))
            return error;
        if (edit) {
            Kiv::Testing::DefinitionBlobEdit blob;
            if (!blob.read(mBlob) || !edit(blob))
                return "the blob edit failed";
            mBlob = blob.bytes();
        }
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        if (!pools || !pools->pool(0) || !pools->pool(0)->loadBlob(mBlob.data(), mBlob.size()))
            return "the pool refused the blob";
        return {};
    }

    // The fixture's text, with the values no source may hold written in.
    std::string load(const EncounterSource& source)
    {
        return load(source.text(), [&](Kiv::Testing::DefinitionBlobEdit& blob) { return source.writeRaw(blob); });
    }

    void reseed(uint32_t seed) { generator().seed(seed); }

    std::vector<std::string> lines(Kiv::Base::LogLevel level) const
    {
        std::vector<std::string> out;
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            if (message.level == level)
                out.push_back(message.text);
        return out;
    }
    void clearLog() { mLog.clear(); }

private:
    static std::minstd_rand& generator()
    {
        static std::minstd_rand engine;
        return engine;
    }
    static int draw() { return static_cast<int>(generator()() & 0x7fffffff); }

    Kiv::Testing::LogCapture mLog;
    DesignWorld mWorld;
    std::string mBlob;
};

} // namespace Kiv::Solvane::Testing
