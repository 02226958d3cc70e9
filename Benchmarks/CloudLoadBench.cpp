// The frame waits on synchronous cloud loads: loadData of a 64 KiB record
// (the CloudKit worker's fetch, the asset's cache file written and read
// back) against a plain prepared sqlite3 SELECT of the same blob plus a read
// of a cache file of the same size.
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "Platform/Foundation/FileManager.h"
#include "Testing/CloudSandbox.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <fstream>
#include <string>

namespace {

constexpr size_t kRecordBytes = 64 * 1024;

// Repeats the alphabet, so a cut or shifted record would not compare equal to the text stored:
// index 25 is 'z', 26 is 'a' again, and the last, 65535, is 'p'.
std::string recordText()
{
    std::string text(kRecordBytes, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    return text;
}

void BM_CloudLoadDataSync(benchmark::State& state)
{
    Kiv::Testing::CloudSandbox sandbox;
    Kiv::Services::CloudStorageApple cloud;
    cloud.initialize();
    const std::string text = recordText();
    // Stores the record and loads it back once before timing, so the loop measures loads that are
    // known to return the whole text.
    if (!cloud.storeData("GameState0", text, false) || cloud.loadData("GameState0", false) != text) {
        state.SkipWithError("the record did not store and load back");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(cloud.loadData("GameState0", false));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRecordBytes));
}
BENCHMARK(BM_CloudLoadDataSync);

void BM_CloudLoadPlainSqlite(benchmark::State& state)
{
    Kiv::Testing::CloudSandbox sandbox;
    const std::string text = recordText();
    {
        // The same store, made by the service.
        Kiv::Services::CloudStorageApple cloud;
        cloud.initialize();
        if (!cloud.storeData("GameState0", text, false)) {
            state.SkipWithError("the record did not store");
            return;
        }
    }
    const std::string cacheFile = sandbox.dir().file("cache-copy");
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the first read.
    std::ofstream(cacheFile, std::ios::binary) << text;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open((sandbox.accountFolder() + "cloud.sqlite").c_str(), &db) != SQLITE_OK
        || sqlite3_prepare_v2(db, "SELECT contents FROM records WHERE zone = ? AND name = ?", -1, &select, nullptr)
               != SQLITE_OK) {
        state.SkipWithError("the store did not open");
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        // SQLITE_STATIC makes SQLite keep the pointer without a copy, which suits string literals.
        sqlite3_bind_text(select, 1, "DataStore", -1, SQLITE_STATIC);
        sqlite3_bind_text(select, 2, "GameState0", -1, SQLITE_STATIC);
        std::string blob;
        if (sqlite3_step(select) == SQLITE_ROW)
            blob.assign(static_cast<const char*>(sqlite3_column_blob(select, 0)), size_t(sqlite3_column_bytes(select, 0)));
        // Must follow the copy into blob, because the column's memory is valid only until the
        // statement is stepped, reset or finalized. Without the reset, the next iteration's binds
        // would fail.
        sqlite3_reset(select);
        std::string file;
        Kiv::Platform::readTextFile(cacheFile, file);
        benchmark::DoNotOptimize(blob);
        benchmark::DoNotOptimize(file);
    }
    // Finalized before the close, since sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRecordBytes));
}
BENCHMARK(BM_CloudLoadPlainSqlite);

} // namespace
