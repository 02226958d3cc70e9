#include "Client/Helpers/TextTokens.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/World/DefinitionPools.h"

namespace Kiv::Solvane {

namespace {

constexpr int32_t kCurrencyIconPool = 0;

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

Kiv::Base::WString expandTextTokens(const Kiv::Base::WString& text, const void* const*, const Kiv::Gameplay::CActor*,
                                    const char*, uint32_t, int32_t, const Kiv::Base::WString&, uint32_t)
{
    return text;
}

} // namespace Kiv::Solvane
