/*
 * Keeps a stack of earlier values, pushed before each change and unwound on restore.
 */
#include "Testing/ScopedEnv.h"

#include <cstdlib>

namespace Kiv::Testing {

ScopedEnv::ScopedEnv(const char* name, const char* value) { set(name, value); }

ScopedEnv::~ScopedEnv() { restore(); }

void ScopedEnv::set(const char* name, const char* value)
{
    const char* old = std::getenv(name);
    mSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

void ScopedEnv::restore()
{
    // With A set to B and then C, the stack holds A, B; undoing B first leaves A at the end.
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
    mSaved.clear();
}

} // namespace Kiv::Testing
