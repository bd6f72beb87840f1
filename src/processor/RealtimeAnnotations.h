#pragma once

// Marks the functions the audio thread enters. Under clang they carry the
// non-blocking effect, which the RealtimeSanitizer build checks at run time:
// every heap call, lock, wait or system call made while one of them runs is
// reported and aborts. Other compilers see nothing.
//
// Usage: `void processBlock (...) VESK_NONBLOCKING override;`

#if defined(__clang__) && defined(__has_cpp_attribute)
 #if __has_cpp_attribute (clang::nonblocking)
  #define VESK_NONBLOCKING [[clang::nonblocking]]
 #endif
#endif
#ifndef VESK_NONBLOCKING
 #define VESK_NONBLOCKING
#endif

#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
  #define VESK_RTSAN_ACTIVE 1
 #endif
#endif
#ifndef VESK_RTSAN_ACTIVE
 #define VESK_RTSAN_ACTIVE 0
#endif

#if VESK_RTSAN_ACTIVE
 #include <sanitizer/rtsan_interface.h>
 // Turns the check off until the end of the enclosing scope. Only for a call
 // proven not to block on this path; say why next to every use.
 #define VESK_RT_UNCHECKED_SCOPE() const __rtsan::ScopedDisabler veskRtUncheckedScope
#else
 #define VESK_RT_UNCHECKED_SCOPE() static_cast<void> (0)
#endif
