/*
 * Swaps one environment variable for the length of a scope: the constructor saves the old value
 * before changing it, and the destructor puts it back.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace SolvaneTest
{
// Sets (or, with nullopt, unsets) an environment variable for the scope and restores it.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty mOld means the variable was unset before, which differs from set but empty.
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};
}
