#pragma once

#include <cstddef>

/** Counts heap allocations made by the calling thread while armed. The test
    binary replaces the global operator new to feed it. */
namespace vesktest::allocations
{
class Scope
{
public:
    Scope() noexcept;
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    /** Allocations made by this thread since the scope began. */
    std::size_t count() const noexcept;

private:
    std::size_t startCount;
};
} // namespace vesktest::allocations
