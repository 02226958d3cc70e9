#pragma once
// Environment variables set for one test and put back afterwards: each set()
// remembers the variable's earlier value (or its absence), and restore() or
// the destructor puts them back, latest first.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

class ScopedEnv {
public:
    ScopedEnv() = default;
    // set(name, value) at once.
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Sets the variable, or removes it when value is null.
    void set(const char* name, const char* value);
    // Puts every variable back now; the object then holds nothing.
    void restore();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

} // namespace Kiv::Testing
