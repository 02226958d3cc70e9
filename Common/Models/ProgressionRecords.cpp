/*
 * Saves, loads and copies the progression records: counters, difficulty, upgrades, artifact levels
 * and facts. A record with a version reads it first and stops when it is not accepted, so what its
 * other fields then hold depends on whether they were cleared before. Artifact levels are two
 * parallel arrays joined by index, and each change has to keep them equally long. Facts arrive
 * through the add methods, which drop those with a positive lifetime.
 */
#include "Common/Models/ProgressionRecords.h"

#include "Common/Helpers/Artifacts.h"
#include "Common/Models/RecordArray.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Solvane {

using namespace SaveRecords;

namespace {

constexpr int32_t kArtifactListPool = 0;

} // namespace

// ---------------------------------------------------------------- counters

void StateCounterRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    file.writeInt("counter", mCounter);
    file.writeInt("state", mState);
}

void StateCounterRecord::fromJson(SaveFileReader& reader)
{
    // A version that is not accepted leaves the counter and the state at their earlier values.
    if (!readVersion(reader, mVersion))
        return;
    reader.readInt("counter", mCounter);
    reader.readInt("state", mState);
}

void StateCounterRecord::assign(const StateCounterRecord& from)
{
    // The version is not copied; the destination keeps its own.
    mCounter = from.mCounter;
    mState = from.mState;
}

void StateCounterRecord::clear()
{
    mCounter = 0;
    mState = 0;
}

bool StateCounterRecord::advance()
{
    // Goes from 0 to 1 and from 1 to 2, then refuses. Any other counter, negative ones included,
    // stays unchanged, and the state is not touched here.
    if (mCounter != 0 && mCounter != 1)
        return false;
    ++mCounter;
    return true;
}

void DifficultyRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    file.writeInt("difficultyMode", mDifficultyMode);
}

void DifficultyRecord::fromJson(SaveFileReader& reader)
{
    if (readVersion(reader, mVersion))
        reader.readInt("difficultyMode", mDifficultyMode);
}

void DifficultyRecord::assign(const DifficultyRecord& from) { mDifficultyMode = from.mDifficultyMode; }

void DifficultyRecord::clear() { mDifficultyMode = 0; }

// ---------------------------------------------------------------- upgrades

void EnhancementRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    writeSymbol(file, "buff_symbol", mBuffSymbol);
    writeSymbol(file, "enhancement_symbol", mEnhancementSymbol);
    file.writeInt("level", mLevel);
    file.writeInt("aux", mAux);
}

void EnhancementRecord::fromJson(SaveFileReader& reader)
{
    if (!readVersion(reader, mVersion))
        return;
    readSymbol(reader, "buff_symbol", mBuffSymbol);
    readSymbol(reader, "enhancement_symbol", mEnhancementSymbol);
    reader.readInt("level", mLevel);
    reader.readInt("aux", mAux);
}

void UpgradeRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    writeSymbol(file, "buff_symbol", mBuffSymbol);
    file.writeInt("level", mLevel);
}

void UpgradeRecord::fromJson(SaveFileReader& reader)
{
    reader.readInt("version", mVersion);
    // Accepts version 1 alone. With another number the symbol and level keep their old values, but
    // mVersion already holds the number read.
    if (mVersion != 1)
        return;
    readSymbol(reader, "buff_symbol", mBuffSymbol);
    reader.readInt("level", mLevel);
}

void ArtifactRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    writeSymbol(file, "artifact_symbol", mArtifactSymbol);
    file.writeInt("level", mLevel);
    file.writeInt("aux", mAux);
}

void ArtifactRecord::fromJson(SaveFileReader& reader)
{
    if (!readVersion(reader, mVersion))
        return;
    // Version 1 kept this symbol under "buff_symbol". toJson writes "artifact_symbol", so the old
    // key matters for reading only.
    readSymbol(reader, mVersion == 1 ? "buff_symbol" : "artifact_symbol", mArtifactSymbol);
    reader.readInt("level", mLevel);
    // Records of version 1 or 2 are not asked for an aux, and mAux keeps the value it had before
    // the read.
    if (mVersion >= 3)
        reader.readInt("aux", mAux);
}

// ---------------------------------------------------------------- artifact levels

ArtifactLevelsRecord::ArtifactLevelsRecord(const ArtifactLevelsRecord& other) : SaveRecord(other)
{
    copyArray(mSymbols, other.mSymbols);
    copyArray(mLevels, other.mLevels);
}

ArtifactLevelsRecord& ArtifactLevelsRecord::operator=(const ArtifactLevelsRecord& other)
{
    if (this != &other) {
        // Takes the current version and not the source's, unlike FactsRecord, whose assignment
        // copies the version.
        mVersion = kCurrentVersion;
        copyArray(mSymbols, other.mSymbols);
        copyArray(mLevels, other.mLevels);
    }
    return *this;
}

void ArtifactLevelsRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    appendSymbols(file, "artifact_symbols", mSymbols);
    file.beginArray("artifact_levels", true);
    for (uint8_t level : mLevels)
        file.appendInt(level);
    file.endArray();
}

void ArtifactLevelsRecord::fromJson(SaveFileReader& reader)
{
    if (!readVersion(reader, mVersion))
        return;
    readIntegers(reader, "artifact_symbols", mSymbols, [](int32_t value) { return uint32_t(value); });
    // The cast keeps the low 8 bits, so a saved 300 would load as 44.
    readIntegers(reader, "artifact_levels", mLevels, [](int32_t value) { return uint8_t(value); });
    // Every user reads the level at its symbol's index.
    const uint32_t length = std::min(mSymbols.count(), mLevels.count());
    // Trimming from the end keeps the remaining pairs aligned: with 5 symbols and 3 levels the
    // last two symbols go, and indexes 0 to 2 still match.
    while (mSymbols.count() > length)
        mSymbols.removeAt(mSymbols.count() - 1);
    while (mLevels.count() > length)
        mLevels.removeAt(mLevels.count() - 1);
}

namespace {

// A listed artifact record's symbol: its artifact's in the artifact table
// (by the number its name carries, "*PermaUpgrade_Artifact_NNN_..."), else
// the hash of its name.
uint32_t listedArtifactSymbol(const void* record)
{
    const char* name = nullptr;
    std::memcpy(&name, record, sizeof(name));
    constexpr char kPrefix[] = "*PermaUpgrade_Artifact_";
    // sizeof counts the terminator, which must not take part in the prefix comparison.
    constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
    if (name && std::strncmp(name, kPrefix, kPrefixLength) == 0) {
        const char* digits = name + kPrefixLength;
        uint32_t number = 0;
        size_t count = 0;
        // Stops at the first character that is not a digit, so a short name is not read past its
        // terminator.
        for (; count < 3 && digits[count] >= '0' && digits[count] <= '9'; ++count)
            number = number * 10 + uint32_t(digits[count] - '0');
        // Needs exactly three digits and an underscore: "012_" gives number 12, while "12_" and
        // "0123_" fall through to the hash. digits[3] is read only once three digits were found.
        const ArtifactSymbol* artifact = count == 3 && digits[3] == '_' ? artifactByNumber(number) : nullptr;
        if (artifact)
            return artifact->mSymbol;
    }
    // Also reached by a well-formed number that has no entry in the artifact table. A record
    // without a name gives 0.
    return name ? Kiv::Base::hashFnv1a(name) : 0;
}

} // namespace

void ArtifactLevelsRecord::fromLevels(const uint32_t* symbols, const uint8_t* levels, uint32_t count)
{
    mVersion = kCurrentVersion;
    // Cleared before the inputs are checked, so missing pools or null arrays leave an empty record
    // and not the old levels.
    clear();
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    // A null-terminated array of pointers to definitions that start with
    // their name.
    const auto* entries = pools ? static_cast<const void* const*>(
                                      pools->find(kArtifactListPool, kArtifactListSymbol, nullptr))
                                : nullptr;
    if (!entries || !symbols || !levels)
        return;
    for (; *entries; ++entries) {
        const uint32_t symbol = listedArtifactSymbol(*entries);
        bool found = false;
        // symbols must be in the order sortedKeyIndex expects, and levels must follow that same
        // order, since the index found in one is used in the other.
        const uint32_t index = sortedKeyIndex(symbols, count, symbol, found);
        // The result follows the order of the pool's list, and symbols not listed there are
        // dropped. With levels A = 2 and B = 5 and a list of B and C, only B = 5 is kept.
        if (found)
            add(symbol, levels[index]);
    }
}

void ArtifactLevelsRecord::clear()
{
    mSymbols.clear();
    mLevels.clear();
}

bool ArtifactLevelsRecord::add(uint32_t symbol, uint8_t level)
{
    if (!mSymbols.add(symbol))
        return false;
    if (!mLevels.add(level)) {
        // Takes the symbol back when its level could not be added; otherwise every later level
        // would sit at the wrong index.
        mSymbols.removeAt(mSymbols.count() - 1);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- facts

void FactRecord::toJson(SaveFile& file) const
{
    // A fact carries no version of its own; FactsRecord writes one for the whole set.
    writeSymbol(file, "key", mKey);
    file.writeInt("value", mValue);
}

void FactRecord::fromJson(SaveFileReader& reader)
{
    readSymbol(reader, "key", mKey);
    reader.readInt("value", mValue);
}

void NumericFactRecord::toJson(SaveFile& file) const
{
    writeSymbol(file, "key", mKey);
    file.writeFloat("value", mValue);
}

void NumericFactRecord::fromJson(SaveFileReader& reader)
{
    readSymbol(reader, "key", mKey);
    reader.readFloat("value", mValue);
}

FactsRecord::FactsRecord(const FactsRecord& other)
    : SaveRecord(other), FactSink(other), InteractionSink(other), mVersion(other.mVersion)
{
    // assign leaves the version out, which is why the initializer list copies it.
    assign(other);
}

FactsRecord& FactsRecord::operator=(const FactsRecord& other)
{
    if (this != &other) {
        mVersion = other.mVersion;
        assign(other);
    }
    return *this;
}

void FactsRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    file.beginArray("bits", true);
    for (uint8_t byte : mBits)
        file.appendInt(byte);
    file.endArray();
    appendRecords(file, "facts", mFacts);
    appendRecords(file, "numeric_facts", mNumericFacts);
    appendSymbols(file, "active_interactions", mActiveInteractions);
    appendSymbols(file, "completed_interactions", mCompletedInteractions);
}

void FactsRecord::fromJson(SaveFileReader& reader)
{
    // Comes before the version check, so a version that is not accepted leaves an empty set and
    // not the earlier facts.
    clear();
    if (!readVersion(reader, mVersion))
        return;
    // Extra entries are ignored, and a short array leaves the remaining bytes at the 0 that clear
    // gave them: 3 entries fill bytes 0 to 2.
    const uint32_t bits = std::min(reader.beginArray("bits"), kBitBytes);
    for (uint32_t i = 0; i < bits; ++i) {
        int32_t value = 0;
        reader.readIntAt(int32_t(i), value);
        mBits[i] = uint8_t(value);
    }
    reader.endArray();
    readRecords(reader, "facts", mFacts);
    readRecords(reader, "numeric_facts", mNumericFacts);
    // Restores the bits of a symbol read as a signed number: -1 becomes 0xffffffff.
    auto symbol = [](int32_t value) { return uint32_t(value); };
    readIntegers(reader, "active_interactions", mActiveInteractions, symbol);
    readIntegers(reader, "completed_interactions", mCompletedInteractions, symbol);
}

void FactsRecord::addFact(uint32_t key, int32_t value, float lifetime)
{
    // Only facts without a lifetime are kept: 0 is stored, 2.5 is not. Written as a negated test,
    // it also keeps a fact whose lifetime is NaN.
    if (!(lifetime > 0.0f))
        mFacts.add(key, value);
}

// The lifetime comes before the value here, the reverse of addFact. Both are floats, so swapped
// arguments would compile without an error.
void FactsRecord::addNumericFact(uint32_t key, float lifetime, float value)
{
    if (!(lifetime > 0.0f))
        mNumericFacts.add(key, value);
}

void FactsRecord::addActiveInteraction(uint32_t symbol) { mActiveInteractions.add(symbol); }

void FactsRecord::addCompletedInteraction(uint32_t symbol) { mCompletedInteractions.add(symbol); }

void FactsRecord::assign(const FactsRecord& from)
{
    // Needed for direct calls, as memcpy must not be given overlapping ranges; operator= makes its
    // own check before calling.
    if (this == &from)
        return;
    std::memcpy(mBits, from.mBits, sizeof(mBits));
    copyArray(mFacts, from.mFacts);
    copyArray(mNumericFacts, from.mNumericFacts);
    copyArray(mActiveInteractions, from.mActiveInteractions);
    copyArray(mCompletedInteractions, from.mCompletedInteractions);
}

void FactsRecord::clear()
{
    // The version is left alone: clearing empties the contents but does not make the record a new
    // one.
    std::memset(mBits, 0, sizeof(mBits));
    mFacts.clear();
    mNumericFacts.clear();
    mActiveInteractions.clear();
    mCompletedInteractions.clear();
}

} // namespace Kiv::Solvane
