#pragma once
// "responseData": loads response-rules documents (URLs ending in
// ".response", ASCII case ignored; others are ignored) whole and hands
// (manager, URL, bytes, size) to the response-rules manager's load function,
// which parses them and keeps nothing of the bytes.
#include "KivBase/DataMgr/Store.h"

namespace Kiv::DataMgr {

using ResponseLoadFunction = bool (*)(void* manager, const char* url, const void* bytes, uint64_t size);

class ResponseStore : public Store {
public:
    ResponseStore(void* manager, ResponseLoadFunction loadFunction)
        : mpManager(manager), mpLoadFunction(loadFunction)
    {
    }

    const char* name() const override;
    int64_t load(Job& job) override;

private:
    void* mpManager;
    ResponseLoadFunction mpLoadFunction;
};

} // namespace Kiv::DataMgr
