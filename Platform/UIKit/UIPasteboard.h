#pragma once
// The general pasteboard: one string shared by the whole process. It has
// strings once a string was set; clear empties it again.
#include <string>

namespace Kiv::Platform {

class UIPasteboard {
public:
    static UIPasteboard& generalPasteboard();

    bool hasStrings() const;
    // Empty when it has none.
    std::string string() const;
    void setString(const std::string& text);
    // As after start-up: no string.
    void clear();
};

} // namespace Kiv::Platform
