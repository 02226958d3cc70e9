/*
 * Keeps save documents in cloud storage rather than in files, and lets one run of writer calls
 * fill several documents. A cloud writer may start from the key's present text, collects members
 * through its base class, then turns the whole document into JSON for an asynchronous store. The
 * group keeps none of those members itself: it repeats each call to its writers, so a writer must
 * join before the first call it should receive. Loading and storing pass the same size check,
 * which turns an oversized text into an empty one.
 */
#include "Client/Models/CloudDocuments.h"

#include "KivBase/Log/Log.h"
#include "KivServices/Services.h"

namespace Kiv::Solvane {

namespace {

// The text, or empty (with one warning) when it is too large for a save
// document.
std::string boundedText(const std::string& key, std::string text)
{
    // The limit itself is already too large: a text passes only when it is at least one byte
    // shorter.
    if (text.size() < SaveFormat::kMaxTextBytes)
        return text;
    KIV_LOG(Kiv::Base::kLogWarning, "Cloud document %s is larger than a save document may be; it is not used",
            key.c_str());
    return std::string();
}

} // namespace

CloudDocumentWriter::CloudDocumentWriter(const std::string& key, bool preload)
    : mKey(key)
{
    if (preload)
        loadText(boundedText(mKey, Kiv::Services::serviceCloudStorageLoadData(mKey)));
}

CloudDocumentWriter::~CloudDocumentWriter() { CloudDocumentWriter::write(); }

void CloudDocumentWriter::write()
{
    // After an earlier write has set the flag, the destructor's call ends here and the cloud gets
    // no second store.
    if (mbSaved)
        return;
    SaveFile::write();
    const std::string text = boundedText(mKey, toJsonText());
    // Empty is what an oversized text becomes; storing it would overwrite the cloud record with
    // nothing.
    if (!text.empty())
        Kiv::Services::serviceCloudStorageStoreDataAsync(mKey, text);
}

CloudDocumentReader::CloudDocumentReader(const std::string& key, const std::string& text)
    : mKey(key)
{
    // An empty text counts as not given, so it costs a cloud load rather than producing an empty
    // document.
    loadText(boundedText(mKey, text.empty() ? Kiv::Services::serviceCloudStorageLoadData(mKey) : text));
}

SaveWriterGroup::~SaveWriterGroup()
{
    // The members go first, each writing itself when it has not yet; the
    // group's own document has no file.
    mWriters.clear();
    mbSaved = true;
}

void SaveWriterGroup::add(std::unique_ptr<SaveFile> writer)
{
    // A null writer is dropped here, which lets the loops below dereference every entry without a
    // check.
    if (writer)
        mWriters.push_back(std::move(writer));
}

void SaveWriterGroup::write()
{
    // The group does not test its own flag, so a second write reaches the members again; a cloud
    // writer already saved ignores it.
    mbSaved = true;
    for (auto& writer : mWriters)
        writer->write();
}

void SaveWriterGroup::beginArray(const char* key, bool clear)
{
    for (auto& writer : mWriters)
        writer->beginArray(key, clear);
}

void SaveWriterGroup::endArray()
{
    for (auto& writer : mWriters)
        writer->endArray();
}

bool SaveWriterGroup::hasMember(const char* key)
{
    for (auto& writer : mWriters) {
        if (writer->hasMember(key))
            return true;
    }
    return false;
}

bool SaveWriterGroup::removeMember(const char* key)
{
    bool removed = false;
    // The call stands left of the || so that it runs for each writer; the other way round, the
    // first true would leave the key in the later documents. Results of false, true, false give
    // true, with three writers asked.
    for (auto& writer : mWriters)
        removed = writer->removeMember(key) || removed;
    return removed;
}

void SaveWriterGroup::writeRecord(const char* key, const SaveRecord& record)
{
    for (auto& writer : mWriters)
        writer->writeRecord(key, record);
}

void SaveWriterGroup::writeInt(const char* key, int32_t value)
{
    for (auto& writer : mWriters)
        writer->writeInt(key, value);
}

void SaveWriterGroup::writeFloat(const char* key, float value)
{
    for (auto& writer : mWriters)
        writer->writeFloat(key, value);
}

void SaveWriterGroup::writeString(const char* key, const std::string& text)
{
    for (auto& writer : mWriters)
        writer->writeString(key, text);
}

void SaveWriterGroup::writeFloat2(const char* key, const Float2& value)
{
    for (auto& writer : mWriters)
        writer->writeFloat2(key, value);
}

void SaveWriterGroup::writeFloat3(const char* key, const Float3& value)
{
    for (auto& writer : mWriters)
        writer->writeFloat3(key, value);
}

void SaveWriterGroup::writeFloat4(const char* key, const Float4& value)
{
    for (auto& writer : mWriters)
        writer->writeFloat4(key, value);
}

void SaveWriterGroup::appendRecord(const SaveRecord& record)
{
    for (auto& writer : mWriters)
        writer->appendRecord(record);
}

void SaveWriterGroup::appendInt(int32_t value)
{
    for (auto& writer : mWriters)
        writer->appendInt(value);
}

void SaveWriterGroup::appendFloat(float value)
{
    for (auto& writer : mWriters)
        writer->appendFloat(value);
}

void SaveWriterGroup::appendString(const std::string& text)
{
    for (auto& writer : mWriters)
        writer->appendString(text);
}

void SaveWriterGroup::appendFloat2(const Float2& value)
{
    for (auto& writer : mWriters)
        writer->appendFloat2(value);
}

void SaveWriterGroup::appendFloat3(const Float3& value)
{
    for (auto& writer : mWriters)
        writer->appendFloat3(value);
}

void SaveWriterGroup::appendFloat4(const Float4& value)
{
    for (auto& writer : mWriters)
        writer->appendFloat4(value);
}

void SaveWriterGroup::removePath(const char* path)
{
    for (auto& writer : mWriters)
        writer->removePath(path);
}

} // namespace Kiv::Solvane
