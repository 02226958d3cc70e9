/*
 * Opens configured web pages and cuts long text into pieces. The three page openers fetch their
 * address at each call and pass it to openUrl, the one place where an empty address stops. The
 * splitter and the address test keep no state.
 */
#include "Client/Helpers/LegalLinks.h"

#include "Client/App/BootConfig.h"
#include "KivServices/ServiceOpenProductPage.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace Kiv::Solvane {

void openTermsOfUse(const Kiv::Base::WString&) { openUrl(termsOfUseUrl().c_str()); }

void openPrivacyPolicy(const Kiv::Base::WString&) { openUrl(privacyPolicyUrl().c_str()); }

void openSupportPage(const Kiv::Base::WString&) { openUrl(supportUrl().c_str()); }

void openUrl(const char* url)
{
    if (url && *url)
        Kiv::Services::serviceOpenURL(url);
}

bool splitTextAtSeparators(Kiv::Base::Array<Kiv::Base::WString>& out, const char* text, char separator,
                           int32_t limit)
{
    if (!text || limit <= 0)
        return false;
    const std::string_view all(text);
    const auto most = size_t(limit);
    constexpr size_t kNone = std::string_view::npos;
    // Each piece as {start, length}.
    std::vector<std::pair<size_t, size_t>> pieces;
    size_t start = 0;
    // Just after the last separator less than `limit` bytes from the start.
    size_t end = kNone;
    size_t next = all.find(separator);
    // A separator fits when the piece including it is at most `limit` bytes, hence the strict
    // comparison. With limit 6, "ab,cd,ef" split at commas gives "ab,cd," (6 bytes), then "ef".
    while (start < all.size()) {
        if (next != kNone && next - start < most) {
            end = next + 1;
            next = all.find(separator, next + 1);
            continue;
        }
        if (next == kNone && all.size() - start < most) {
            pieces.emplace_back(start, all.size() - start);
            break;
        }
        // The next separator, or the rest, lies too far: the piece ends at
        // the last separator that fits.
        if (end == kNone)
            return false;
        pieces.emplace_back(start, end - start);
        // `next` needs no new search after a cut: it is already the first separator at or after
        // the new start.
        start = end;
        end = kNone;
    }

    // Built aside so that a failed reserve also leaves `out` untouched.
    Kiv::Base::Array<Kiv::Base::WString> split;
    if (!split.reserve(uint32_t(pieces.size())))
        return false;
    for (const auto& [at, length] : pieces) {
        Kiv::Base::WString piece;
        piece.assignUtf8(text + at, uint32_t(length));
        split.add(std::move(piece));
    }
    out = std::move(split);
    return true;
}

bool isWebAddress(const std::string& text)
{
    return text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
}

} // namespace Kiv::Solvane
