#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Every heap call the armed thread makes is counted: operator new and the C
// allocator (malloc, calloc, realloc, free), which the framework's containers
// use directly. How the C calls are seen depends on the build:
// - plain builds define the C allocator here and forward to glibc's own;
// - AddressSanitizer and ThreadSanitizer builds own malloc themselves and
//   report every allocation and release through their hooks;
// - the RealtimeSanitizer build owns malloc too and aborts on any heap call
//   made inside the audio entry points, which covers the same tests.

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define VESK_COUNT_THROUGH_HOOKS 1
 #elif __has_feature(realtime_sanitizer)
  #define VESK_COUNT_NEW_ONLY 1
 #endif
#endif
#if ! defined(VESK_COUNT_THROUGH_HOOKS) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
 #define VESK_COUNT_THROUGH_HOOKS 1
#endif

namespace
{
thread_local bool armed = false;
thread_local std::size_t heapCallsOnThisThread = 0;

inline void countHeapCall() noexcept
{
    if (armed)
        ++heapCallsOnThisThread;
}
} // namespace

#if defined(VESK_COUNT_THROUGH_HOOKS)

// Declared here: GCC does not ship the header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
void onMalloc (const volatile void*, std::size_t) { countHeapCall(); }
void onFree (const volatile void* p)
{
    if (p != nullptr)
        countHeapCall();
}
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace

#else

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
}

 #if ! defined(VESK_COUNT_NEW_ONLY)
// The C allocator of the test binary: counts, then hands over to glibc's.
extern "C"
{
void* malloc (std::size_t size)
{
    countHeapCall();
    return __libc_malloc (size);
}
void* calloc (std::size_t count, std::size_t size)
{
    countHeapCall();
    return __libc_calloc (count, size);
}
void* realloc (void* p, std::size_t size)
{
    countHeapCall();
    return __libc_realloc (p, size);
}
void free (void* p)
{
    if (p != nullptr)
        countHeapCall();
    __libc_free (p);
}
}
 #endif

namespace
{
void* allocate (std::size_t size, std::size_t alignment)
{
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (alignment <= alignof (std::max_align_t))
    {
        // Counted once: by malloc above, or here where malloc is not ours.
  #if defined(VESK_COUNT_NEW_ONLY)
        countHeapCall();
  #endif
        p = std::malloc (size);
    }
    else
    {
        countHeapCall();
        if (posix_memalign (&p, alignment, size) != 0)
            p = nullptr;
    }
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void release (void* p) noexcept
{
  #if defined(VESK_COUNT_NEW_ONLY)
    if (p != nullptr)
        countHeapCall();
  #endif
    std::free (p);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size, alignof (std::max_align_t)); }
void* operator new[] (std::size_t size) { return allocate (size, alignof (std::max_align_t)); }
void* operator new (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocate (size, (std::size_t) a); }
// The non-throwing forms must be replaced too, or their blocks would come from
// another allocator and reach the free() below.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size, alignof (std::max_align_t)); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size, alignof (std::max_align_t)); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocate (size, (std::size_t) a); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocate (size, (std::size_t) a); } catch (...) { return nullptr; }
}
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

#endif

namespace vesktest::allocations
{
Scope::Scope() noexcept : startCount (heapCallsOnThisThread) { armed = true; }
Scope::~Scope() { armed = false; }
std::size_t Scope::count() const noexcept { return heapCallsOnThisThread - startCount; }
} // namespace vesktest::allocations
