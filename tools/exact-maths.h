#pragma once

// The few transcendental functions the default drive is drawn with, built only from IEEE
// 754's correctly rounded operations (+, -, *, /, sqrt) and exact steps (floor, frexp,
// ldexp, comparisons), so that every platform gets the same bits: libm's last bits differ
// between libraries, versions and CPUs. Within 1.6 ulp of the true value (sin and cos 2.2
// far out, tan and atan2 2.7, asin 3.2), over the domains the pictures and the colour error use
// (tests/tools/exact-maths-test.cpp). The float forms work in double and round once.

namespace tx::tools::exact {

// Reduced by pi/2 in three parts, exact for |x| below 1.6e6; past that the same bits
// still, but fewer of them right.
double sin(double x);
double cos(double x);
double tan(double x);
// x in [-1, 1].
double asin(double x);
// Every quadrant, and the signed zeros as C's atan2 treats them.
double atan2(double y, double x);
// x > 0, and 0 gives -inf.
double log2(double x);
// Underflows to 0 below about -745, overflows to inf above about 709.
double exp(double x);
// x >= 0 with any y; a negative x with an integer y.
double pow(double x, double y);
double cbrt(double x);
// Sides far from overflow and underflow (their squares must stay normal).
double hypot(double x, double y);

inline float sin(float x) { return float(sin(double(x))); }
inline float cos(float x) { return float(cos(double(x))); }
inline float tan(float x) { return float(tan(double(x))); }
inline float asin(float x) { return float(asin(double(x))); }
inline float atan2(float y, float x) { return float(atan2(double(y), double(x))); }
inline float exp(float x) { return float(exp(double(x))); }
inline float pow(float x, float y) { return float(pow(double(x), double(y))); }

}  // namespace tx::tools::exact
