/*
 * Turns a parsed link, a path with its query, into a heap-allocated request record, or null when
 * the path is unknown or a required key is absent. The constructors set only the kind, which
 * isType compares; the factory fills the fields. A match link's timestamp text passes through
 * timestampFromText, so the record holds a clamped number and not the text.
 */
#include "Client/App/SolvaneDeepLinks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Kiv::Solvane {

const uint32_t DeepLinkGotoScreen::KIND = Kiv::Composite::deepLinkKindFromName("SOLVANE::DeepLinkGotoScreen");
const uint32_t DeepLinkJoinMatch::KIND = Kiv::Composite::deepLinkKindFromName("SOLVANE::DeepLinkJoinMatch");

// The constructor gives the copy its kind and the rest goes over field by field, so a member added
// to the class must be copied here too.
Kiv::Composite::DeepLink* DeepLinkGotoScreen::clone() const
{
    auto* copy = new DeepLinkGotoScreen();
    copy->mScreen = mScreen;
    copy->mParameters = mParameters;
    return copy;
}

Kiv::Composite::DeepLink* DeepLinkJoinMatch::clone() const
{
    auto* copy = new DeepLinkJoinMatch();
    copy->mMatchPin = mMatchPin;
    copy->mTimestamp = mTimestamp;
    return copy;
}

int64_t DeepLinkJoinMatch::timestampFromText(const char* text)
{
    if (!text)
        return 0;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    // strtol itself stops at LONG_MAX, so the result is the same for a 32-bit and a 64-bit long:
    // "99999999999" gives 2147483647.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int64_t(value);
}

SolvaneDeepLinkFactory& SolvaneDeepLinkFactory::instance()
{
    // Never deleted, so references to it stay valid while static objects are destroyed at exit.
    static SolvaneDeepLinkFactory* factory = new SolvaneDeepLinkFactory();
    return *factory;
}

Kiv::Composite::DeepLink* SolvaneDeepLinkFactory::create(const std::string& path,
                                                         const Kiv::Composite::DeepLinkQuery& query)
{
    if (path == "goto") {
        const auto screen = query.find("screen");
        if (screen == query.end())
            return nullptr;
        auto* link = new DeepLinkGotoScreen();
        link->mScreen = screen->second;
        link->mParameters = query;
        return link;
    }
    if (path == "dropin/" || path == "inviteAccept/" || path == "activityJoin/") {
        const auto pin = query.find("matchPIN");
        const auto timestamp = query.find("timestamp");
        if (pin == query.end() || timestamp == query.end())
            return nullptr;
        auto* link = new DeepLinkJoinMatch();
        link->mMatchPin = pin->second;
        link->mTimestamp = DeepLinkJoinMatch::timestampFromText(timestamp->second.c_str());
        return link;
    }
    return nullptr;
}

} // namespace Kiv::Solvane
