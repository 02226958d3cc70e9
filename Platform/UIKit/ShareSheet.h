#pragma once
// The system's share sheet on the headless host: it is always available and
// records, in order, every text handed to it; nothing leaves the process.
// Main thread only.
#include <string>
#include <vector>

namespace Kiv::Platform {

class ShareSheet {
public:
    // The platform has a share sheet.
    static bool isAvailable() { return true; }

    // Presents the sheet with the text; an empty text presents nothing and
    // answers false.
    static bool share(const std::string& text);
    static const std::vector<std::string>& sharedTexts();
    // Forgets the texts.
    static void reset();
};

} // namespace Kiv::Platform
