/*
 * Serves the game's cloud storage in two ways: small typed values go straight to the system's
 * key-value store, while documents and data records go through the helper that initialize creates.
 * The document and record calls test for that helper first and answer false or an empty string
 * without it. Typed reads check the kind of the stored entry, and a mismatch counts as a missing
 * key.
 */
#include "KivServices/Platforms/Apple/CloudStorageApple.h"

#include "Platform/CloudKit/UbiquitousKeyValueStore.h"

#include <cstdint>

namespace Kiv::Services {

using Kiv::Platform::NSUbiquitousKeyValueStore;

CloudStorageApple::~CloudStorageApple() { mpHelper.reset(); }

void CloudStorageApple::initialize()
{
    // A repeated call keeps the existing helper, so its set-up does not run twice.
    if (!mpHelper)
    {
        // The owner base is private, so the conversion has to happen inside this class;
        // make_unique could not do it from a plain this.
        Kiv::Platform::CloudStorageHelperOwner* owner = this;
        mpHelper = std::make_unique<Kiv::Platform::CloudStorageHelper>(owner);
    }
}

void CloudStorageApple::shutdown() {}

bool CloudStorageApple::isAccountAvailable() { return mpHelper && mpHelper->isAccountAvailable(); }

bool CloudStorageApple::getBool(const Kiv::Base::String& key, bool fallback)
{
    auto value = NSUbiquitousKeyValueStore::defaultStore().objectForKey(key);
    // Any non-zero number reads as true, so 0.5 gives true, while a text entry gives the fallback.
    return value && !value->mbText ? value->mNumber != 0.0 : fallback;
}

int32_t CloudStorageApple::getInt(const Kiv::Base::String& key, int32_t fallback)
{
    auto value = NSUbiquitousKeyValueStore::defaultStore().objectForKey(key);
    if (!value || value->mbText)
        return fallback;
    // Out-of-range numbers saturate rather than overflow.
    const double number = value->mNumber;
    // NaN is unequal to itself. It passes both range tests below and its conversion would be
    // undefined, so it is caught first.
    if (!(number == number))
        return 0;
    if (number >= 2147483647.0)
        return INT32_MAX;
    if (number <= -2147483648.0)
        return INT32_MIN;
    // The fraction is cut toward zero: 7.9 gives 7 and -7.9 gives -7.
    return int32_t(number);
}

float CloudStorageApple::getFloat(const Kiv::Base::String& key, float fallback)
{
    auto value = NSUbiquitousKeyValueStore::defaultStore().objectForKey(key);
    return value && !value->mbText ? float(value->mNumber) : fallback;
}

Kiv::Base::String CloudStorageApple::getString(const Kiv::Base::String& key, const Kiv::Base::String& fallback)
{
    auto value = NSUbiquitousKeyValueStore::defaultStore().objectForKey(key);
    return value && value->mbText ? value->mText : fallback;
}

void CloudStorageApple::setBool(const Kiv::Base::String& key, bool value)
{
    NSUbiquitousKeyValueStore::defaultStore().setBool(key, value);
}

void CloudStorageApple::setInt(const Kiv::Base::String& key, int32_t value)
{
    // A double holds every int32_t exactly, so getInt reads back the same number.
    NSUbiquitousKeyValueStore::defaultStore().setDouble(key, double(value));
}

void CloudStorageApple::setFloat(const Kiv::Base::String& key, float value)
{
    NSUbiquitousKeyValueStore::defaultStore().setDouble(key, double(value));
}

void CloudStorageApple::setString(const Kiv::Base::String& key, const Kiv::Base::String& value)
{
    NSUbiquitousKeyValueStore::defaultStore().setString(key, value);
}

bool CloudStorageApple::hasKey(const Kiv::Base::String& key)
{
    // An entry of either kind counts, so a key can exist and a typed getter still return its
    // fallback.
    return NSUbiquitousKeyValueStore::defaultStore().objectForKey(key).has_value();
}

void CloudStorageApple::removeKey(const Kiv::Base::String& key)
{
    NSUbiquitousKeyValueStore::defaultStore().removeObjectForKey(key);
}

bool CloudStorageApple::documentExists(const Kiv::Base::String& name) { return mpHelper && mpHelper->fileExists(name); }

Kiv::Base::String CloudStorageApple::loadDocument(const Kiv::Base::String& name)
{
    if (!mpHelper)
        return {};
    std::optional<std::string> text = mpHelper->loadFileData(name);
    // A missing document and an empty one look the same here; documentExists tells them apart.
    return text ? *text : Kiv::Base::String();
}

bool CloudStorageApple::storeDocument(const Kiv::Base::String& name, const Kiv::Base::String& text)
{
    return mpHelper && mpHelper->storeDataToFile(text, name);
}

bool CloudStorageApple::removeDocument(const Kiv::Base::String& name) { return mpHelper && mpHelper->removeFile(name); }

bool CloudStorageApple::dataExists(const Kiv::Base::String& key, bool async)
{
    return mpHelper && mpHelper->dataExists(key, async);
}

Kiv::Base::String CloudStorageApple::loadData(const Kiv::Base::String& key, bool async)
{
    std::string text;
    // An asynchronous load returns empty even when the helper accepts it; its contents arrive
    // through postDataLoaded.
    if (!mpHelper || !mpHelper->loadData(key, text, async) || async)
        return {};
    return text;
}

bool CloudStorageApple::storeData(const Kiv::Base::String& key, const Kiv::Base::String& text, bool async)
{
    // The helper takes the text before the key, the reverse of this method.
    return mpHelper && mpHelper->storeData(text, key, async);
}

bool CloudStorageApple::removeData(const Kiv::Base::String& key, bool async)
{
    return mpHelper && mpHelper->removeData(key, async);
}

} // namespace Kiv::Services
