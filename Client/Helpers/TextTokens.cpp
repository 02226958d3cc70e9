/*
 * Fills placeholders in localised text with formatted numbers from design records, and builds the
 * image reference of a currency icon. expandTextTokens walks a null-terminated variable list,
 * picks the variable that applies to a token, lets valueOf fetch its number from a definition or
 * the local player, and puts the formatted result in the token's place in a UTF-16 working copy.
 * The upgrade and artifact functions compute their number from one record and edit the caller's
 * text directly. Records are read as raw bytes at layout offsets, so the offsets must match the
 * loaded data.
 */
#include "Client/Helpers/TextTokens.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Client/Helpers/NumberFormat.h"
#include "Client/Models/DescriptionValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv::Solvane {

namespace {

constexpr int32_t kCurrencyIconPool = 0;
constexpr float kValueEpsilon = 1.1920929e-7f;

// Copying the pointer out with memcpy needs neither alignment nor a typed record. The characters
// are not copied, so the result is valid only as long as the text the record points to.
const char* textOf(const void* record, uint32_t offset)
{
    const char* text = nullptr;
    std::memcpy(&text, static_cast<const uint8_t*>(record) + offset, sizeof text);
    return text;
}

uint32_t wordOf(const void* record, uint32_t offset)
{
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(record) + offset, sizeof word);
    return word;
}

float floatOf(const void* record, uint32_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

// Decimal text as atoi reads it (leading blanks, a sign, digits; garbage
// reads 0), kept within the int range where atoi would overflow.
int32_t levelOf(const void* variable)
{
    const char* level = textOf(variable, TextVariableLayout::kLevel);
    if (!level)
        return 0;
    // strtol saturates at the range of long. Where long has 64 bits the two checks below do the
    // clamping; where it has 32 bits strtol has already done it.
    const long value = std::strtol(level, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

// "[", capital letters, then a number, as the scan "[%*[A-Z]%d]" takes
// them: blanks may come before the number, and a sign; what follows the
// digits does not matter.
bool isNumberedToken(const char* token)
{
    // "[VAR1]" and "[VAR +2" pass; "[VAR]" has no digit, "[1]" no letter, and "[Var1]" stops at
    // the lower-case letter, so these three fail.
    if (*token != '[')
        return false;
    const char* at = token + 1;
    const char* letters = at;
    while (*at >= 'A' && *at <= 'Z')
        ++at;
    if (at == letters)
        return false;
    // isspace is defined only for unsigned char values and EOF, so a plain negative char must be
    // cast first.
    while (std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    if (*at == '+' || *at == '-')
        ++at;
    return *at >= '0' && *at <= '9';
}

float valueOf(const void* variable, int32_t definitionPool)
{
    const uint32_t source = wordOf(variable, TextVariableLayout::kSource);
    if (source == 1) {
        const uint32_t selector = wordOf(variable, TextVariableLayout::kStatSelector);
        // The unsigned comparison also turns away a selector stored as a negative number, which
        // reads as a huge one.
        if (selector >= uint32_t(DescriptionValues::kValueCount))
            return -1.0f;
        return DescriptionValues::evaluate(int32_t(selector), Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0),
                                           definitionPool);
    }
    if (source != 0)
        return 0.0f;
    const uint32_t key = wordOf(variable, TextVariableLayout::kDefinitionKey);
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    // Missing pools take the same path as a missing record: a warning and the value 0.
    const void* record = pools ? pools->find(definitionPool, key, nullptr) : nullptr;
    if (!record) {
        KIV_LOG(Kiv::Base::kLogWarning, "TextTokens: no definition %08x in pool %d for a display variable", key,
                definitionPool);
        return 0.0f;
    }
    const uint32_t field = Kiv::Base::hashFnv1a(textOf(variable, TextVariableLayout::kFieldName));
    // The position in the table is also the position of the float in the record, so the table's
    // order must follow the record's layout: a match at index 5 reads the float at byte 20. A name
    // that matches nothing gives -1, unlike the 0 of a missing record.
    for (uint32_t i = 0; i < 28; ++i) {
        if (kTextVariableFields[i] == field) {
            return floatOf(record, i * uint32_t(sizeof(float)));
        }
    }
    return -1.0f;
}

Kiv::Base::WString formatted(uint32_t format, float value)
{
    Kiv::Base::WString text;
    formatValue(format, text, value);
    return text;
}

Kiv::Base::WString formatted(const void* variable, int32_t definitionPool)
{
    return formatted(wordOf(variable, TextVariableLayout::kFormatType), valueOf(variable, definitionPool));
}

void appendUnits(std::u16string& out, const Kiv::Base::WString& text)
{
    static_assert(sizeof(char16_t) == sizeof(Kiv::Base::WUnit));
    // A text without storage may give a null pointer here, which must not reach append.
    const auto* units = reinterpret_cast<const char16_t*>(text.units());
    if (units)
        out.append(units, text.length());
}

// UTF-8 text as units: ASCII widened as it is, anything else decoded.
void appendUtf8(std::u16string& out, const char* text)
{
    const char* end = text;
    while (*end && static_cast<unsigned char>(*end) < 0x80)
        ++end;
    if (*end == 0) {
        out.append(text, end);
        return;
    }
    appendUnits(out, Kiv::Base::WString(text));
}

// A value in its format as formatValue writes it into an empty text.
void appendValue(std::u16string& out, uint32_t format, float value)
{
    // Format 4 goes through a WString from formatValue; the other formats are printed into a stack
    // buffer and widened char by char, which spares the intermediate text.
    if (format == 4) {
        appendUnits(out, formatted(format, value));
        return;
    }
    char text[64];
    const uint32_t length = printValue(format, value, text);
    out.append(text, text + length);
}

// The first occurrence of `what` in `text` at or after `start`, or npos.
// Tokens open with an ASCII unit, so the candidates are found by the C
// library's byte scan for that unit's low byte, checked for an even offset
// and a zero high byte (little-endian units).
size_t findUnits(const std::u16string& text, std::u16string_view what, size_t start = 0)
{
    static_assert(std::endian::native == std::endian::little);
    // The emptiness test comes first because what[0] may not be read from an empty view. A first
    // unit from 0x80 up is left to the ordinary search, as the byte scan relies on a zero high
    // byte.
    if (what.empty() || what[0] >= 0x80)
        return text.find(what, start);
    // Testing start first keeps the subtraction from wrapping, and the second test does the same
    // for lastStart below.
    if (start > text.size() || what.size() > text.size() - start)
        return std::u16string::npos;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t lastStart = text.size() - what.size();
    size_t at = start * 2;
    // Candidates stop at the last unit where the whole token still fits, so compare never reads
    // past the text. With 10 units and a token of 6, lastStart is 4 and the scan covers bytes 0 to
    // 9.
    const size_t end = (lastStart + 1) * 2;
    while (at < end) {
        const void* hit = std::memchr(bytes + at, int(what[0]), end - at);
        if (!hit)
            return std::u16string::npos;
        const size_t offset = size_t(static_cast<const unsigned char*>(hit) - bytes);
        // An odd offset is the high byte of some unit: U+5B41 is stored as 41 5B, and its second
        // byte looks like "[". An even offset is a real unit start, and comparing whole units then
        // rules out a non-zero high byte.
        if (offset % 2 == 0) {
            const size_t unit = offset / 2;
            if (std::char_traits<char16_t>::compare(text.data() + unit, what.data(), what.size()) == 0)
                return unit;
        }
        // One byte further is enough after a miss; the parity test sorts out where the next hit
        // falls.
        at = offset + 1;
    }
    return std::u16string::npos;
}

// The first occurrence of `what` at or after `start` replaced by `with`.
void replaceFrom(std::u16string& text, size_t start, std::u16string_view what, const std::u16string& with)
{
    if (start >= text.size())
        return;
    const size_t found = findUnits(text, what, start);
    if (found != std::u16string::npos)
        text.replace(found, what.size(), with);
}

// The token names a description has replaced so far: a screen's lists name
// a few, kept on the stack; longer lists go on to the heap.
class HandledNames {
public:
    // False when the name was handled already.
    bool add(const char* name)
    {
        // Names are compared by content, since two records may hold equal tokens at different
        // addresses.
        for (uint32_t i = 0; i < mCount; ++i) {
            if (std::strcmp(mNames[i], name) == 0)
                return false;
        }
        for (const char* done : mMore) {
            if (std::strcmp(done, name) == 0)
                return false;
        }
        if (mCount < kInline)
            mNames[mCount++] = name;
        else
            mMore.push_back(name);
        return true;
    }

private:
    static constexpr uint32_t kInline = 16;
    // Borrowed pointers into the variables' records, which must stay loaded while this list is in
    // use.
    const char* mNames[kInline] = {};
    uint32_t mCount = 0;
    std::vector<const char*> mMore;
};

} // namespace

bool formatSymbolPair(uint32_t currency, std::string& out, uint32_t listKey)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return false;
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(kCurrencyIconPool, listKey, &type);
    // Only the currency list holds its entries where they are read: any other
    // record's bytes there would be read as pointers.
    const DesignRecord list = DesignRecord::ofType(data, type, DesignTypes::gCurrenciesManifest.value);
    if (!list.isValid())
        return false;
    // The currency number is used as an index into the list; the currency stored in the entry is
    // not compared with it.
    const DesignRecord entry(list.listAt(CurrencyIconLayout::kList, currency), CurrencyIconLayout::kEntrySize);
    if (!entry.isValid())
        return false;
    const char* atlas = entry.readText(CurrencyIconLayout::kAtlas);
    const char* image = entry.readText(CurrencyIconLayout::kImage);
    if (!atlas || !atlas[0] || !image || !image[0])
        return false;
    // Written only after every check has passed, so a failure leaves the caller's text untouched.
    // Atlas "ui" and image "coin" give "ui:coin".
    out.assign(atlas).append(":").append(image);
    return true;
}

Kiv::Base::WString formatNextValue(const void* variable, bool highlight, int32_t definitionPool)
{
    Kiv::Base::WString value = formatted(variable, definitionPool);
    if (!highlight)
        return value;
    // The closing mark is needed to end the colour after the value; a value of 12 becomes "{ 255,
    // 214, 113, 255}12{\}".
    Kiv::Base::WString text("{ 255, 214, 113, 255}");
    text.append(value);
    text.append(Kiv::Base::WString("{\\}"));
    return text;
}

Kiv::Base::WString expandTextTokens(const Kiv::Base::WString& text, const void* const* variables,
                                    const Kiv::Gameplay::CActor* actor, const char* buffName, uint32_t category,
                                    int32_t definitionPool, const Kiv::Base::WString& progressionTemplate,
                                    uint32_t minimumLevel)
{
    if (!variables)
        return text;
    int32_t level = 0;
    if (actor && buffName) {
        const Kiv::Gameplay::CBuffSet* buffs = Kiv::Gameplay::findBuffSet(const_cast<Kiv::Gameplay::CActor*>(actor));
        // The stack count stands in for the level, so an actor with no buff set stays at level 0,
        // where the level filter below is off.
        level = buffs ? int32_t(buffs->getStacks(Kiv::Base::hashFnv1a(buffName))) : 0;
    }
    // With the level forced to 0, the first variable listed for a token applies, whatever its own
    // level.
    if (category == 10 || category == 13 || category == 14)
        level = 0;
    // The text is edited as units in place; each replacement goes where the
    // token was found, which is its first occurrence from the start.
    std::u16string result;
    result.reserve(text.length() + 32);
    appendUnits(result, text);
    std::u16string token;
    std::u16string value;
    HandledNames handled;
    for (uint32_t i = 0; variables[i]; ++i) {
        const void* variable = variables[i];
        const char* name = textOf(variable, TextVariableLayout::kToken);
        if (!name || !name[0])
            continue;
        // At level 2 an unnumbered token's level 1 variable is passed over here, before its name
        // is recorded, so that the level 2 variable further on can still claim the token.
        if (!isNumberedToken(name) && level != 0 && level != levelOf(variable))
            continue;
        // From here on the name is used up, even if the token is not in the text or no value is
        // found: later variables of the same name are ignored.
        if (!handled.add(name))
            continue;
        token.clear();
        appendUtf8(token, name);
        // The search covers the working copy, including whatever earlier variables have put into
        // it.
        const size_t position = findUnits(result, token);
        if (position == std::u16string::npos || token.empty())
            continue;
        // The next entry of the list is taken as the next step, without comparing its token or
        // level, so the order of the list matters. The last variable has no next one and is shown
        // plainly.
        const void* next = variables[i + 1];
        if (!progressionTemplate.isEmpty() && next) {
            const float current = valueOf(variable, definitionPool);
            // Equal values fall through to the plain replacement, so no "from 5 to 5" is shown.
            if (std::fabs(current - valueOf(next, definitionPool)) >= kValueEpsilon) {
                value.clear();
                appendUnits(value, progressionTemplate);
                // The template goes in first, then its two marks are filled from this position on,
                // which leaves any such marks earlier in the text alone.
                result.replace(position, token.size(), value);
                value.clear();
                appendValue(value, wordOf(variable, TextVariableLayout::kFormatType), current);
                replaceFrom(result, position, u"[PRV]", value);
                value.clear();
                appendUnits(value, formatNextValue(next, true, definitionPool));
                replaceFrom(result, position, u"[NXT]", value);
                continue;
            }
        }
        const void* shown = variable;
        if (minimumLevel >= 2) {
            shown = nullptr;
            // The search begins at the current variable and looks at levels alone. With levels 1,
            // 2, 3 and a minimum of 3, the third variable supplies both the value and the format.
            for (uint32_t j = i; variables[j] && !shown; ++j) {
                if (levelOf(variables[j]) >= int32_t(minimumLevel))
                    shown = variables[j];
            }
            // With no variable of a high enough level the token stays in the text as it is.
            if (!shown)
                continue;
        }
        value.clear();
        appendValue(value, wordOf(shown, TextVariableLayout::kFormatType), valueOf(shown, definitionPool));
        result.replace(position, token.size(), value);
    }
    Kiv::Base::WString out;
    const auto* units = reinterpret_cast<const Kiv::Base::WUnit*>(result.data());
    out.insertRange(0, units, units + result.size());
    return out;
}

void expandUpgradeVariables(Kiv::Base::WString& text, const void* upgradeRecord, int32_t level)
{
    if (!upgradeRecord)
        return;
    const uint32_t format = wordOf(upgradeRecord, PermaUpgradeLayout::kFormatType);
    uint8_t perLevel = 0;
    std::memcpy(&perLevel, static_cast<const uint8_t*>(upgradeRecord) + PermaUpgradeLayout::kPerLevel,
                sizeof perLevel);
    if (perLevel) {
        // Levels 1, 2 and 3 read bonuses 0, 1 and 2; any other level, 0 and below included, reads
        // bonus 3.
        const uint32_t index = level >= 1 && level <= 3 ? uint32_t(level - 1) : 3u;
        text.replaceFirst(0, Kiv::Base::WString("[VAR1]"),
                          formatted(format, floatOf(upgradeRecord, PermaUpgradeLayout::kBonus + 4 * index)));
        return;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        char token[16];
        std::snprintf(token, sizeof token, "[VAR%u]", i + 1);
        // A bonus of 2.5 at level 3 gives 7.5 in its token; at level 0 all four tokens become a
        // formatted 0.
        const float value = floatOf(upgradeRecord, PermaUpgradeLayout::kBonus + 4 * i) * float(level);
        text.replaceFirst(0, Kiv::Base::WString(token), formatted(format, value));
    }
}

void expandArtifactVariable(Kiv::Base::WString& text, const void* artifactRecord, int32_t level)
{
    if (!artifactRecord)
        return;
    // Level 1 shows the base value alone. A base of 10 with an increment of 2.5 gives 15 at level
    // 3.
    const float value = floatOf(artifactRecord, ArtifactLayout::kBaseValue) +
                        floatOf(artifactRecord, ArtifactLayout::kIncrement) * float(level - 1);
    text.replaceFirst(0, Kiv::Base::WString("[VAR1]"),
                      formatted(wordOf(artifactRecord, ArtifactLayout::kFormatType), value));
}

} // namespace Kiv::Solvane
