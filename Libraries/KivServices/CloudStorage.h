#pragma once
// Cloud storage: the player's small pieces of data in the key-value store,
// the iCloud documents and the CloudKit records, behind one object per
// process. The platform's callbacks, on any thread, post event records into
// a queue guarded by a plain mutex; dispatchEvents, on the frame thread,
// takes the queued events out and hands each, in order, to every listener.
// Delivery runs without the mutex held, so a listener may post (its event
// comes at the next dispatch) and may add or remove listeners: the walk goes
// over the listeners as they were when the event's delivery began, and one
// removed meanwhile is not called again in that dispatch.
#include "KivBase/Containers/Array.h"
#include "KivBase/Threads/Mutex.h"
#include "KivServices/CloudStorageEvents.h"
#include "KivServices/CloudStorageListener.h"

#include <cstdint>
#include <set>

namespace Kiv::Services {

class CloudStorage {
public:
    CloudStorage();
    // Deletes the events still queued without delivering them and forgets
    // the listeners.
    virtual ~CloudStorage() = 0;
    CloudStorage(const CloudStorage&) = delete;
    CloudStorage& operator=(const CloudStorage&) = delete;

    // Called once by the services start after construction, and by the
    // services stop before deletion.
    virtual void initialize() {}
    virtual void shutdown() {}

    // Delivers the events posted so far (frame thread).
    virtual void dispatchEvents();

    virtual bool isSupported() const = 0;
    // Waits for the account's answer.
    virtual bool isAccountAvailable() = 0;

    // The key-value store: a getter answers the stored value when it has the
    // expected type (a number for bool, int and float, a text for a string),
    // else the default. Integers and floats are stored as doubles.
    virtual bool getBool(const Kiv::Base::String& key, bool fallback) = 0;
    virtual int32_t getInt(const Kiv::Base::String& key, int32_t fallback) = 0;
    virtual float getFloat(const Kiv::Base::String& key, float fallback) = 0;
    virtual Kiv::Base::String getString(const Kiv::Base::String& key, const Kiv::Base::String& fallback) = 0;
    virtual void setBool(const Kiv::Base::String& key, bool value) = 0;
    virtual void setInt(const Kiv::Base::String& key, int32_t value) = 0;
    virtual void setFloat(const Kiv::Base::String& key, float value) = 0;
    virtual void setString(const Kiv::Base::String& key, const Kiv::Base::String& value) = 0;
    virtual bool hasKey(const Kiv::Base::String& key) = 0;
    virtual void removeKey(const Kiv::Base::String& key) = 0;

    // Documents "<name>.data" in the iCloud container; empty text on failure.
    virtual bool documentExists(const Kiv::Base::String& name) = 0;
    virtual Kiv::Base::String loadDocument(const Kiv::Base::String& name) = 0;
    virtual bool storeDocument(const Kiv::Base::String& name, const Kiv::Base::String& text) = 0;
    virtual bool removeDocument(const Kiv::Base::String& name) = 0;

    // Records, one per key. A synchronous call waits for the answer and
    // posts nothing; an asynchronous one answers false (empty text) at once
    // and the result comes as an event (kinds 3, 4 and 5; a removal has
    // none).
    virtual bool dataExists(const Kiv::Base::String& key, bool async) = 0;
    virtual Kiv::Base::String loadData(const Kiv::Base::String& key, bool async) = 0;
    virtual bool storeData(const Kiv::Base::String& key, const Kiv::Base::String& text, bool async) = 0;
    virtual bool removeData(const Kiv::Base::String& key, bool async) = 0;

    // Posts, from any thread; each takes the queue mutex for the append.
    void postKeyValuesChanged(const CloudTextList& keys);
    void postDocumentsUpdated(const CloudTextList& names);
    void postDataChanged();
    void postDataExists(const Kiv::Base::String& key, bool exists);
    void postDataStored(const Kiv::Base::String& key, bool ok);
    void postDataLoaded(const Kiv::Base::String& key, const Kiv::Base::String& contents, bool ok);

    // Frame thread (or before dispatching starts). A null listener is
    // ignored; a listener is never held twice.
    void addListener(CloudStorageListener* listener);
    void removeListener(CloudStorageListener* listener);
    bool hasListener(CloudStorageListener* listener) const { return mListeners.count(listener) != 0; }

    // Events queued and not yet taken by a dispatch.
    uint32_t queuedCount();

private:
    void post(CloudEvent* event);

    Kiv::Base::Mutex mMutex;
    Kiv::Base::Array<CloudEvent*> mQueue;
    std::set<CloudStorageListener*> mListeners;
};

} // namespace Kiv::Services
