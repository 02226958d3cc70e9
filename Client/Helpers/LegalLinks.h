#pragma once
// The publisher's pages opened in the device's browser (the addresses are
// the start-up settings' [Backend] "terms_url", "privacy_url" and
// "support_url"; an empty one opens nothing), and the split of a long text
// such as the licence notice into pieces a label can hold. Frame thread.
#include "KivBase/Containers/Array.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

// The titles are the screens' and are not shown.
void openTermsOfUse(const Kiv::Base::WString& title);
void openPrivacyPolicy(const Kiv::Base::WString& title);
void openSupportPage(const Kiv::Base::WString& title);
// Null or empty opens nothing.
void openUrl(const char* url);
// An absolute "https://" or "http://" address: the only texts from a server
// that are handed to the system's opener.
bool isWebAddress(const std::string& text);

// Splits the UTF-8 text after separators into pieces of at most `limit`
// bytes each, a piece ending with its separator and holding as many whole
// lines as fit; an empty text gives no pieces. False, with `out` as it was,
// for a null text, a limit of 0 or less, or a run without a separator of
// `limit` bytes or more.
bool splitTextAtSeparators(Kiv::Base::Array<Kiv::Base::WString>& out, const char* text, char separator,
                           int32_t limit);

} // namespace Kiv::Solvane
