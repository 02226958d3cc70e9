#pragma once
// Deep links: a URL with which the application is opened (or that it
// receives while it runs) to lead the user to a place. The URL is split
// into a path and a query table, a factory the game supplies turns both
// into a typed record, and the record is offered to the flow coordinators.
// Frame thread only; nothing is kept between calls.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Kiv::Composite {

// lookup2 of the name's bytes with the initial value 0x12345678, masked to
// 24 bits (unlike event ids, nothing is added).
uint32_t deepLinkKindFromName(std::string_view name);

// The kind of the record base class: the kind of "COMPOSITE::DeepLink",
// set at start-up.
extern uint32_t DEEPLINK;

// The base of the records. Each concrete class answers isType for its own
// kind only and clones itself with the same contents.
class DeepLink {
public:
    explicit DeepLink(uint32_t kind) : mKind(kind) {}
    virtual ~DeepLink() = default;
    DeepLink(const DeepLink&) = delete;
    DeepLink& operator=(const DeepLink&) = delete;

    // The base answers true for DEEPLINK only.
    virtual bool isType(uint32_t kind) const;
    // A new record of the same class with the same contents; the caller
    // deletes it.
    virtual DeepLink* clone() const = 0;

    uint32_t mKind;
    // Set by whoever acted on the record; coordinators leave a consumed
    // record alone.
    uint8_t mConsumed = 0;
};

// Keys in byte order (a key before the longer keys it begins), one value
// each.
using DeepLinkQuery = std::map<std::string, std::string>;

class DeepLinkFactory {
public:
    virtual ~DeepLinkFactory() = default;
    // A new record owned by the caller, or null when the path names nothing
    // the factory knows.
    virtual DeepLink* create(const std::string& path, const DeepLinkQuery& query) = 0;
};

// After the first "://" (the scheme before it is dropped): the query after
// the first "?", a first segment holding '.', '@' or ':' dropped as the
// host, the rest the path. Query pairs split at '&' and then at the first
// '='; the first value of a key wins, a pair without '=' has an empty
// value, an empty pair the empty key, and a trailing '&' adds nothing. No
// escapes are decoded. False without "://", the outputs then untouched;
// otherwise the path and the query table are replaced.
bool parseDeepLinkUrl(std::string_view url, std::string& path, DeepLinkQuery& query);
// The factory's record for the parsed URL; null, and the factory not
// called, when the URL does not parse or there is no factory.
DeepLink* createDeepLink(DeepLinkFactory* factory, std::string_view url);

} // namespace Kiv::Composite
