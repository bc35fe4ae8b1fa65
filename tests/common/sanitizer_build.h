// SPDX-License-Identifier: MIT
// UNDER_ADDRESS_SANITIZER is defined in a build with AddressSanitizer (clang's or gcc's spelling),
// which owns the address space: its shadow memory takes far more than any RLIMIT_AS a
// memory-bound test sets, and it reserves what a test's own mappings would want.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif
