#pragma once
#include <cstdint>

// Small numeric helpers of the geometry code.

inline int32_t imin(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t imax(int32_t a, int32_t b) { return a > b ? a : b; }
inline int16_t imin16(int16_t a, int16_t b) { return a < b ? a : b; }
inline int16_t imax16(int16_t a, int16_t b) { return a > b ? a : b; }
inline int64_t imin64(int64_t a, int64_t b) { return a < b ? a : b; }
inline int64_t imax64(int64_t a, int64_t b) { return a > b ? a : b; }

// With a NaN the second argument comes back.
inline double our_fmin(double a, double b) { return a < b ? a : b; }
inline double our_fmax(double a, double b) { return a > b ? a : b; }

// Halves round away from zero. x must lie within the 32-bit range.
inline int32_t our_round(double x) { return int32_t(x >= 0 ? x + 0.5 : x - 0.5); }

// 1.0 for zero and for NaN too.
inline double our_sign(double x) { return x >= 0 ? 1.0 : -1.0; }
// 0 for zero and for NaN.
inline int nonzero(double x) { return (x > 0 || x < 0) ? 1 : 0; }

inline int32_t HiDWord(int64_t value) { return int32_t(uint64_t(value) >> 32); }

inline double radians(double degrees) { return degrees * 0.017453292519943295; }
inline double degrees(double radians) { return radians * 57.29577951308232; }
