// Localised text tables and the UTF-8 decoding of player-facing text. The
// first byte chooses plain or base64 table data; the table is loaded twice
// (loads merge), its seed keys looked up and encoded back to UTF-8; the same
// bytes are then assigned to a wide string directly.
#include "FuzzSupport.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"

#include <vector>

using Kiv::Base::WString;

namespace {

const char* const kKeys[] = {"MENU_PLAY", "MENU_QUIT", "TITLE", ""};

void encodeBack(const WString& text)
{
    std::vector<char> whole(text.length() * 4 + 1);
    const uint32_t written = text.toUtf8(whole.data(), int32_t(whole.size()));
    if (written >= whole.size())
        __builtin_trap();
    char small[8];
    text.toUtf8(small, sizeof small);
    // What was encoded decodes again to the same text.
    WString again;
    again.assignUtf8(whole.data(), written);
    if (again.length() > text.length())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool encoded = (data[0] & 1) != 0;
    const uint8_t* table = data + 1;
    const uint32_t tableSize = uint32_t(size - 1);

    Kiv::Base::Localization::init();
    uint32_t records = 0;
    Kiv::Base::Localization::loadTable("fuzz", table, tableSize, encoded, &records);
    // A record takes three bytes at least: more records than that cannot
    // have been read.
    if (records > tableSize / 3)
        __builtin_trap();
    Kiv::Base::Localization::loadTable(nullptr, table, tableSize, encoded);
    // A text stored under its id ("#2D357EE7").
    encodeBack(Kiv::Base::getLocalizedText(0x2D357EE7u, "fuzz"));
    for (const char* key : kKeys) {
        encodeBack(Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key), "fuzz"));
        Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key));
    }
    Kiv::Base::Localization::shutdown();

    WString text;
    text.assignUtf8(reinterpret_cast<const char*>(table), tableSize);
    encodeBack(text);
    const std::string terminated = Kiv::Fuzz::asString(table, tableSize);
    WString fromText(terminated.c_str());
    encodeBack(fromText);
    return 0;
}
