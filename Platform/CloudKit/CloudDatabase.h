#pragma once
// One iCloud account's server side on this host: an SQLite database
// (<account folder>/cloud.sqlite, write-ahead log) that every process of the
// player opens, so processes on one cloud root act as devices of one player.
// It holds the record zones, the subscriptions, the records, the key-value
// entries and a change feed: each write appends a row naming the writing
// device, and the feed's sequence number is the server change token. Every
// call may come from any thread; a connection serialises its own calls and
// waits (up to 10 s) for another process's write to finish.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Kiv::Platform {

class CloudDatabase {
public:
    struct Record {
        std::string mType;
        std::string mName;      // the record name
        std::string mNameField; // its "name" field
        std::string mContents;  // the bytes of its "contents" asset
    };
    // A key-value entry: a number (bools too) or a text.
    struct Value {
        bool mbText = false;
        double mNumber = 0.0;
        std::string mText;
    };
    enum ChangeKind { kChangeRecord = 0, kChangeValue = 1 };
    struct Change {
        int64_t mSequence = 0;
        std::string mDevice;
        ChangeKind mKind = kChangeRecord;
        std::string mZone; // records only
        std::string mName; // record name or key
    };
    enum FetchResult { kFetchFailed = -1, kFetchMissing = 0, kFetchFound = 1 };

    CloudDatabase() = default;
    ~CloudDatabase();
    CloudDatabase(const CloudDatabase&) = delete;
    CloudDatabase& operator=(const CloudDatabase&) = delete;

    // Opens (and makes, with its folder) the account's database; `device`
    // names this connection's writes in the feed. False, with an Error line,
    // when it cannot be opened.
    bool open(const std::string& accountFolder, const std::string& device);
    void close();
    bool isOpen() const;
    const std::string& device() const { return mDevice; }

    bool saveZone(const std::string& zone);
    bool hasZone(const std::string& zone);
    bool saveSubscription(const std::string& id, const std::string& zone);
    bool hasSubscription(const std::string& id);

    // `version`, when given, gets the feed sequence of the record's last
    // save: the same version always holds the same contents.
    FetchResult fetchRecord(const std::string& zone, const std::string& name, Record& record,
                            int64_t* version = nullptr);
    // The record without its contents (left empty).
    FetchResult fetchRecordHeader(const std::string& zone, const std::string& name, Record& record, int64_t& version);
    bool saveRecord(const std::string& zone, const Record& record);
    // True also when there was no such record (nothing changes then).
    bool deleteRecord(const std::string& zone, const std::string& name);

    FetchResult value(const std::string& key, Value& value);
    bool setValue(const std::string& key, const Value& value);
    bool removeValue(const std::string& key);

    // The feed's rows after `sequence`, oldest first.
    bool changesSince(int64_t sequence, std::vector<Change>& changes);
    // The newest sequence number, 0 for an empty feed.
    int64_t latestSequence();

    // Rows of a table ("zones", "subscriptions", "records", "kv", "feed");
    // -1 when it cannot be counted.
    int64_t rowCount(const char* table);

private:
    // Both fetches: the record's fields, its version and, when asked, its
    // contents.
    FetchResult fetch(const std::string& zone, const std::string& name, bool withContents, Record& record,
                      int64_t& version);
    bool execute(const char* sql);
    bool appendChange(ChangeKind kind, const std::string& zone, const std::string& name);
    void logFailure(const char* what);

    mutable std::mutex mMutex;
    sqlite3* mpDb = nullptr;
    std::string mDevice;
    // The connection's prepared statements by their text, made on first use
    // and finalised at close (calls hold the mutex while they use one).
    std::unordered_map<std::string, sqlite3_stmt*> mStatements;
};

} // namespace Kiv::Platform
