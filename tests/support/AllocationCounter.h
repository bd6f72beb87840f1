#pragma once

#include <cstddef>

/** Counts heap calls (operator new and delete, malloc, calloc, realloc and
    free) made by the calling thread while armed. */
namespace vesktest::allocations
{
class Scope
{
public:
    Scope() noexcept;
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

    /** Heap calls made by this thread since the scope began. */
    std::size_t count() const noexcept;

private:
    std::size_t startCount;
};
} // namespace vesktest::allocations
