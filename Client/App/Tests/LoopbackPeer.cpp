/*
 * Runs a registered function in a second process by starting the test program again with a peer's
 * name in its environment. The parent looks up the name, makes two pipes and spawns the program;
 * there, the global test environment finds the name before any test, calls the function with the
 * pipe ends and exits with its result. A name is passed because a function's address need not be
 * the same in the new process. Peers must therefore be registered before the tests start, in both
 * processes.
 */
#include "Client/App/Tests/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace Kiv::Solvane::Testing {
namespace {

// What the parent hands the fresh program: the peer's name, its two pipe
// ends ("read,write") and the argument.
constexpr char kPeerVariable[] = "KIV_LOOPBACK_PEER";
constexpr char kPipesVariable[] = "KIV_LOOPBACK_PEER_PIPES";
constexpr char kArgumentVariable[] = "KIV_LOOPBACK_PEER_ARGUMENT";

// Created on first use, so static initialisers in other source files can register peers whatever
// order they run in.
std::map<std::string, LoopbackPeerRun>& peers()
{
    static std::map<std::string, LoopbackPeerRun> registered;
    return registered;
}

std::string& argumentHere()
{
    static std::string argument;
    return argument;
}

// The returned text belongs to the map's key and stays valid as long as the entry does, since
// std::map does not move its nodes.
const char* nameOf(LoopbackPeerRun run)
{
    for (const auto& [name, registered] : peers())
        if (registered == run)
            return name.c_str();
    return nullptr;
}

bool hasName(const char* entry, const char* name)
{
    const size_t length = std::strlen(name);
    // The '=' check matters because the peer variable's name is a prefix of the other two; without
    // it, the pipes entry would match as well.
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// In the fresh program the environment names a peer: it runs before any
// test and the program ends with its answer.
class PeerStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* name = std::getenv(kPeerVariable);
        if (!name)
            return;
        const char* pipes = std::getenv(kPipesVariable);
        int fromParent = -1;
        int toParent = -1;
        const auto found = peers().find(name);
        if (found == peers().end() || !pipes || std::sscanf(pipes, "%d,%d", &fromParent, &toParent) != 2) {
            std::fprintf(stderr, "loopback peer '%s' cannot start\n", name);
            ::_exit(126);
        }
        const char* argument = std::getenv(kArgumentVariable);
        argumentHere() = argument ? argument : "";
        const int code = found->second(fromParent, toParent);
        Kiv::Gameplay::PacketRouter::instance().unregisterAll();
        // _exit does not flush stdio, so buffered output of the peer would be lost without this.
        std::fflush(nullptr);
        ::_exit(code);
    }
};

// Registered during static initialisation, before the tests run; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const kPeerStart = ::testing::AddGlobalTestEnvironment(new PeerStart);

void closePipe(int ends[2])
{
    ::close(ends[0]);
    ::close(ends[1]);
}

} // namespace

bool registerLoopbackPeer(const char* name, LoopbackPeerRun run)
{
    // A name already taken keeps its first function, and the second registration returns false.
    return name && run && peers().emplace(name, run).second;
}

const std::string& loopbackPeerArgument() { return argumentHere(); }

// Fills peer only on success; every failing return leaves it untouched.
bool startLoopbackPeer(LoopbackPeerRun run, LoopbackPeer& peer, const std::string& argument)
{
    const char* name = nameOf(run);
    if (!name) {
        ADD_FAILURE() << "the loopback peer is not registered";
        return false;
    }
    char program[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for it.
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) {
        ADD_FAILURE() << "the test program's path is unknown";
        return false;
    }
    program[length] = '\0';
    // The fresh program runs one test only, so that it reaches its start-up;
    // the peer ends it before that test runs.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = "--gtest_filter=";
    filter += test ? std::string(test->test_suite_name()) + "." + test->name() : "*";

    int toPeer[2];
    int fromPeer[2];
    if (::pipe(toPeer) != 0)
        return false;
    if (::pipe(fromPeer) != 0) {
        closePipe(toPeer);
        return false;
    }
    // The parent's own ends stay out of the peer.
    ::fcntl(toPeer[1], F_SETFD, FD_CLOEXEC);
    ::fcntl(fromPeer[0], F_SETFD, FD_CLOEXEC);

    // Values this process inherited are dropped first, as with duplicates it would be unclear
    // which one getenv finds.
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry)
        if (!hasName(*entry, kPeerVariable) && !hasName(*entry, kPipesVariable) && !hasName(*entry, kArgumentVariable))
            variables.emplace_back(*entry);
    variables.push_back(std::string(kPeerVariable) + "=" + name);
    // With toPeer {5, 6} and fromPeer {7, 8} this passes "5,8": the peer reads from 5 and writes
    // to 8.
    variables.push_back(std::string(kPipesVariable) + "=" + std::to_string(toPeer[0]) + "," +
                        std::to_string(fromPeer[1]));
    variables.push_back(std::string(kArgumentVariable) + "=" + argument);
    // Points into the strings above, so variables must not grow from here on.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string programText = program;
    char* argv[] = {programText.data(), filter.data(), nullptr};

    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data());
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (failed != 0) {
        ::close(toPeer[1]);
        ::close(fromPeer[0]);
        ADD_FAILURE() << "the loopback peer did not start: " << std::strerror(failed);
        return false;
    }
    peer.mPid = pid;
    peer.mToPeer = toPeer[1];
    peer.mFromPeer = fromPeer[0];
    return true;
}

} // namespace Kiv::Solvane::Testing
