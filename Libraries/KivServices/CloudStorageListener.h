#pragma once
// What a part of the game that follows cloud storage hears. Every operation
// runs on the frame thread, in the services tick; texts and lists live only
// during the call. The defaults do nothing.
#include "KivBase/Strings/String.h"

#include <vector>

namespace Kiv::Services {

using CloudTextList = std::vector<Kiv::Base::String>;

class CloudStorageListener {
public:
    virtual ~CloudStorageListener() = default;

    // Keys of the key-value store that changed from outside this device.
    virtual void onKeyValuesChanged(const CloudTextList& keys) { (void)keys; }
    // Documents another device changed, now current here, by their names
    // without ".data".
    virtual void onDocumentsUpdated(const CloudTextList& names) { (void)names; }
    // Another device changed the records.
    virtual void onDataChanged() {}
    // The answers of asynchronous record calls.
    virtual void onDataExists(const Kiv::Base::String& key, bool exists)
    {
        (void)key;
        (void)exists;
    }
    virtual void onDataStored(const Kiv::Base::String& key, bool ok)
    {
        (void)key;
        (void)ok;
    }
    virtual void onDataLoaded(const Kiv::Base::String& key, const Kiv::Base::String& contents, bool ok)
    {
        (void)key;
        (void)contents;
        (void)ok;
    }
};

} // namespace Kiv::Services
