#pragma once

// Whether this build runs under ThreadSanitizer, whose allocator keeps operator new for itself
// and pays no heed to limits on address space, so that tests of those skip themselves.
#if defined(__SANITIZE_THREAD__)
#define TAVELUNE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVELUNE_THREAD_SANITIZER 1
#endif
#endif
#ifndef TAVELUNE_THREAD_SANITIZER
#define TAVELUNE_THREAD_SANITIZER 0
#endif

namespace tavelune {
inline constexpr bool kThreadSanitizer = TAVELUNE_THREAD_SANITIZER;
}  // namespace tavelune
