#pragma once
// What a part of the game that follows cloud storage hears. Every operation
// runs on the thread of the services tick; texts and lists live only during
// the call. The defaults do nothing.
#include "KivBase/Strings/String.h"

#include <cstdint>
#include <vector>

namespace Kiv::Services {

using CloudTextList = std::vector<Kiv::Base::String>;

class CloudStorageListener {
public:
    virtual ~CloudStorageListener() = default;

    // Keys the key-value store changed from outside this device.
    virtual void onKeysChanged(const CloudTextList& keys) { (void)keys; }
    // The names the cloud document query found.
    virtual void onDocumentsChanged(const CloudTextList& names) { (void)names; }
    // The record zone can be used.
    virtual void onStorageReady() {}
    virtual void onRecordChecked(const Kiv::Base::String& name, int32_t result)
    {
        (void)name;
        (void)result;
    }
    virtual void onRecordStored(const Kiv::Base::String& name, int32_t result)
    {
        (void)name;
        (void)result;
    }
    virtual void onRecordLoaded(const Kiv::Base::String& name, const Kiv::Base::String& contents, bool success)
    {
        (void)name;
        (void)contents;
        (void)success;
    }
};

} // namespace Kiv::Services
