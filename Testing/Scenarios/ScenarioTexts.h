#pragma once
// A scenario's own texts: localisation started with one table of the given
// records made the default ("#XXXXXXXX" keys name texts known only by their
// id), and shut down again with the object. Also the count of subscribers
// the client event bus holds for an event, which the flow scenarios print.
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace Kiv::Testing {

class ScenarioTexts {
public:
    using Record = std::pair<const char*, const char*>;
    ScenarioTexts(const char* table, std::initializer_list<Record> records);
    ~ScenarioTexts();
    ScenarioTexts(const ScenarioTexts&) = delete;
    ScenarioTexts& operator=(const ScenarioTexts&) = delete;
};

unsigned clientBusSubscribers(uint32_t event);

} // namespace Kiv::Testing
