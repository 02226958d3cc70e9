// The game's deep links: the input is the URL an opened link hands the
// client game, parsed and given to the game's factory. A record is of one
// of the game's two kinds, its texts come from the input, and its clone
// holds the same values, not consumed.
#include "FuzzSupport.h"

#include "Client/App/SolvaneDeepLinks.h"

#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Kiv::Solvane::DeepLinkGotoScreen;
    using Kiv::Solvane::DeepLinkJoinMatch;
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Kiv::Composite::DeepLink> record(
        Kiv::Composite::createDeepLink(&Kiv::Solvane::SolvaneDeepLinkFactory::instance(), url));
    if (!record)
        return 0;
    record->mConsumed = 1;
    std::unique_ptr<Kiv::Composite::DeepLink> copy(record->clone());
    if (!copy || copy->mConsumed != 0)
        __builtin_trap();
    if (record->isType(DeepLinkGotoScreen::KIND)) {
        const auto* screen = static_cast<const DeepLinkGotoScreen*>(record.get());
        const auto* cloned = static_cast<const DeepLinkGotoScreen*>(copy.get());
        if (record->isType(DeepLinkJoinMatch::KIND) || url.find(screen->mScreen) == std::string_view::npos ||
            cloned->mScreen != screen->mScreen || cloned->mParameters != screen->mParameters)
            __builtin_trap();
        return 0;
    }
    if (!record->isType(DeepLinkJoinMatch::KIND))
        __builtin_trap();
    const auto* join = static_cast<const DeepLinkJoinMatch*>(record.get());
    const auto* cloned = static_cast<const DeepLinkJoinMatch*>(copy.get());
    if (url.find(join->mMatchPin) == std::string_view::npos || cloned->mMatchPin != join->mMatchPin ||
        cloned->mTimestamp != join->mTimestamp)
        __builtin_trap();
    return 0;
}
