#pragma once
// A headless game world for the design queries: on top of the game's test
// world, a level, a game mode whose record is written at the catalogue
// offsets, an optional session whose authority a test switches, host and
// local players with their CPlayerInfo, and design records loaded into
// definition pool 0 from a blob.
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "Testing/RecordingSessionDelegate.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

// A session object whose authority answer the test sets.
class SwitchableSession : public Kiv::Testing::RecordingSessionDelegate {
public:
    SwitchableSession(bool* authority, bool* flag) : RecordingSessionDelegate(nullptr), mpAuthority(authority), mpFlag(flag)
    {
    }
    int32_t hasAuthority(int32_t, uint32_t, uint32_t) override { return *mpAuthority ? 1 : 0; }
    bool sessionFlag() const override { return *mpFlag; }
    bool modeQuery(uint32_t index) const override { return index == 1 && mbModeQuery1; }

    bool mbModeQuery1 = false;

private:
    bool* mpAuthority;
    bool* mpFlag;
};

// One named design record for definition pool 0.
struct PoolRecord {
    std::string name;
    std::string type;
    std::string bytes;
    // The key the record is found under; 0: the hash of its name.
    uint32_t key = 0;
};

class DesignWorld {
public:
    // The registration may set pool capacities (benchmarks with crowds); the
    // role's session is started (a client world replays a host's frames);
    // with the shipped data, pool 0 starts with the build's records.
    explicit DesignWorld(void (*registration)(Kiv::Gameplay::ComponentRegistry&) = &setTestCapacities,
                         Kiv::Solvane::GameRole role = Kiv::Solvane::GameRole::kHost, bool shippedData = false)
        : mWorld(registration, role, nullptr, shippedData)
    {
        mModeBytes.assign(GameModeLayout::kSize, 0);
        SessionGlobals::instance().reset();
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        resetProfile();
    }
    ~DesignWorld()
    {
        CompanionValues::instance().clear();
        SessionGlobals::instance().reset();
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        resetProfile();
    }

    bool ready() const { return mWorld.ready(); }

    Kiv::Gameplay::CLevel* addLevel()
    {
        mpLevel = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
        return mpLevel;
    }
    CGameMode* addMode()
    {
        mpMode = Kiv::Gameplay::componentAs<CGameMode>(Kiv::Gameplay::spawnComponent(CGameMode::sTypeIndex, nullptr));
        if (mpMode)
            mpMode->mMode = GameModeDefinition(mModeBytes.data());
        return mpMode;
    }
    Kiv::Gameplay::CGameSession* addSession()
    {
        mpSession = Kiv::Gameplay::componentAs<Kiv::Gameplay::CGameSession>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CGameSession::sTypeIndex, nullptr));
        if (mpSession)
            mpSession->mpDelegate = new SwitchableSession(&mbAuthority, &mbSessionFlag);
        return mpSession;
    }
    CArenaManager* addArena()
    {
        return mpLevel ? Kiv::Gameplay::componentAs<CArenaManager>(
                             Kiv::Gameplay::createComponent(mpLevel, CArenaManager::sTypeIndex))
                       : nullptr;
    }

    // The mode record's fields, written in place (the component reads them).
    void setModeI32(uint32_t offset, int32_t value)
    {
        Kiv::Base::writeU32(mModeBytes.data() + offset, static_cast<uint32_t>(value));
    }
    void setModeByte(uint32_t offset, uint8_t value) { mModeBytes[offset] = value; }
    void setModeText(uint32_t offset, const char* text) { std::memcpy(mModeBytes.data() + offset, &text, sizeof text); }
    // The mode record becomes a copy of a pool's "GameMode" record, every
    // field as that mode holds it (its texts and lists stay in the pool);
    // the setters above still vary single fields afterwards.
    void copyMode(const DesignRecord& record)
    {
        if (record.isValid())
            std::memcpy(mModeBytes.data(), record.data(), std::min<size_t>(record.size(), mModeBytes.size()));
    }
    // A flag of the mode's companion values (GameModeCompanion), under the
    // mode's name (a fixture name when the mode has none yet).
    void setModeFlag(const char* field, bool value)
    {
        CompanionValues::instance().setBool(modeKey(), field, value);
    }
    void setModeInt(const char* field, int32_t value) { CompanionValues::instance().setInt(modeKey(), field, value); }
    uint32_t modeKey()
    {
        const char* name = nullptr;
        std::memcpy(&name, mModeBytes.data() + GameModeLayout::kName, sizeof name);
        if (!name)
            setModeText(GameModeLayout::kName, name = kFixtureModeName);
        return CompanionValues::keyOf(name);
    }
    static constexpr const char* kFixtureModeName = "DesignWorld_Mode";

    // An actor with a CPlayerInfo child.
    Kiv::Gameplay::CActor* addPlayer(CPlayerInfo** outInfo = nullptr)
    {
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CActor::sTypeIndex, nullptr));
        CPlayerInfo* info = actor ? Kiv::Gameplay::componentAs<CPlayerInfo>(
                                        Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex))
                                  : nullptr;
        if (outInfo)
            *outInfo = info;
        return actor;
    }
    void makeHost(Kiv::Gameplay::CActor* actor, const char* id)
    {
        SessionGlobals::instance().setHostPlayer(actor, id);
    }
    void setLocalId(const char* id) { Kiv::Gameplay::ActorHelpers::setLocalPlayerUuid(0, id); }

    // Writes the level's variable directly, as a peer's table would hold it.
    void setLevelInt(uint32_t key, int32_t value)
    {
        Kiv::Gameplay::ScriptVariables::applyToTable(&mpLevel->mVariables, 1, key, value);
    }

    // Applies `stacks` of the named buff to the actor.
    void addBuff(Kiv::Gameplay::CActor* actor, const Kiv::Gameplay::BuffDescriptor& descriptor, int32_t stacks)
    {
        Kiv::Gameplay::Component* set = Kiv::Gameplay::findChildOfType(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        if (!set)
            set = Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        Kiv::Gameplay::foldBuffDefinitions();
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = &descriptor;
        args.mStacks = stacks;
        bool created = false;
        Kiv::Gameplay::componentAs<Kiv::Gameplay::CBuffSet>(set)->applyBuff(created, args);
    }

    // Loads the records into definition pool 0, one after another in one
    // image, each under its name and type.
    bool loadRecords(const std::vector<PoolRecord>& records)
    {
        Kiv::Testing::BlobWriter writer;
        std::string image;
        for (const PoolRecord& record : records) {
            while (image.size() % 8)
                image.push_back('\0');
            if (record.key != 0)
                writer.addSymbol(static_cast<uint32_t>(image.size()),
                                 Kiv::Testing::BlobWriter::typeHash(record.type.c_str()), record.name.c_str(), record.key);
            else
                writer.addSymbol(static_cast<uint32_t>(image.size()),
                                 Kiv::Testing::BlobWriter::typeHash(record.type.c_str()), record.name.c_str());
            image += record.bytes;
        }
        writer.addImage(image);
        writer.addPatches({});
        mBlob = writer.bytes();
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        return pools && pools->pool(0) && pools->pool(0)->loadBlob(mBlob.data(), mBlob.size());
    }

    static void resetProfile()
    {
        MetaRecord& profile = GameStateRecord::instance()->mLifetime;
        profile.mStats.clear();
        profile.mFtue = 0;
        std::memset(profile.mNarrative.mBits, 0, sizeof profile.mNarrative.mBits);
    }

    bool mbAuthority = true;
    bool mbSessionFlag = false;
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    CGameMode* mpMode = nullptr;
    Kiv::Gameplay::CGameSession* mpSession = nullptr;

private:
    SolvaneWorld mWorld;
    std::vector<uint8_t> mModeBytes;
    std::string mBlob;
};

} // namespace Kiv::Solvane::Testing
