/*
 * Runs a test case in a fresh process by spawning the current executable again with a filter, and
 * can wait for its exit status.
 */
#include "Testing/TestCaseProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Kiv::Testing {

pid_t spawnTestCase(const std::string& testName, const std::vector<std::string>& extraEnvironment)
{
    // readlink adds no terminator; the zeroed buffer and the byte held back provide it.
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
        return -1;
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        env.emplace_back(*entry);
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    // These pointers lead into the strings of env, so they are taken only once env has stopped
    // growing.
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + testName;
    char* argv[] = {self, filter.data(), nullptr};
    pid_t child = -1;
    return ::posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()) == 0 ? child : -1;
}

bool runTestCase(const std::string& testName, const std::vector<std::string>& extraEnvironment)
{
    const pid_t child = spawnTestCase(testName, extraEnvironment);
    if (child < 0)
        return false;
    int status = 0;
    // A child ended by a signal has no exit code and counts as failed.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace Kiv::Testing
