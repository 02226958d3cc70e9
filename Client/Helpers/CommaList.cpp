/*
 * Walks the text one comma at a time and trims each piece by searching for its first and last
 * non-space.
 */
#include "Client/Helpers/CommaList.h"

namespace Kiv::Solvane {

std::vector<std::string> splitCommaList(const std::string& text)
{
    std::vector<std::string> items;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(',', begin);
        if (end == std::string::npos)
            end = text.size();
        const size_t first = text.find_first_not_of(' ', begin);
        // In "a, ,b" the second piece spans 2 to 3; its first non-space is the comma at 3, not
        // before the end, so the piece is dropped.
        if (first != std::string::npos && first < end) {
            const size_t last = text.find_last_not_of(' ', end - 1);
            items.push_back(text.substr(first, last - first + 1));
        }
        begin = end + 1;
    }
    return items;
}

} // namespace Kiv::Solvane
