/*
 * Joins key and text pairs into one in-memory strings table for localisation, and reads subscriber
 * counts off the client event bus.
 */
#include "Testing/Scenarios/ScenarioTexts.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Loc/Localization.h"
#include "Testing/StringsWriter.h"

#include <string>

namespace Kiv::Testing {

ScenarioTexts::ScenarioTexts(const char* table, std::initializer_list<Record> records)
{
    Kiv::Base::Localization::init();
    std::string data;
    for (const Record& record : records)
        data += stringsRecord(record.first, record.second);
    Kiv::Base::Localization::loadTable(table, data.data(), uint32_t(data.size()), false);
    Kiv::Base::Localization::setDefaultTable(table);
}

// Ends localisation as a whole, not just this table, so two of these objects must not overlap.
ScenarioTexts::~ScenarioTexts() { Kiv::Base::Localization::shutdown(); }

unsigned clientBusSubscribers(uint32_t event)
{
    const Kiv::Base::EventBus::Subscriptions* list = Kiv::Base::gClientEventBus.find(event);
    return list ? unsigned(list->mCount) : 0u;
}

} // namespace Kiv::Testing
