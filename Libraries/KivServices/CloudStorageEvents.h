#pragma once
// The records cloud storage posts, one kind per listener operation.
// Allocated with copies of their payload when posted, owned by the queue,
// deleted once delivered.
#include "KivServices/CloudStorageListener.h"

#include <cstdint>

namespace Kiv::Services {

enum CloudEventKind : uint32_t {
    kCloudKeyValuesChanged = 0,
    kCloudDocumentsUpdated = 1,
    kCloudDataChanged = 2,
    kCloudDataExists = 3,
    kCloudDataStored = 4,
    kCloudDataLoaded = 5,
};

class CloudEvent {
public:
    virtual ~CloudEvent() = default;
    virtual CloudEventKind kind() const = 0;
    // Hands the event to the listener operation of its kind.
    virtual void deliver(CloudStorageListener& listener) const = 0;
};

// Kind 0.
class CloudKeyValuesChangedEvent final : public CloudEvent {
public:
    explicit CloudKeyValuesChangedEvent(const CloudTextList& keys) : mKeys(keys) {}
    CloudEventKind kind() const override { return kCloudKeyValuesChanged; }
    void deliver(CloudStorageListener& listener) const override { listener.onKeyValuesChanged(mKeys); }

private:
    CloudTextList mKeys;
};

// Kind 1.
class CloudDocumentsUpdatedEvent final : public CloudEvent {
public:
    explicit CloudDocumentsUpdatedEvent(const CloudTextList& names) : mNames(names) {}
    CloudEventKind kind() const override { return kCloudDocumentsUpdated; }
    void deliver(CloudStorageListener& listener) const override { listener.onDocumentsUpdated(mNames); }

private:
    CloudTextList mNames;
};

// Kind 2.
class CloudDataChangedEvent final : public CloudEvent {
public:
    CloudEventKind kind() const override { return kCloudDataChanged; }
    void deliver(CloudStorageListener& listener) const override { listener.onDataChanged(); }
};

// Kinds 3 and 4: a key and the call's result.
class CloudDataResultEvent final : public CloudEvent {
public:
    CloudDataResultEvent(CloudEventKind kind, const Kiv::Base::String& key, bool result)
        : mKind(kind), mKey(key), mbResult(result)
    {
    }
    CloudEventKind kind() const override { return mKind; }
    void deliver(CloudStorageListener& listener) const override;

private:
    CloudEventKind mKind;
    Kiv::Base::String mKey;
    bool mbResult;
};

// Kind 5.
class CloudDataLoadedEvent final : public CloudEvent {
public:
    CloudDataLoadedEvent(const Kiv::Base::String& key, const Kiv::Base::String& contents, bool ok)
        : mKey(key), mContents(contents), mbOk(ok)
    {
    }
    CloudEventKind kind() const override { return kCloudDataLoaded; }
    void deliver(CloudStorageListener& listener) const override { listener.onDataLoaded(mKey, mContents, mbOk); }

private:
    Kiv::Base::String mKey;
    Kiv::Base::String mContents;
    bool mbOk;
};

} // namespace Kiv::Services
