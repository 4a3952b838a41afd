#pragma once
// Turns one GCC warning off around the statements that trip a false report
// of it, and on again after them; other compilers see nothing. Every use
// says which report it silences and why it is false.
#if defined(__GNUC__) && !defined(__clang__)
#define NABBER_PRAGMA_(x) _Pragma(#x)
#define NABBER_GCC_IGNORE_BEGIN(warning) _Pragma("GCC diagnostic push") NABBER_PRAGMA_(GCC diagnostic ignored warning)
#define NABBER_GCC_IGNORE_END _Pragma("GCC diagnostic pop")
#else
#define NABBER_GCC_IGNORE_BEGIN(warning)
#define NABBER_GCC_IGNORE_END
#endif
