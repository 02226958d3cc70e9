#pragma once
// The small saved records of a player's progression: client counters, the
// chosen difficulty, enhancements, upgrades, the carried artifact and the
// owned artifacts, and the narrative facts. A new record holds the values
// of a new element; copies are deep.
#include "Common/Models/SaveRecord.h"
#include "KivBase/Containers/Array.h"

#include <cstdint>

namespace Kiv::Solvane {

// The design list of every artifact definition, in screen order.
constexpr uint32_t kArtifactListSymbol = 0xd91d7c30u;

class StateCounterRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    void assign(const StateCounterRecord& from);
    void clear();
    // 0 becomes 1 and 1 becomes 2 (true); any other counter stays (false).
    bool advance();

    int32_t mVersion = kCurrentVersion;
    int32_t mCounter = 0;
    int32_t mState = 0;
};

class DifficultyRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    void assign(const DifficultyRecord& from);
    void clear();

    int32_t mVersion = kCurrentVersion;
    int32_t mDifficultyMode = 0;
};

class EnhancementRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    int32_t mVersion = kCurrentVersion;
    uint32_t mBuffSymbol = 0;
    uint32_t mEnhancementSymbol = 0;
    int32_t mLevel = 0;
    int32_t mAux = 0;
};

class UpgradeRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    UpgradeRecord() = default;
    UpgradeRecord(uint32_t buffSymbol, int32_t level) : mBuffSymbol(buffSymbol), mLevel(level) {}

    void toJson(SaveFile& file) const override;
    // Only a version 1 element holds the symbol and the level.
    void fromJson(SaveFileReader& reader) override;

    int32_t mVersion = kCurrentVersion;
    uint32_t mBuffSymbol = 0;
    int32_t mLevel = 0;
};

class ArtifactRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 3;

    void toJson(SaveFile& file) const override;
    // Version 1 kept the symbol under "buff_symbol"; "aux" came with 3.
    void fromJson(SaveFileReader& reader) override;

    int32_t mVersion = kCurrentVersion;
    uint32_t mArtifactSymbol = 0;
    int32_t mLevel = 0;
    int32_t mAux = 0;
};

// The owned artifacts and the level of each; both lists always have one
// length.
class ArtifactLevelsRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    ArtifactLevelsRecord() = default;
    // A copy (constructed or assigned) is at version 1.
    ArtifactLevelsRecord(const ArtifactLevelsRecord& other);
    ArtifactLevelsRecord& operator=(const ArtifactLevelsRecord& other);
    ArtifactLevelsRecord(ArtifactLevelsRecord&&) noexcept = default;
    ArtifactLevelsRecord& operator=(ArtifactLevelsRecord&&) noexcept = default;

    void toJson(SaveFile& file) const override;
    // An array longer than the other is cut to the other's length.
    void fromJson(SaveFileReader& reader) override;

    // From a live inventory (ascending symbols, parallel levels): the owned
    // artifacts in the order of the design list; symbols no artifact
    // definition names are left out.
    void fromLevels(const uint32_t* symbols, const uint8_t* levels, uint32_t count);
    void clear();
    // Appends one artifact to both lists.
    bool add(uint32_t symbol, uint8_t level);

    int32_t mVersion = kCurrentVersion;
    Kiv::Base::Array<uint32_t> mSymbols;
    Kiv::Base::Array<uint8_t> mLevels;
};

class FactRecord : public SaveRecord {
public:
    FactRecord() = default;
    FactRecord(uint32_t key, int32_t value) : mKey(key), mValue(value) {}

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    uint32_t mKey = 0;
    int32_t mValue = 0;
};

class NumericFactRecord : public SaveRecord {
public:
    NumericFactRecord() = default;
    NumericFactRecord(uint32_t key, float value) : mKey(key), mValue(value) {}

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    uint32_t mKey = 0;
    float mValue = 0.0f;
};

// What the narrative side hands over when a save is made. Facts with a
// positive lifetime are temporary and not kept.
class FactSink {
public:
    virtual ~FactSink() = default;
    virtual void addFact(uint32_t key, int32_t value, float lifetime) = 0;
    virtual void addNumericFact(uint32_t key, float lifetime, float value) = 0;
};

class InteractionSink {
public:
    virtual ~InteractionSink() = default;
    virtual void addActiveInteraction(uint32_t symbol) = 0;
    virtual void addCompletedInteraction(uint32_t symbol) = 0;
};

class FactsRecord : public SaveRecord, public FactSink, public InteractionSink {
public:
    static constexpr int32_t kCurrentVersion = 1;
    static constexpr uint32_t kBitBytes = 7;

    FactsRecord() = default;
    FactsRecord(const FactsRecord& other);
    FactsRecord& operator=(const FactsRecord& other);
    FactsRecord(FactsRecord&&) noexcept = default;
    FactsRecord& operator=(FactsRecord&&) noexcept = default;

    void toJson(SaveFile& file) const override;
    // Empties the record first; "bits" beyond the seventh are skipped.
    void fromJson(SaveFileReader& reader) override;

    void addFact(uint32_t key, int32_t value, float lifetime) override;
    void addNumericFact(uint32_t key, float lifetime, float value) override;
    void addActiveInteraction(uint32_t symbol) override;
    void addCompletedInteraction(uint32_t symbol) override;

    // Copies everything but the version.
    void assign(const FactsRecord& from);
    // The bytes become 0 and every list empty; the version stays.
    void clear();

    int32_t mVersion = kCurrentVersion;
    uint8_t mBits[kBitBytes] = {};
    Kiv::Base::Array<FactRecord> mFacts;
    Kiv::Base::Array<NumericFactRecord> mNumericFacts;
    Kiv::Base::Array<uint32_t> mActiveInteractions;
    Kiv::Base::Array<uint32_t> mCompletedInteractions;
};

} // namespace Kiv::Solvane
