#pragma once
// A store: the named loader of one kind of data. The scheduler runs each job
// through the store's start, load and finish phases; the store's buffer and
// file helpers are the same for every store.
#include <cstdint>

namespace Kiv::DataMgr {

struct Job;

class Store {
public:
    Store() = default;
    virtual ~Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The name requests use to reach the store ("bundleData", "texData", ...).
    virtual const char* name() const = 0;
    // The phases; start and finish do nothing unless a store says otherwise.
    virtual void start(Job& job);
    // Answers 0; the scheduler does not look at it.
    virtual int64_t load(Job& job) = 0;
    virtual void finish(Job& job);

    // A buffer from Kiv::Base::memAllocArray.
    virtual void* allocate(uint64_t size);
    // Frees with Kiv::Base::memFreeArray (null is ignored); answers 0.
    virtual int32_t release(void* buffer);
    // The whole file at the URL as it is (openFile with Read, readAll,
    // closeFile), its size written to outSize when given; null (size 0) when
    // the file cannot be opened or is empty. Give it back with releaseFile.
    virtual const void* readFile(const char* url, uint32_t* outSize);
    // Gives a readFile buffer back with freeBuffer; answers true.
    virtual bool releaseFile(const void* buffer);
};

} // namespace Kiv::DataMgr
