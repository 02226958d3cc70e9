#pragma once
// The player's documents in the cloud: a save document kept in a cloud
// record instead of a file, read and written member by member as a save file
// is, and a writer group that sends one sequence of writer calls to several
// writers at once (a model writes its local file and its cloud record in one
// pass). Frame thread; a preload or a read waits for the cloud's answer.
#include "Common/Models/SaveFile.h"

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {

// A document without a file whose write stores its compact JSON text under
// the cloud key, asynchronously, once. A text larger than
// SaveFormat::kMaxTextBytes is not stored (one warning naming the key).
class CloudDocumentWriter : public SaveFile {
public:
    // With preload, the key's cloud text (waited for) is the starting
    // document, so members not written again survive; an empty or
    // unparsable text starts from an empty object.
    CloudDocumentWriter(const std::string& key, bool preload);
    // Writes when not written yet.
    ~CloudDocumentWriter() override;

    void write() override;
    const std::string& key() const { return mKey; }

private:
    std::string mKey;
};

// A document read from the text given or, when that is empty, from the
// key's cloud text (waited for). Valid when the text was not empty, within
// SaveFormat::kMaxTextBytes and parsed.
class CloudDocumentReader : public SaveFileReader {
public:
    CloudDocumentReader(const std::string& key, const std::string& text);

    const std::string& key() const { return mKey; }

private:
    std::string mKey;
};

// Writers in the order added, owned. Every writer operation goes to each in
// turn; hasMember answers true at the first member that has the key without
// asking the later ones, false for an empty group, and removeMember whether
// any member removed it.
// Writing the group writes each member; destroying it destroys them (each
// writes then, when it has not yet).
class SaveWriterGroup : public SaveFile {
public:
    SaveWriterGroup() = default;
    ~SaveWriterGroup() override;

    void add(std::unique_ptr<SaveFile> writer);
    size_t size() const { return mWriters.size(); }

    void write() override;
    void beginArray(const char* key, bool clear) override;
    void endArray() override;
    bool hasMember(const char* key) override;
    bool removeMember(const char* key) override;
    void writeRecord(const char* key, const SaveRecord& record) override;
    void writeInt(const char* key, int32_t value) override;
    void writeFloat(const char* key, float value) override;
    void writeString(const char* key, const std::string& text) override;
    void writeFloat2(const char* key, const Float2& value) override;
    void writeFloat3(const char* key, const Float3& value) override;
    void writeFloat4(const char* key, const Float4& value) override;
    void appendRecord(const SaveRecord& record) override;
    void appendInt(int32_t value) override;
    void appendFloat(float value) override;
    void appendString(const std::string& text) override;
    void appendFloat2(const Float2& value) override;
    void appendFloat3(const Float3& value) override;
    void appendFloat4(const Float4& value) override;
    void removePath(const char* path) override;

private:
    std::vector<std::unique_ptr<SaveFile>> mWriters;
};

} // namespace Kiv::Solvane
