#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vesktest
{
/** Sets one environment variable (or removes it, given nullptr) and puts its
    old value back when the object goes. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variableName, const char* value) : name (variableName)
    {
        if (const char* old = std::getenv (name.c_str()))
            before = old;
        set (value);
    }
    ~ScopedEnvironment() { set (before ? before->c_str() : nullptr); }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    void set (const char* value) const
    {
        if (value != nullptr)
            ::setenv (name.c_str(), value, 1);
        else
            ::unsetenv (name.c_str());
    }

    std::string name;
    std::optional<std::string> before;
};
} // namespace vesktest
