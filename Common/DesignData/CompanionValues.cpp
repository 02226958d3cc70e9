/*
 * Keeps typed values beside the definitions in a map from definition key and field key to a value,
 * and turns that map into a table file and back. The game's path is loadFile, which reads the
 * bytes and hands them to parse; the tool's path is the setters followed by encode. The typed
 * readers go through one private find that checks the kind, and the typed setters through one
 * private set that refuses zero keys. A failed load or parse leaves the map empty, so the readers
 * then give their fallbacks.
 */
#include "Common/DesignData/CompanionValues.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivVFS/FileSystem.h"

#include <cmath>
#include <cstring>

namespace Kiv::Solvane {

namespace {

constexpr char kMagic[4] = {'C', 'V', 'T', '0'};
// The four magic bytes and two u32 counts; an entry is four u32, hence 16 bytes.
constexpr size_t kHeaderBytes = 12;
constexpr size_t kEntryBytes = 16;

// The setters and readers do not consult this list: a field missing here can still be stored and
// read by name, but findCompanionField gives null for it. A new field needs its constant in the
// header and a row here.
const CompanionField kFields[] = {
    {"GameMode", GameModeCompanion::kChapterCompletion, CompanionKind::kBool},
    {"GameMode", GameModeCompanion::kDebugRoomVars, CompanionKind::kBool},
    {"GameMode", GameModeCompanion::kReturnToSameChapterOnDefeat, CompanionKind::kBool},
    {"GameMode", GameModeCompanion::kSuppressModeSelection, CompanionKind::kBool},
    {"GameMode", GameModeCompanion::kTutorialKind, CompanionKind::kInt},
    {"GameMode", GameModeCompanion::kGiveUpForbidden, CompanionKind::kBool},
};

using Kiv::Base::readU32;

void appendU32(std::string& out, uint32_t value)
{
    uint8_t bytes[4];
    Kiv::Base::writeU32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

const CompanionField* findCompanionField(std::string_view typeName, std::string_view name)
{
    for (const CompanionField& field : kFields) {
        if (typeName == field.mpTypeName && name == field.mpName)
            return &field;
    }
    return nullptr;
}

CompanionValues& CompanionValues::instance()
{
    static CompanionValues table;
    return table;
}

uint32_t CompanionValues::keyOf(const char* name) { return Kiv::Base::hashFnv1a(name); }

bool CompanionValues::parse(const uint8_t* data, size_t size)
{
    mValues.clear();
    // Entries read before the bad one are already in the map, so each refusal clears it again; a
    // caller never sees half a table.
    const auto refuse = [&](const char* reason) {
        mValues.clear();
        KIV_LOG(Kiv::Base::kLogError, "CompanionValues: the table (%zu bytes) %s", size, reason);
        return false;
    };
    if (!data || size < kHeaderBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return refuse("is no companion table");
    const uint64_t count = readU32(data + 4);
    const uint64_t textBytes = readU32(data + 8);
    // Both counts are widened to 64 bits, so the product cannot wrap around. With 2 entries and 5
    // text bytes the size must be 12 + 32 + 5 = 49; a longer file is refused as well as a shorter
    // one.
    if (kHeaderBytes + count * kEntryBytes + textBytes != size)
        return refuse("has another size than its header says");
    const uint8_t* entries = data + kHeaderBytes;
    const char* texts = reinterpret_cast<const char*>(entries + count * kEntryBytes);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries + i * kEntryBytes;
        const uint32_t definition = readU32(entry);
        const uint32_t field = readU32(entry + 4);
        const uint32_t kind = readU32(entry + 8);
        const uint32_t bits = readU32(entry + 12);
        // The same rule as in set, so nothing encode writes is refused for a zero key.
        if (definition == 0 || field == 0)
            return refuse("has an entry without a key");
        Value value;
        value.mBits = bits;
        switch (kind) {
        case uint32_t(CompanionKind::kBool):
            if (bits > 1)
                return refuse("has a bool that is neither 0 nor 1");
            break;
        case uint32_t(CompanionKind::kInt):
            break;
        case uint32_t(CompanionKind::kFloat): {
            float number;
            std::memcpy(&number, &bits, sizeof number);
            if (!std::isfinite(number))
                return refuse("has a float that is not finite");
            break;
        }
        case uint32_t(CompanionKind::kText): {
            // The offset must lie before the end, which leaves memchr at least one byte to search;
            // with no text bytes, every text is refused.
            if (bits >= textBytes)
                return refuse("has a text past its text bytes");
            const void* end = std::memchr(texts + bits, '\0', textBytes - bits);
            if (!end)
                return refuse("has a text without its terminating zero");
            value.mText.assign(texts + bits, static_cast<const char*>(end));
            // The offset means nothing once the text is copied; encode works out a new one.
            value.mBits = 0;
            break;
        }
        default:
            return refuse("has an entry of an unknown kind");
        }
        value.mKind = static_cast<CompanionKind>(kind);
        // emplace leaves an existing entry alone and reports it in second, which is how a repeated
        // key pair is noticed.
        if (!mValues.emplace(Key(definition, field), std::move(value)).second)
            return refuse("holds one definition's field twice");
    }
    return true;
}

bool CompanionValues::loadFile(const char* url)
{
    const Kiv::DataMgr::FileBytes file = Kiv::DataMgr::readWholeHashedFile(url);
    if (!file.mpAddress) {
        mValues.clear();
        // Data without a table: every value takes its default.
        KIV_LOG(Kiv::Base::kLogWarning, "CompanionValues: %s could not be read", url ? url : "(null)");
        return false;
    }
    const bool parsed = parse(static_cast<const uint8_t*>(file.mpAddress), file.mSize);
    // parse has copied the values and texts out of the buffer, so it can be freed whether or not
    // parsing succeeded.
    Kiv::VFS::freeBuffer(file.mpAddress);
    return parsed;
}

std::string CompanionValues::encode() const
{
    std::string entries;
    std::string texts;
    // The map is walked in key order, so the same values give the same bytes whatever order they
    // were set in.
    for (const auto& [key, value] : mValues) {
        appendU32(entries, key.first);
        appendU32(entries, key.second);
        appendU32(entries, uint32_t(value.mKind));
        if (value.mKind == CompanionKind::kText) {
            // The offset is taken before the text is added: "ab" then "c" get offsets 0 and 3, and
            // the text bytes come to 5 with both zeros.
            appendU32(entries, uint32_t(texts.size()));
            texts += value.mText;
            texts.push_back('\0');
        } else {
            appendU32(entries, value.mBits);
        }
    }
    std::string out(kMagic, sizeof kMagic);
    appendU32(out, uint32_t(mValues.size()));
    appendU32(out, uint32_t(texts.size()));
    return out + entries + texts;
}

const CompanionValues::Value* CompanionValues::find(uint32_t definitionKey, const char* field,
                                                    CompanionKind kind) const
{
    const auto found = mValues.find(Key(definitionKey, Kiv::Base::hashFnv1a(field)));
    // A value of another kind counts as missing, so readInt on a stored bool gives the fallback,
    // while contains still says true.
    return found != mValues.end() && found->second.mKind == kind ? &found->second : nullptr;
}

bool CompanionValues::contains(uint32_t definitionKey, const char* field) const
{
    return mValues.count(Key(definitionKey, Kiv::Base::hashFnv1a(field))) != 0;
}

bool CompanionValues::readBool(uint32_t definitionKey, const char* field, bool fallback) const
{
    const Value* value = find(definitionKey, field, CompanionKind::kBool);
    return value ? value->mBits != 0 : fallback;
}

int32_t CompanionValues::readInt(uint32_t definitionKey, const char* field, int32_t fallback) const
{
    const Value* value = find(definitionKey, field, CompanionKind::kInt);
    return value ? static_cast<int32_t>(value->mBits) : fallback;
}

float CompanionValues::readFloat(uint32_t definitionKey, const char* field, float fallback) const
{
    const Value* value = find(definitionKey, field, CompanionKind::kFloat);
    if (!value)
        return fallback;
    float number;
    std::memcpy(&number, &value->mBits, sizeof number);
    return number;
}

const char* CompanionValues::readText(uint32_t definitionKey, const char* field, const char* fallback) const
{
    const Value* value = find(definitionKey, field, CompanionKind::kText);
    return value ? value->mText.c_str() : fallback;
}

void CompanionValues::set(uint32_t definitionKey, const char* field, Value value)
{
    const uint32_t fieldKey = Kiv::Base::hashFnv1a(field);
    if (definitionKey == 0 || fieldKey == 0)
        return;
    // Replaces the kind together with the value: setInt after setText leaves an int under the
    // field.
    mValues[Key(definitionKey, fieldKey)] = std::move(value);
}

void CompanionValues::setBool(uint32_t definitionKey, const char* field, bool value)
{
    set(definitionKey, field, {CompanionKind::kBool, value ? 1u : 0u, {}});
}

void CompanionValues::setInt(uint32_t definitionKey, const char* field, int32_t value)
{
    set(definitionKey, field, {CompanionKind::kInt, static_cast<uint32_t>(value), {}});
}

void CompanionValues::setFloat(uint32_t definitionKey, const char* field, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    set(definitionKey, field, {CompanionKind::kFloat, bits, {}});
}

// A null text is stored as an empty one, so readText then gives "" and not its fallback.
void CompanionValues::setText(uint32_t definitionKey, const char* field, const char* value)
{
    set(definitionKey, field, {CompanionKind::kText, 0, value ? value : ""});
}

} // namespace Kiv::Solvane
