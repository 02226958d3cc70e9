#pragma once
// Outside text (a player's name, say) as it may stand in a log or status
// line: printable ASCII as it is; quotes, backslashes and every other byte as
// \xNN, so the text can neither break the line nor reach a terminal as a
// control sequence.
#include <cstddef>
#include <string>

namespace Kiv::Base {

// At most `maxBytes` bytes of the text are shown.
std::string printableText(const std::string& text, size_t maxBytes = std::string::npos);

} // namespace Kiv::Base
