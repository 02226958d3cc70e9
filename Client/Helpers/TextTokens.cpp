#include "Client/Helpers/TextTokens.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Client/Helpers/FormatValue.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {

namespace {

constexpr int32_t kCurrencyIconPool = 0;
constexpr float kValueEpsilon = 1.1920929e-7f;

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

int32_t levelOf(const void* variable)
{
    const char* level = textOf(variable, TextVariableLayout::kLevel);
    return level ? std::atoi(level) : 0;
}

// "[", capital letters, then a number.
bool isNumberedToken(const char* token)
{
    int number = 0;
    return std::sscanf(token, "[%*[A-Z]%d]", &number) == 1;
}

float valueOf(const void* variable, int32_t definitionPool)
{
    if (wordOf(variable, TextVariableLayout::kSource) != 0)
        return 0.0f;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const void* record =
        pools ? pools->find(definitionPool, wordOf(variable, TextVariableLayout::kDefinitionKey), nullptr) : nullptr;
    if (!record)
        return 0.0f;
    const uint32_t field = Kiv::Base::hashFnv1a(textOf(variable, TextVariableLayout::kFieldName));
    for (uint32_t i = 0; i < 28; ++i) {
        if (kTextVariableFields[i] == field) {
            float value = 0.0f;
            std::memcpy(&value, static_cast<const uint8_t*>(record) + i * sizeof(float), sizeof value);
            return value;
        }
    }
    return -1.0f;
}

Kiv::Base::WString formatted(const void* variable, int32_t definitionPool)
{
    Kiv::Base::WString text;
    formatValue(wordOf(variable, TextVariableLayout::kFormatType), text, valueOf(variable, definitionPool));
    return text;
}

} // namespace

bool formatSymbolPair(uint32_t currency, std::string& out)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools)
        return false;
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(kCurrencyIconPool, kCurrencyIconListSymbol, &type);
    // Only the currency list holds its entries where they are read: any other
    // record's bytes there would be read as pointers.
    const DesignRecord list = DesignRecord::ofType(data, type, DesignTypes::gCurrenciesManifest.value);
    if (!list.isValid())
        return false;
    const DesignRecord entry(list.listAt(CurrencyIconLayout::kList, currency), CurrencyIconLayout::kEntrySize);
    if (!entry.isValid())
        return false;
    const char* atlas = entry.readText(CurrencyIconLayout::kAtlas);
    const char* image = entry.readText(CurrencyIconLayout::kImage);
    if (!atlas || !atlas[0] || !image || !image[0])
        return false;
    out.assign(atlas).append(":").append(image);
    return true;
}

Kiv::Base::WString formatNextValue(const void* variable, bool highlight, int32_t definitionPool)
{
    Kiv::Base::WString value = formatted(variable, definitionPool);
    if (!highlight)
        return value;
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
    Kiv::Base::WString result = text;
    if (!variables)
        return result;
    int32_t level = 0;
    if (actor && buffName) {
        const Kiv::Gameplay::CBuffSet* buffs = Kiv::Gameplay::findBuffSet(const_cast<Kiv::Gameplay::CActor*>(actor));
        level = buffs ? int32_t(buffs->getStacks(Kiv::Base::hashFnv1a(buffName))) : 0;
    }
    if (category == 10 || category == 13 || category == 14)
        level = 0;
    std::vector<std::string> handled;
    for (uint32_t i = 0; variables[i]; ++i) {
        const void* variable = variables[i];
        const char* token = textOf(variable, TextVariableLayout::kToken);
        if (!token || !token[0])
            continue;
        if (!isNumberedToken(token) && level != 0 && level != levelOf(variable))
            continue;
        bool seen = false;
        for (const std::string& done : handled)
            seen = seen || done == token;
        if (seen)
            continue;
        handled.emplace_back(token);
        const Kiv::Base::WString tokenText(token);
        uint32_t position = 0;
        if (!result.find(0, tokenText, position))
            continue;
        const void* next = variables[i + 1];
        if (!progressionTemplate.isEmpty() && next &&
            std::fabs(valueOf(variable, definitionPool) - valueOf(next, definitionPool)) >= kValueEpsilon) {
            result.replaceFirst(position, tokenText, progressionTemplate);
            result.replaceFirst(position, Kiv::Base::WString("[PRV]"), formatted(variable, definitionPool));
            result.replaceFirst(position, Kiv::Base::WString("[NXT]"), formatNextValue(next, true, definitionPool));
            continue;
        }
        const void* shown = variable;
        if (minimumLevel >= 2) {
            shown = nullptr;
            for (uint32_t j = i; variables[j] && !shown; ++j) {
                if (levelOf(variables[j]) >= int32_t(minimumLevel))
                    shown = variables[j];
            }
            if (!shown)
                continue;
        }
        result.replaceFirst(position, tokenText, formatted(shown, definitionPool));
    }
    return result;
}

} // namespace Kiv::Solvane
