/*
 * Keeps one account's zones, subscriptions, records and key-value entries in an SQLite file that
 * several processes can open together. Calls that touch the database take the connection's mutex
 * and run cached prepared statements; execute, appendChange and logFailure leave the locking to
 * their caller, as a std::mutex can't be taken twice. Record and key-value writes share a
 * Transaction with the feed row that announces them, so both land or neither does. A reader can
 * follow the feed with changesSince and fetch the named records or keys for their current state.
 */
#include "Platform/CloudKit/CloudDatabase.h"

#include "KivBase/Log/Log.h"
#include "Platform/Foundation/FileManager.h"

#include <sqlite3.h>

namespace Kiv::Platform {

namespace {

constexpr int kBusyTimeoutMs = 10000;

// feed.seq is AUTOINCREMENT so that a number is not used again even after rows are removed;
// records.version stores these numbers and relies on that.
const char kSchema[] = "CREATE TABLE IF NOT EXISTS zones (name TEXT PRIMARY KEY);"
                       "CREATE TABLE IF NOT EXISTS subscriptions (id TEXT PRIMARY KEY, zone TEXT NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS records (zone TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL,"
                       " name_field TEXT NOT NULL, contents BLOB NOT NULL, version INTEGER NOT NULL,"
                       " PRIMARY KEY (zone, name));"
                       "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, is_text INTEGER NOT NULL,"
                       " number REAL NOT NULL, text TEXT NOT NULL);"
                       "CREATE TABLE IF NOT EXISTS feed (seq INTEGER PRIMARY KEY AUTOINCREMENT, device TEXT NOT NULL,"
                       " kind INTEGER NOT NULL, zone TEXT NOT NULL, name TEXT NOT NULL);";

using StatementCache = std::unordered_map<std::string, sqlite3_stmt*>;

// A prepared statement of the connection's cache, prepared on first use;
// reset with its bindings cleared when it goes.
class Statement {
public:
    // Compiles the text only when the cache lacks it; a failed prepare isn't cached, so the next
    // use tries again. Two live Statements with the same text would share one sqlite3_stmt and
    // disturb each other, so nested uses need different SQL, as saveRecord and appendChange have.
    Statement(StatementCache& cache, sqlite3* db, const char* sql)
    {
        auto found = cache.find(sql);
        if (found != cache.end()) {
            mpStatement = found->second;
            return;
        }
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &mpStatement, nullptr) != SQLITE_OK) {
            mpStatement = nullptr;
            return;
        }
        cache.emplace(sql, mpStatement);
    }
    ~Statement()
    {
        if (!mpStatement)
            return;
        // A SELECT left on a row keeps its read transaction open, and a statement that hasn't been
        // reset refuses new bindings. The reset keeps the old bindings, so they are cleared
        // separately, which frees the copied bytes.
        sqlite3_reset(mpStatement);
        sqlite3_clear_bindings(mpStatement);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return mpStatement != nullptr; }
    void bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string can be bound.
        sqlite3_bind_text(mpStatement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int index, const std::string& bytes)
    {
        // A null pointer would bind SQL NULL, which the NOT NULL contents column refuses; a
        // non-null pointer with length 0 stores an empty blob.
        sqlite3_bind_blob(mpStatement, index, bytes.empty() ? "" : bytes.data(), int(bytes.size()),
                          SQLITE_TRANSIENT);
    }
    void bind(int index, int64_t number) { sqlite3_bind_int64(mpStatement, index, number); }
    void bind(int index, double number) { sqlite3_bind_double(mpStatement, index, number); }
    int step() { return sqlite3_step(mpStatement); }
    std::string text(int column)
    {
        // The bytes are asked for before their size, since the first call may convert the value.
        // SQLite gives null for a zero-length value, which becomes an empty string.
        const void* bytes = sqlite3_column_blob(mpStatement, column);
        const int size = sqlite3_column_bytes(mpStatement, column);
        return bytes ? std::string(static_cast<const char*>(bytes), size_t(size)) : std::string();
    }
    int64_t integer(int column) { return sqlite3_column_int64(mpStatement, column); }
    double real(int column) { return sqlite3_column_double(mpStatement, column); }

private:
    sqlite3_stmt* mpStatement = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : mpDb(db)
    {
        // IMMEDIATE takes the write lock here, so waiting for another process happens at the
        // start, under the busy timeout, and not halfway through the work.
        mbOpen = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Statements declared after the Transaction are destroyed before it, so they are already reset
    // when this rolls back.
    ~Transaction()
    {
        if (mbOpen)
            sqlite3_exec(mpDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return mbOpen; }
    bool commit()
    {
        if (!mbOpen)
            return false;
        // Cleared first so that the destructor doesn't roll back a second time. A COMMIT that
        // fails can leave the transaction open, hence the rollback below.
        mbOpen = false;
        if (sqlite3_exec(mpDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        sqlite3_exec(mpDb, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

private:
    sqlite3* mpDb;
    bool mbOpen = false;
};

} // namespace

CloudDatabase::~CloudDatabase() { close(); }

bool CloudDatabase::open(const std::string& accountFolder, const std::string& device)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mpDb)
        return true;
    if (accountFolder.empty() || !createFolderWithParents(accountFolder)) {
        KIV_LOG(Kiv::Base::kLogError, "cloud: cannot make the account folder %s", accountFolder.c_str());
        return false;
    }
    std::string path = accountFolder;
    if (path.back() != '/')
        path += '/';
    path += "cloud.sqlite";
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        KIV_LOG(Kiv::Base::kLogError, "cloud: cannot open %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : "no memory");
        // SQLite usually hands back a handle even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    mpDb = db;
    mDevice = device;
    if (!execute("PRAGMA journal_mode=WAL") || !execute("PRAGMA synchronous=NORMAL") || !execute(kSchema)) {
        sqlite3_close(mpDb);
        mpDb = nullptr;
        return false;
    }
    return true;
}

void CloudDatabase::close()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // sqlite3_close refuses while prepared statements remain, so the cache is finalised first. A
    // second close finds nothing to do.
    for (auto& [sql, statement] : mStatements)
        sqlite3_finalize(statement);
    mStatements.clear();
    if (mpDb)
        sqlite3_close(mpDb);
    mpDb = nullptr;
}

bool CloudDatabase::isOpen() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mpDb != nullptr;
}

bool CloudDatabase::execute(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(mpDb, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    KIV_LOG(Kiv::Base::kLogError, "cloud: database statement failed: %s", message ? message : "unknown");
    sqlite3_free(message);
    return false;
}

void CloudDatabase::logFailure(const char* what)
{
    KIV_LOG(Kiv::Base::kLogError, "cloud: %s failed: %s", what, mpDb ? sqlite3_errmsg(mpDb) : "not open");
}

// Runs inside the caller's Transaction with the mutex held; other connections see the row only
// after the commit. saveRecord reads the row's seq back as the last insert rowid.
bool CloudDatabase::appendChange(ChangeKind kind, const std::string& zone, const std::string& name)
{
    Statement insert(mStatements, mpDb, "INSERT INTO feed (device, kind, zone, name) VALUES (?, ?, ?, ?)");
    if (!insert.ok())
        return false;
    insert.bind(1, mDevice);
    insert.bind(2, int64_t(kind));
    insert.bind(3, zone);
    insert.bind(4, name);
    return insert.step() == SQLITE_DONE;
}

bool CloudDatabase::saveZone(const std::string& zone)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return false;
    // A zone that is already there counts as saved. Zones and subscriptions add no feed row, so
    // changesSince doesn't report them.
    Statement insert(mStatements, mpDb, "INSERT OR IGNORE INTO zones (name) VALUES (?)");
    if (!insert.ok())
        return false;
    insert.bind(1, zone);
    if (insert.step() != SQLITE_DONE) {
        logFailure("saving a zone");
        return false;
    }
    return true;
}

bool CloudDatabase::hasZone(const std::string& zone)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return false;
    Statement select(mStatements, mpDb, "SELECT 1 FROM zones WHERE name = ?");
    if (!select.ok())
        return false;
    select.bind(1, zone);
    return select.step() == SQLITE_ROW;
}

bool CloudDatabase::saveSubscription(const std::string& id, const std::string& zone)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return false;
    Statement insert(mStatements, mpDb, "INSERT OR REPLACE INTO subscriptions (id, zone) VALUES (?, ?)");
    if (!insert.ok())
        return false;
    insert.bind(1, id);
    insert.bind(2, zone);
    if (insert.step() != SQLITE_DONE) {
        logFailure("saving a subscription");
        return false;
    }
    return true;
}

bool CloudDatabase::hasSubscription(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return false;
    Statement select(mStatements, mpDb, "SELECT 1 FROM subscriptions WHERE id = ?");
    if (!select.ok())
        return false;
    select.bind(1, id);
    return select.step() == SQLITE_ROW;
}

CloudDatabase::FetchResult CloudDatabase::fetchRecord(const std::string& zone, const std::string& name,
                                                      Record& record, int64_t* version)
{
    int64_t found = 0;
    const FetchResult result = fetch(zone, name, true, record, found);
    if (version && result == kFetchFound)
        *version = found;
    return result;
}

CloudDatabase::FetchResult CloudDatabase::fetchRecordHeader(const std::string& zone, const std::string& name,
                                                            Record& record, int64_t& version)
{
    return fetch(zone, name, false, record, version);
}

CloudDatabase::FetchResult CloudDatabase::fetch(const std::string& zone, const std::string& name, bool withContents,
                                                Record& record, int64_t& version)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return kFetchFailed;
    // Leaving the contents out spares reading a blob that may be large.
    Statement select(mStatements, mpDb, withContents
                               ? "SELECT type, name_field, version, contents FROM records WHERE zone = ? AND name = ?"
                               : "SELECT type, name_field, version FROM records WHERE zone = ? AND name = ?");
    if (!select.ok())
        return kFetchFailed;
    select.bind(1, zone);
    select.bind(2, name);
    const int result = select.step();
    // No row at the first step means there is no such record, which callers can tell from a
    // failure; record and version stay untouched in both cases.
    if (result == SQLITE_DONE)
        return kFetchMissing;
    if (result != SQLITE_ROW) {
        logFailure("fetching a record");
        return kFetchFailed;
    }
    record.mType = select.text(0);
    record.mName = name;
    record.mNameField = select.text(1);
    version = select.integer(2);
    if (withContents)
        record.mContents = select.text(3);
    else
        record.mContents.clear();
    return kFetchFound;
}

bool CloudDatabase::saveRecord(const std::string& zone, const Record& record)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return false;
    Transaction transaction(mpDb);
    if (!transaction.ok()) {
        logFailure("starting a record save");
        return false;
    }
    if (!appendChange(kChangeRecord, zone, record.mName)) {
        logFailure("noting a record save");
        return false;
    }
    // seq is the feed's rowid, so this is the number of the row just added. It has to be read
    // before the insert into records, which is a rowid table too and would replace the value. If
    // the feed stood at 41, the record gets version 42.
    const int64_t version = sqlite3_last_insert_rowid(mpDb);
    Statement insert(mStatements, mpDb, "INSERT OR REPLACE INTO records (zone, name, type, name_field, contents, version)"
                           " VALUES (?, ?, ?, ?, ?, ?)");
    if (!insert.ok())
        return false;
    insert.bind(1, zone);
    insert.bind(2, record.mName);
    insert.bind(3, record.mType);
    insert.bind(4, record.mNameField);
    insert.bindBlob(5, record.mContents);
    insert.bind(6, version);
    if (insert.step() != SQLITE_DONE || !transaction.commit()) {
        logFailure("saving a record");
        return false;
    }
    return true;
}

bool CloudDatabase::deleteRecord(const std::string& zone, const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return false;
    Transaction transaction(mpDb);
    if (!transaction.ok()) {
        logFailure("starting a record removal");
        return false;
    }
    Statement remove(mStatements, mpDb, "DELETE FROM records WHERE zone = ? AND name = ?");
    if (!remove.ok())
        return false;
    remove.bind(1, zone);
    remove.bind(2, name);
    if (remove.step() != SQLITE_DONE) {
        logFailure("removing a record");
        return false;
    }
    // sqlite3_changes still refers to the DELETE, as it is read before the feed insert. Removing
    // an absent record notes nothing. A removal has the same kind as a save, so a reader tells
    // them apart by fetching: kFetchMissing means the record is gone.
    if (sqlite3_changes(mpDb) > 0 && !appendChange(kChangeRecord, zone, name)) {
        logFailure("noting a record removal");
        return false;
    }
    return transaction.commit();
}

CloudDatabase::FetchResult CloudDatabase::value(const std::string& key, Value& value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return kFetchFailed;
    Statement select(mStatements, mpDb, "SELECT is_text, number, text FROM kv WHERE key = ?");
    if (!select.ok())
        return kFetchFailed;
    select.bind(1, key);
    const int result = select.step();
    if (result == SQLITE_DONE)
        return kFetchMissing;
    if (result != SQLITE_ROW)
        return kFetchFailed;
    value.mbText = select.integer(0) != 0;
    value.mNumber = select.real(1);
    value.mText = select.text(2);
    return kFetchFound;
}

bool CloudDatabase::setValue(const std::string& key, const Value& value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return false;
    Transaction transaction(mpDb);
    if (!transaction.ok())
        return false;
    Statement insert(mStatements, mpDb, "INSERT OR REPLACE INTO kv (key, is_text, number, text) VALUES (?, ?, ?, ?)");
    if (!insert.ok())
        return false;
    insert.bind(1, key);
    insert.bind(2, int64_t(value.mbText ? 1 : 0));
    // SQLite turns a NaN into NULL, which the NOT NULL column refuses, so such a value fails and
    // the old entry stays.
    insert.bind(3, value.mNumber);
    insert.bind(4, value.mText);
    // The entry, its feed row and the commit run in this order; the first failure stops the rest
    // and leaves the rollback to the Transaction.
    if (insert.step() != SQLITE_DONE || !appendChange(kChangeValue, "", key) || !transaction.commit()) {
        logFailure("storing a key-value entry");
        return false;
    }
    return true;
}

bool CloudDatabase::removeValue(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return false;
    Transaction transaction(mpDb);
    if (!transaction.ok())
        return false;
    Statement remove(mStatements, mpDb, "DELETE FROM kv WHERE key = ?");
    if (!remove.ok())
        return false;
    remove.bind(1, key);
    if (remove.step() != SQLITE_DONE)
        return false;
    // As in deleteRecord, a key that wasn't there succeeds without a feed row.
    if (sqlite3_changes(mpDb) > 0 && !appendChange(kChangeValue, "", key))
        return false;
    return transaction.commit();
}

bool CloudDatabase::changesSince(int64_t sequence, std::vector<Change>& changes)
{
    changes.clear();
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return false;
    // Feed rows are numbered under the write lock, so they become visible in sequence order, and a
    // caller that goes on from the last mSequence it saw misses none. With rows 5, 6 and 7, a call
    // with 5 gives 6 and 7. The caller's own writes are included; mDevice tells them apart.
    Statement select(mStatements, mpDb, "SELECT seq, device, kind, zone, name FROM feed WHERE seq > ? ORDER BY seq");
    if (!select.ok())
        return false;
    select.bind(1, sequence);
    int result = SQLITE_ROW;
    while ((result = select.step()) == SQLITE_ROW) {
        Change change;
        change.mSequence = select.integer(0);
        change.mDevice = select.text(1);
        change.mKind = select.integer(2) == kChangeValue ? kChangeValue : kChangeRecord;
        change.mZone = select.text(3);
        change.mName = select.text(4);
        changes.push_back(std::move(change));
    }
    // Rows read before an error stay in changes, so the list is complete only when this returns
    // true.
    return result == SQLITE_DONE;
}

int64_t CloudDatabase::latestSequence()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb)
        return 0;
    // MAX over an empty table is NULL, hence COALESCE. Sequences start at 1, so passing 0 to
    // changesSince asks for the whole feed.
    Statement select(mStatements, mpDb, "SELECT COALESCE(MAX(seq), 0) FROM feed");
    return select.ok() && select.step() == SQLITE_ROW ? select.integer(0) : 0;
}

int64_t CloudDatabase::rowCount(const char* table)
{
    static const char* const kTables[] = {"zones", "subscriptions", "records", "kv", "feed"};
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mpDb || !table)
        return -1;
    for (const char* known : kTables) {
        if (std::string(known) != table)
            continue;
        // A table name can't be bound as a parameter, so it goes into the SQL text, taken from the
        // fixed list and not from the argument.
        Statement select(mStatements, mpDb, (std::string("SELECT COUNT(*) FROM ") + known).c_str());
        return select.ok() && select.step() == SQLITE_ROW ? select.integer(0) : -1;
    }
    return -1;
}

} // namespace Kiv::Platform
