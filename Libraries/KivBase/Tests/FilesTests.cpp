/*
 * Checks the file helpers against real files in temporary directories, comparing results, errno
 * values and the number of open descriptors. The TLS part starts an openssl server as a child
 * process, reads the port it chose from its output, and sends curl requests to it with and without
 * secureTransfer. Its fixture owns the child and the pipe, and releases both after the test.
 */
#include "KivBase/Files/File.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Files/SecureTransfer.h"
#include "Testing/OpenDescriptors.h"
#include "Testing/TempDir.h"
#include "Testing/TestCertificates.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Kiv::Base;
using Kiv::Testing::openDescriptorCount;
using Kiv::Testing::TempDir;

// POSIX leaves this declaration to the program. startServer passes it on so that the child gets
// the same environment.
extern char** environ;

TEST(FilesStreams, CloseOfNullIsMinusOne)
{
    // Each helper reports a null stream through its usual failure value: a zero count, a null
    // pointer, EOF or -1.
    EXPECT_EQ(fileClose(nullptr), -1);
    EXPECT_EQ(fileOpen(nullptr, "r"), nullptr);
    EXPECT_EQ(fileRead(nullptr, 1, 1, nullptr), 0u);
    EXPECT_EQ(fileWrite("x", 1, 1, nullptr), 0u);
    EXPECT_EQ(fileReadLine(nullptr, 4, nullptr), nullptr);
    EXPECT_EQ(fileFlush(nullptr), EOF);
    EXPECT_EQ(fileTell(nullptr), -1);
}

TEST(FilesStreams, WriteReadSeekRoundTrip)
{
    TempDir dir;
    std::FILE* file = fileOpen(dir.file("data.txt").c_str(), "w+");
    ASSERT_NE(file, nullptr);
    const uint32_t values[3] = {7, 8, 9};
    EXPECT_EQ(fileWrite(values, sizeof(uint32_t), 3, file), 3u);
    EXPECT_EQ(filePrintf(file, "line %d\nnext\n", 42), 13);
    EXPECT_EQ(fileFlush(file), 0);
    EXPECT_EQ(fileTell(file), 25);

    // On an update stream, C requires a flush or a seek between writing and reading.
    ASSERT_EQ(fileSeek(file, 0, SEEK_SET), 0);
    uint32_t back[4] = {};
    EXPECT_EQ(fileRead(back, sizeof(uint32_t), 3, file), 3u);
    EXPECT_EQ(back[2], 9u);
    int number = 0;
    // The newline in the format also consumes the line end, so the next read starts at "next".
    EXPECT_EQ(fileScan(file, "line %d\n", &number), 1);
    EXPECT_EQ(number, 42);
    char line[16];
    ASSERT_NE(fileReadLine(line, sizeof(line), file), nullptr);
    EXPECT_STREQ(line, "next\n");
    // Short count at the end.
    EXPECT_EQ(fileRead(back, sizeof(uint32_t), 4, file), 0u);
    EXPECT_EQ(fileClose(file), 0);
}

TEST(FilesStreams, ModeTextByIndex)
{
    struct Case {
        int mode;
        bool binary;
        const char* text;
    };
    // The table covers both ends of the range: -1 and 6 lie just outside the valid modes 0 to 5
    // and give no text.
    const Case cases[] = {
        {0, false, "r"}, {1, false, "w"}, {2, false, "a"}, {3, false, "r+"}, {4, false, "w+"}, {5, false, "a+"},
        {0, true, "rb"}, {1, true, "wb"}, {2, true, "ab"}, {3, true, "r+b"}, {4, true, "w+b"}, {5, true, "a+b"},
        {-1, false, nullptr}, {6, true, nullptr},
    };
    for (const Case& c : cases) {
        const char* text = File::modeText(c.mode, c.binary);
        if (c.text)
            EXPECT_STREQ(text, c.text) << c.mode << " " << c.binary;
        else
            EXPECT_EQ(text, nullptr) << c.mode;
    }
}

TEST(FilesStreams, FileOpenAgainClosesTheFirstStream)
{
    TempDir dir;
    // Later counts are relative to this one, because the test process already has descriptors of
    // its own.
    int before = openDescriptorCount();
    {
        // The inner scope makes the destructor run before the last descriptor count.
        File file;
        ASSERT_TRUE(file.open(dir.file("a.bin").c_str(), kFileWriteUpdate, true));
        // "w+b": created, writable and readable.
        EXPECT_EQ(fileWrite("abc", 1, 3, file.stream()), 3u);
        ASSERT_EQ(fileSeek(file.stream(), 0, SEEK_SET), 0);
        char back[3] = {};
        EXPECT_EQ(fileRead(back, 1, 3, file.stream()), 3u);
        EXPECT_EQ(std::memcmp(back, "abc", 3), 0);
        EXPECT_EQ(openDescriptorCount(), before + 1);

        ASSERT_TRUE(file.open(dir.file("b.bin").c_str(), kFileWrite, false));
        // Still one more than at the start: opening b.bin closed a.bin. A leaked stream would make
        // it two.
        EXPECT_EQ(openDescriptorCount(), before + 1);

        // A failed open leaves the handle empty, and the old stream closed.
        EXPECT_FALSE(file.open(dir.file("missing/c.bin").c_str(), kFileRead, false));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(openDescriptorCount(), before);

        ASSERT_TRUE(file.open(dir.file("a.bin").c_str(), kFileRead, true));
        // Mode 6 has no mode text, so this open fails although the file exists, and the stream
        // opened just before is gone as well.
        EXPECT_FALSE(file.open(dir.file("a.bin").c_str(), 6, false));
        EXPECT_EQ(file.stream(), nullptr);

        ASSERT_TRUE(file.open(dir.file("a.bin").c_str(), kFileAppend, false));
        file.close();
        // Closing twice must be harmless.
        file.close();
        EXPECT_FALSE(file.isOpen());
        // Left open on purpose, to give the destructor something to close.
        ASSERT_TRUE(file.open(dir.file("a.bin").c_str(), kFileRead, false));
    }
    // The destructor closed the last stream.
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(FilesPaths, ExistsSizeAndRemove)
{
    TempDir dir;
    ASSERT_TRUE(dir.write("five", "12345"));
    std::string five = dir.file("five");
    std::string missing = dir.file("missing");

    EXPECT_TRUE(fileExists(five.c_str()));
    EXPECT_FALSE(fileExists(missing.c_str()));
    EXPECT_FALSE(fileExists(nullptr));
    EXPECT_TRUE(isDirectory(dir.path().c_str()));
    EXPECT_FALSE(isDirectory(five.c_str()));
    EXPECT_FALSE(isDirectory(missing.c_str()));

    EXPECT_EQ(fileSize(five.c_str()), 5u);
    EXPECT_EQ(fileSize(missing.c_str()), 0u);
    struct stat info {};
    ASSERT_EQ(stat(dir.path().c_str(), &info), 0);
    // For a directory the helper passes on whatever size stat reports, which depends on the file
    // system.
    EXPECT_EQ(fileSize(dir.path().c_str()), uint32_t(info.st_size));

    EXPECT_EQ(fileRemove(five.c_str()), 0);
    EXPECT_FALSE(fileExists(five.c_str()));
    EXPECT_EQ(fileRemove(five.c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(FilesPaths, SizeIsTheLow32Bits)
{
    TempDir dir;
    std::string path = dir.file("sparse");
    int descriptor = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(descriptor, 0);
    // Sparse: no blocks are written.
    bool grown = ftruncate(descriptor, (off_t(1) << 32) + 7) == 0;
    close(descriptor);
    if (!grown)
        GTEST_SKIP() << "the file system holds no 4 GiB files";
    // The file is 2^32 + 7 bytes long, and cutting that to 32 bits leaves 7.
    EXPECT_EQ(fileSize(path.c_str()), 7u);
}

TEST(FilesPaths, MakeDirectoryUses0770AndMakesNoParents)
{
    TempDir dir;
    // With a usual mask of 022 the directory would end up as 0750. Clearing the mask shows the
    // mode that makeDirectory really asks for.
    mode_t oldMask = umask(0);
    std::string made = dir.file("made");
    int result = makeDirectory(made.c_str());
    int again = makeDirectory(made.c_str());
    // Copied at once, because the next failing call overwrites errno.
    int againErrno = errno;
    int orphan = makeDirectory(dir.file("no/parent").c_str());
    int orphanErrno = errno;
    // The mask belongs to the whole process, so it is restored before any assertion can leave the
    // test.
    umask(oldMask);

    EXPECT_EQ(result, 0);
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0770u);
    EXPECT_EQ(again, -1);
    EXPECT_EQ(againErrno, EEXIST);
    EXPECT_EQ(orphan, -1);
    EXPECT_EQ(orphanErrno, ENOENT);
    EXPECT_FALSE(isDirectory(dir.file("no").c_str()));
}

TEST(FilesMapping, MapsReadOnlyAtAnOffset)
{
    TempDir dir;
    // Mapping offsets must be multiples of the page size, so one full page of filler puts the
    // tested text at the first valid offset after 0.
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::string bytes(page, 'a');
    bytes += "second page";
    ASSERT_TRUE(dir.write("mapped", bytes));

    std::FILE* file = fileOpen(dir.file("mapped").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Starts from a non-zero value, so the 0 expected after the mapping proves that the helper
    // cleared it.
    errno = EINVAL;
    void* mapping = mapFileReadOnly(nullptr, 11, file, off_t(page));
    ASSERT_NE(mapping, MAP_FAILED);
    EXPECT_EQ(errno, 0); // cleared before mapping
    EXPECT_EQ(std::memcmp(mapping, "second page", 11), 0);
    EXPECT_EQ(unmapFile(mapping, 11), 0);

    // An offset that is not page-aligned is the system's failure.
    EXPECT_EQ(mapFileReadOnly(nullptr, 4, file, 1), MAP_FAILED);
    EXPECT_EQ(errno, EINVAL);
    fileClose(file);

    // Append mode opens the descriptor for writing only, and even a read-only mapping needs a
    // readable one.
    std::FILE* writeOnly = fileOpen(dir.file("mapped").c_str(), "ab");
    ASSERT_NE(writeOnly, nullptr);
    EXPECT_EQ(mapFileReadOnly(nullptr, 4, writeOnly, 0), MAP_FAILED);
    EXPECT_EQ(errno, EACCES);
    fileClose(writeOnly);
}

TEST(FilesProcess, ProcessIdIsOurs) { EXPECT_EQ(processId(), int(getpid())); }

// secureTransfer against a TLS server on 127.0.0.1 with a certificate from a
// CA made for this test.
class FilesTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server loads these files, so they must exist before it starts. If this fails, SetUp
        // returns here and the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(Kiv::Testing::TestCertificates(mDir).make());
        startServer();
    }

    void TearDown() override
    {
        // The id is 0 when no server was started, and kill() with 0 would signal the test's own
        // process group.
        if (mServer > 0) {
            kill(mServer, SIGTERM);
            int status = 0;
            // Reaps the child, which would otherwise remain as a zombie.
            waitpid(mServer, &status, 0);
        }
        if (mOutput)
            std::fclose(mOutput);
    }

    // Serves a fixed number of connections, and gives up by itself after 30 s.
    void startServer()
    {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's output goes into the pipe, which is how the parent learns the port.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::string cert = mDir.file("server.pem");
        std::string key = mDir.file("server.key");
        // Port 0 lets the system pick a free one, so parallel test runs don't collide.
        std::vector<std::string> words = {"timeout", "30", "openssl", "s_server", "-accept", "127.0.0.1:0",
            "-cert", cert, "-key", key, "-www", "-naccept", std::to_string(kConnections)};
        // Holds pointers into the strings of words, which must not change until the spawn call has
        // returned.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int spawned = posix_spawnp(&mServer, "timeout", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copy of the write end. With it open, the read loop below would
        // never see the end of the output if the server died early.
        close(pipeEnds[1]);
        // posix_spawnp returns the error number itself instead of setting errno.
        ASSERT_EQ(spawned, 0);
        mOutput = fdopen(pipeEnds[0], "r");
        ASSERT_NE(mOutput, nullptr);
        char line[256];
        while (std::fgets(line, sizeof(line), mOutput)) {
            if (std::strncmp(line, "ACCEPT ", 7) == 0) {
                const char* colon = std::strrchr(line, ':');
                ASSERT_NE(colon, nullptr);
                mPort = std::atoi(colon + 1);
                break;
            }
        }
        ASSERT_GT(mPort, 0) << "the test server did not start";
    }

    // One GET to https://<host>:<port>/ (resolved to 127.0.0.1). An insecure
    // handle first has verification switched off, as a careless caller might.
    CURLcode transfer(const char* host, const std::string& caFile, bool insecureFirst, bool secure)
    {
        CURL* handle = curl_easy_init();
        if (!handle)
            return CURLE_FAILED_INIT;
        std::string url = "https://" + std::string(host) + ":" + std::to_string(mPort) + "/";
        // Makes curl connect to the local server without a DNS lookup, while still checking the
        // certificate against the given host name.
        std::string entry = std::string(host) + ":" + std::to_string(mPort) + ":127.0.0.1";
        curl_slist* resolve = curl_slist_append(nullptr, entry.c_str());
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_RESOLVE, resolve);
        // Ignores proxies set in the environment, which could not reach this server.
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
        // Leaves caFile as the only source of trusted CAs, without a system directory.
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, 20L);
        // The plus sign turns the lambda into a plain function pointer, which a variadic C
        // function needs. Returning the full size tells curl that the data was consumed; another
        // value would abort the transfer.
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) {
            return size * count;
        });
        // Has to come before secureTransfer, which must switch both checks back on.
        if (insecureFirst) {
            curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
        }
        if (secure) {
            EXPECT_TRUE(secureTransfer(handle));
        }
        CURLcode result = curl_easy_perform(handle);
        curl_easy_cleanup(handle);
        // curl uses this list without copying it, so it is freed only after the handle.
        curl_slist_free_all(resolve);
        return result;
    }

    // Must cover every transfer() call of a test, as each uses a new handle and so a new
    // connection. Refused handshakes count too.
    static constexpr int kConnections = 4;
    TempDir mDir;
    pid_t mServer = 0;
    std::FILE* mOutput = nullptr;
    int mPort = 0;
};

TEST_F(FilesTransfer, VerifiesChainAndHostName)
{
    const std::string ca = mDir.file("ca.pem");
    // The server answers a careless client under any name...
    EXPECT_EQ(transfer("wrong.test", ca, true, false), CURLE_OK);
    // ...and a secured one under its own name from a trusted chain.
    EXPECT_EQ(transfer("localhost", ca, true, true), CURLE_OK);
    // Secured: the certificate must match the host name...
    EXPECT_EQ(transfer("wrong.test", ca, true, true), CURLE_PEER_FAILED_VERIFICATION);
    // ...and chain to a trusted CA.
    EXPECT_EQ(transfer("localhost", mDir.file("other.pem"), true, true), CURLE_PEER_FAILED_VERIFICATION);
}

TEST(FilesTransferSetup, NullHandleIsRefused) { EXPECT_FALSE(secureTransfer(nullptr)); }
