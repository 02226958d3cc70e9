#pragma once
// Cloud storage over iCloud and CloudKit through the platform's helper:
// initialize creates the helper (which sets up the key-value store, the
// document query, the record zone and the subscription, waiting for them);
// the helper's threads post the events. Before initialize and after
// shutdown every call answers its neutral value.
#include "KivServices/CloudStorage.h"
#include "Platform/CloudKit/CloudStorageHelper.h"

#include <memory>

namespace Kiv::Services {

class CloudStorageApple : public CloudStorage, private Kiv::Platform::CloudStorageHelperOwner {
public:
    CloudStorageApple() = default;
    // Releases the helper before the base's state goes.
    ~CloudStorageApple() override;

    void initialize() override;
    void shutdown() override;
    bool isSupported() const override { return true; }
    bool isAccountAvailable() override;

    bool getBool(const Kiv::Base::String& key, bool fallback) override;
    int32_t getInt(const Kiv::Base::String& key, int32_t fallback) override;
    float getFloat(const Kiv::Base::String& key, float fallback) override;
    Kiv::Base::String getString(const Kiv::Base::String& key, const Kiv::Base::String& fallback) override;
    void setBool(const Kiv::Base::String& key, bool value) override;
    void setInt(const Kiv::Base::String& key, int32_t value) override;
    void setFloat(const Kiv::Base::String& key, float value) override;
    void setString(const Kiv::Base::String& key, const Kiv::Base::String& value) override;
    bool hasKey(const Kiv::Base::String& key) override;
    void removeKey(const Kiv::Base::String& key) override;

    bool documentExists(const Kiv::Base::String& name) override;
    Kiv::Base::String loadDocument(const Kiv::Base::String& name) override;
    bool storeDocument(const Kiv::Base::String& name, const Kiv::Base::String& text) override;
    bool removeDocument(const Kiv::Base::String& name) override;

    bool dataExists(const Kiv::Base::String& key, bool async) override;
    Kiv::Base::String loadData(const Kiv::Base::String& key, bool async) override;
    bool storeData(const Kiv::Base::String& key, const Kiv::Base::String& text, bool async) override;
    bool removeData(const Kiv::Base::String& key, bool async) override;

    // The helper while initialized, else null.
    Kiv::Platform::CloudStorageHelper* helper() { return mpHelper.get(); }

private:
    void postKeyValuesChanged(const std::vector<std::string>& keys) override { CloudStorage::postKeyValuesChanged(keys); }
    void postDocumentsUpdated(const std::vector<std::string>& names) override
    {
        CloudStorage::postDocumentsUpdated(names);
    }
    void postDataChanged() override { CloudStorage::postDataChanged(); }
    void postDataExists(const std::string& key, bool exists) override { CloudStorage::postDataExists(key, exists); }
    void postDataStored(const std::string& key, bool ok) override { CloudStorage::postDataStored(key, ok); }
    void postDataLoaded(const std::string& key, const std::string& contents, bool ok) override
    {
        CloudStorage::postDataLoaded(key, contents, ok);
    }

    std::unique_ptr<Kiv::Platform::CloudStorageHelper> mpHelper;
};

} // namespace Kiv::Services
