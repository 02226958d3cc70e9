/*
 * Splits a URL into a path and a query table and lets the supplied factory build the record from
 * them. Record kinds are 24-bit name hashes computed during static initialisation.
 */
#include "KivComposite/Flow/DeepLink.h"

#include "KivBase/Hash/Lookup2.h"

namespace Kiv::Composite {

uint32_t deepLinkKindFromName(std::string_view name)
{
    return Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), Kiv::Base::kLookup2TypeSeed) & 0xFFFFFFu;
}

uint32_t DEEPLINK = deepLinkKindFromName("COMPOSITE::DeepLink");

bool DeepLink::isType(uint32_t kind) const { return kind == DEEPLINK; }

// Example: after the scheme, "a.b/shop?id=5&id=6" first loses its query, then the segment "a.b",
// which leaves the path "shop" and id = 5.
bool parseDeepLinkUrl(std::string_view url, std::string& path, DeepLinkQuery& query)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return false;
    std::string_view rest = url.substr(schemeEnd + 3);
    std::string_view pairs;
    if (const size_t mark = rest.find('?'); mark != std::string_view::npos) {
        pairs = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    // The query is already cut off, so a slash inside it cannot be taken for the end of the host.
    // Without a slash nothing is dropped: "a.b" alone stays the path.
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
        if (rest.substr(0, slash).find_first_of(".@:") != std::string_view::npos)
            rest = rest.substr(slash + 1);
    }
    DeepLinkQuery table;
    while (!pairs.empty()) {
        std::string_view pair = pairs;
        if (const size_t amp = pairs.find('&'); amp != std::string_view::npos) {
            pair = pairs.substr(0, amp);
            pairs = pairs.substr(amp + 1);
        } else {
            pairs = {};
        }
        std::string_view key = pair;
        std::string_view value;
        if (const size_t equals = pair.find('='); equals != std::string_view::npos) {
            key = pair.substr(0, equals);
            value = pair.substr(equals + 1);
        }
        // emplace leaves an existing key alone, which is what makes the first value win.
        table.emplace(std::string(key), std::string(value));
    }
    path.assign(rest);
    query = std::move(table);
    return true;
}

DeepLink* createDeepLink(DeepLinkFactory* factory, std::string_view url)
{
    if (!factory)
        return nullptr;
    std::string path;
    DeepLinkQuery query;
    if (!parseDeepLinkUrl(url, path, query))
        return nullptr;
    return factory->create(path, query);
}

} // namespace Kiv::Composite
