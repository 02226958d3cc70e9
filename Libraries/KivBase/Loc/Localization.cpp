/*
 * Keeps named tables of texts in one heap store, each text filed under a 32-bit hash of its key.
 * loadTable finds or creates the table, decodes base64 into a scratch block if asked, and lets
 * parseRecords merge the records in. getLocalizedText then looks up by table name and hash,
 * without ever creating anything. init must run before the first load; before it and after
 * shutdown, lookups give the shared empty text.
 */
#include "KivBase/Loc/Localization.h"

#include "KivBase/Codec/Base64.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"

#include <cstring>
#include <map>
#include <string_view>

namespace Kiv::Base {

namespace {

using TextTable = std::map<uint32_t, WString>;
// Transparent ordering: lookups by C text need no String.
using TableStore = std::map<String, TextTable, std::less<>>;

// Size of the record header: key length, then the value length.
constexpr uint32_t kRecordHeaderSize = 3;

TableStore* gpStore = nullptr;
String gDefaultTableName;
// What a failed lookup hands back.
constinit const WString gFallbackText;

// A key of "#" and exactly eight hexadecimal digits names its text by that
// number (texts known only by their id); any other key by its FNV-1a.
uint32_t keyHash(const char* key, uint32_t length)
{
    // Length 9 is the "#" and eight digits: "#0000002A" gives 42. A character that is no
    // hexadecimal digit sends the whole key, "#" included, to the FNV-1a hash.
    if (length != 9 || key[0] != '#')
        return hashFnv1a(key);
    uint32_t value = 0;
    for (uint32_t i = 1; i < 9; ++i) {
        const char c = key[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            return hashFnv1a(key);
        // Eight digits of four bits fill the 32 bits exactly, so nothing is shifted out.
        value = (value << 4) | digit;
    }
    return value;
}

// The number of whole records read.
uint32_t parseRecords(TextTable& table, const uint8_t* data, uint32_t size)
{
    uint32_t records = 0;
    // The key length is one byte, so 255 characters and the terminator fit exactly.
    char key[256];
    WString text;
    uint32_t at = 0;
    // `at` never passes `size`, so the unsigned subtraction cannot wrap; one or two bytes left
    // over end the parse.
    while (size - at >= kRecordHeaderSize) {
        const uint32_t keyLength = data[at];
        // Low byte first: the bytes 0x34 0x12 give 0x1234, or 4660.
        const uint32_t valueLength = data[at + 1] | (static_cast<uint32_t>(data[at + 2]) << 8);
        const uint32_t body = at + kRecordHeaderSize;
        // Compares with what is left instead of adding to `body`, which could overflow. With key
        // length 2 and value length 5, a record needs 7 bytes here and takes 10 in all.
        if (size - body < keyLength + valueLength)
            break;
        std::memcpy(key, data + body, keyLength);
        key[keyLength] = '\0';
        const uint32_t hash = keyHash(key, keyLength);
        text.assignUtf8(reinterpret_cast<const char*>(data + body + keyLength), valueLength);

        // The first record for a hash is stored even when its text is empty; a later one replaces
        // it only with a non-empty text. Keys with equal hashes share one entry.
        auto found = table.find(hash);
        if (found == table.end())
            table.emplace(hash, text);
        else if (!text.isEmpty())
            found->second = text;
        at = body + keyLength + valueLength;
        ++records;
    }
    return records;
}

} // namespace

namespace Localization {

void init()
{
    // A repeated init drops all tables loaded so far.
    delete gpStore;
    gpStore = new TableStore();
    setLanguage(kLanguageEnglish);
    gDefaultTableName.clear();
}

void shutdown()
{
    setLanguage(kLanguageEnglish);
    gDefaultTableName.clear();
    delete gpStore;
    gpStore = nullptr;
}

bool loadTable(const char* tableName, const void* data, uint32_t size, bool encoded, uint32_t* recordCount)
{
    // Cleared first, so every early return reports 0 records.
    if (recordCount)
        *recordCount = 0;
    if (!data || size == 0)
        return false;
    if (!gpStore) {
        KIV_LOG(kLogError, "Localization: table loaded before init");
        return false;
    }
    // The table is created here, before parsing, so it exists even if no record is read or the
    // decoding buffer cannot be had.
    TextTable& table = (*gpStore)[tableName ? String(tableName) : gDefaultTableName];
    if (!encoded) {
        const uint32_t records = parseRecords(table, static_cast<const uint8_t*>(data), size);
        if (recordCount)
            *recordCount = records;
        return true;
    }
    const uint32_t room = base64DecodedSize(size);
    if (room == 0)
        return true;
    uint8_t* scratch = static_cast<uint8_t*>(memAllocArray(room));
    if (!scratch) {
        KIV_LOG(kLogError, "Localization: no memory to decode a table of %u bytes", size);
        return false;
    }
    const uint32_t decoded = base64DecodeInto(scratch, static_cast<const char*>(data), size, true, true);
    const uint32_t records = parseRecords(table, scratch, decoded);
    if (recordCount)
        *recordCount = records;
    // Freed only after the parse, which reads straight from the decoded bytes.
    memFreeArray(scratch);
    return true;
}

void setDefaultTable(const char* tableName)
{
    // Changes only which name stands in for null. Texts loaded earlier stay under the name in
    // force at that time.
    gDefaultTableName = tableName ? tableName : "";
}

} // namespace Localization

const WString& getLocalizedText(uint32_t hash, const char* tableName)
{
    if (hash == 0 || !gpStore)
        return gFallbackText;
    const std::string_view name = tableName ? std::string_view(tableName) : std::string_view(gDefaultTableName);
    auto table = gpStore->find(name);
    if (table == gpStore->end())
        return gFallbackText;
    auto entry = table->second.find(hash);
    if (entry == table->second.end())
        return gFallbackText;
    // Map entries do not move when others are added, so the reference survives loads that bring
    // new hashes.
    return entry->second;
}

} // namespace Kiv::Base
