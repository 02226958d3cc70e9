#pragma once
// The records a cloud platform callback posts, one kind per listener
// operation. Allocated when posted, deleted once delivered.
#include "KivServices/CloudStorageListener.h"

#include <cstdint>

namespace Kiv::Services {

enum CloudEventType : uint32_t {
    kCloudKeysChanged = 0,
    kCloudDocumentsChanged = 1,
    kCloudStorageReady = 2,
    kCloudRecordChecked = 3,
    kCloudRecordStored = 4,
    kCloudRecordLoaded = 5,
};

class CloudEvent {
public:
    virtual ~CloudEvent() = default;
    virtual CloudEventType type() const = 0;
    // Hands the event to the listener operation of its type.
    virtual void deliver(CloudStorageListener& listener) const = 0;
};

// Types 0 and 1: a list of keys or names.
class CloudListEvent final : public CloudEvent {
public:
    CloudListEvent(CloudEventType type, const CloudTextList& texts) : mType(type), mTexts(texts) {}
    CloudEventType type() const override { return mType; }
    void deliver(CloudStorageListener& listener) const override;

private:
    CloudEventType mType;
    CloudTextList mTexts;
};

// Type 2.
class CloudReadyEvent final : public CloudEvent {
public:
    CloudEventType type() const override { return kCloudStorageReady; }
    void deliver(CloudStorageListener& listener) const override { listener.onStorageReady(); }
};

// Types 3 and 4: a record name and the operation's result.
class CloudRecordResultEvent final : public CloudEvent {
public:
    CloudRecordResultEvent(CloudEventType type, const Kiv::Base::String& name, int32_t result)
        : mType(type), mName(name), mResult(result)
    {
    }
    CloudEventType type() const override { return mType; }
    void deliver(CloudStorageListener& listener) const override;

private:
    CloudEventType mType;
    Kiv::Base::String mName;
    int32_t mResult;
};

// Type 5.
class CloudRecordLoadedEvent final : public CloudEvent {
public:
    CloudRecordLoadedEvent(const Kiv::Base::String& name, const Kiv::Base::String& contents, bool success)
        : mName(name), mContents(contents), mbSuccess(success)
    {
    }
    CloudEventType type() const override { return kCloudRecordLoaded; }
    void deliver(CloudStorageListener& listener) const override
    {
        listener.onRecordLoaded(mName, mContents, mbSuccess);
    }

private:
    Kiv::Base::String mName;
    Kiv::Base::String mContents;
    bool mbSuccess;
};

} // namespace Kiv::Services
