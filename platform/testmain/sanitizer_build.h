// Which sanitizer the code is compiled under, as flags for #if that mean the
// same with gcc and clang: gcc defines __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__, clang 14 answers __has_feature instead.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define SUITE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUITE_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef SUITE_ADDRESS_SANITIZER
#define SUITE_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define SUITE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SUITE_THREAD_SANITIZER 1
#endif
#endif
#ifndef SUITE_THREAD_SANITIZER
#define SUITE_THREAD_SANITIZER 0
#endif
