#include "tools/exact-maths.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Every constant is a hexadecimal literal or a quotient of small integers (one correctly
// rounded division, folded or not). The polynomials are Chebyshev fits made with 200-bit
// arithmetic (exp's is Taylor's), each within 2^-56 of its function over its interval.

namespace tx::tools::exact {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr double kPi = 0x1.921fb54442d18p+1, kPiLo = 0x1.1a62633145c07p-53;
constexpr double kPio2 = 0x1.921fb54442d18p+0, kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double kPio6 = 0x1.0c152382d7366p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in parts of 33 bits and a tail: k times a part is exact while |k| < 2^20.
constexpr double kPio2Part1 = 0x1.921fb544p+0, kPio2Part2 = 0x1.0b4611a6p-34, kPio2Part3 = 0x1.3198a2e037073p-69;
constexpr double kSqrt3 = 0x1.bb67ae8584caap+0, kTanPio12 = 0x1.126145e9ecd56p-2;
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
// ln 2 with a head of 32 bits, so k times it is exact for any exponent k.
constexpr double kLn2Hi = 0x1.62e42feep-1, kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kInvLn2 = 0x1.71547652b82fep+0, kInvLn2Lo = 0x1.777d0ffda0d24p-56;

// In z = r^2 for |r| <= pi/4: sin r = r + r z P(z), cos r = 1 + z P(z).
constexpr double kSinP[] = {0x1.5e098556d302ep-33,  -0x1.ae60069e53ef1p-26, 0x1.71de379252004p-19,
                            -0x1.a01a019e80693p-13, 0x1.1111111110ba5p-7,   -0x1.5555555555555p-3};
constexpr double kCosP[] = {-0x1.8ff7fc2f1d357p-37,
                            0x1.1eea7c0406e80p-29,
                            -0x1.27e4f8e0ae739p-22,
                            0x1.a01a019ddca2ep-16,
                            -0x1.6c16c16c15d53p-10,
                            0x1.5555555555551p-5,
                            -0x1p-1};
// In z = t^2 for |t| <= tan(pi/12): atan t = t + t z P(z).
constexpr double kAtanP[] = {-0x1.440ce36992197p-5, 0x1.d43bac92e04a4p-5,  -0x1.10957a26d2ceap-4,
                             0x1.3b0e8948bdbc2p-4,  -0x1.745cf6baa521fp-4, 0x1.c71c71534f868p-4,
                             -0x1.249249242ad42p-3, 0x1.9999999999525p-3,  -0x1.5555555555555p-2};
// In z = s^2 for |s| <= (sqrt 2 - 1) / (sqrt 2 + 1): atanh s = s + s z P(z).
constexpr double kAtanhP[] = {0x1.2b5f68a50d903p-4, 0x1.39fdcceb4bb45p-4, 0x1.7462b91b8df65p-4, 0x1.c71c62d5e53e0p-4,
                              0x1.2492492dfd86cp-3, 0x1.9999999995273p-3, 0x1.5555555555558p-2};
// 1/n!, n = 13 down to 0, each correctly rounded: e^r's Taylor series for |r| <= ln2 / 2.
constexpr double kExpP[] = {0x1.6124613a86d09p-33,
                            0x1.1eed8eff8d898p-29,
                            0x1.ae64567f544e4p-26,
                            0x1.27e4fb7789f5cp-22,
                            0x1.71de3a556c734p-19,
                            0x1.a01a01a01a01ap-16,
                            0x1.a01a01a01a01ap-13,
                            0x1.6c16c16c16c17p-10,
                            0x1.1111111111111p-7,
                            0x1.5555555555555p-5,
                            0x1.5555555555555p-3,
                            0x1p-1,
                            0x1p+0,
                            0x1p+0};

template <size_t N>
double horner(const double (&c)[N], double z) {
  double s = c[0];
  for (size_t i = 1; i < N; ++i) s = s * z + c[i];
  return s;
}

double sinNear(double r) {
  const double z = r * r;
  return r + r * z * horner(kSinP, z);
}

double cosNear(double r) { return 1 + r * r * horner(kCosP, r * r); }

// The nearest whole number, ties to even: exact, and no call.
double nearest(double v) { return std::fabs(v) < 0x1p51 ? (v + 0x1.8p52) - 0x1.8p52 : std::round(v); }

// x = k pi/2 + r, |r| <= about pi/4; the quarter is k mod 4.
struct Quarter {
  double r;
  int k;
};

Quarter reduce(double x) {
  const double k = nearest(x * kTwoOverPi);
  const double r = ((x - k * kPio2Part1) - k * kPio2Part2) - k * kPio2Part3;
  const int q = std::fabs(k) < 0x1p62 ? int(int64_t(k) & 3) : int(std::fmod(k, 4.0));
  return {r, q < 0 ? q + 4 : q};
}

// atan t for 0 <= t <= 1: past tan(pi/12), atan t = pi/6 + atan((t sqrt 3 - 1) / (t + sqrt 3)).
double atanUnit(double t) {
  double base = 0;
  if (t > kTanPio12) {
    base = kPio6;
    t = (t * kSqrt3 - 1) / (t + kSqrt3);
  }
  const double z = t * t;
  return base + (t + t * z * horner(kAtanP, z));
}

// p 2^k, rounded once even where the result is subnormal or overflows.
double scale(double p, int k) {
  auto two = [](int n) {
    const uint64_t bits = uint64_t(n + 1023) << 52;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  };
  if (k < -1000) return p * two(k + 1000) * 0x1p-1000;
  if (k > 1000) return p * two(k - 1000) * 0x1p+1000;
  return p * two(k);
}

// a b = p + e exactly (Dekker's product, no fused multiply-add needed); |a b|
// far below overflow.
void twoProduct(double a, double b, double& p, double& e) {
  auto split = [](double v, double& hi, double& lo) {
    const double c = 0x1.0000002p+27 * v;  // 2^27 + 1
    hi = c - (c - v);
    lo = v - hi;
  };
  double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  p = a * b;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// x^n for a whole n >= 1, by squaring, carrying each product's rounding error
// along.
double wholePower(double x, int n) {
  double hi = 1, lo = 0, bHi = x, bLo = 0;
  for (;;) {
    if (n & 1) {
      double p, e;
      twoProduct(hi, bHi, p, e);
      e += hi * bLo + lo * bHi;
      hi = p + e;
      lo = e - (hi - p);
    }
    n >>= 1;
    if (!n) return hi + lo;
    double p, e;
    twoProduct(bHi, bHi, p, e);
    e += 2 * bHi * bLo;
    bHi = p + e;
    bLo = e - (bHi - p);
  }
}

// a + b = s + e exactly.
void twoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// ln x = hi + lo for a finite x > 0, good to about 2^-70 of it: pow multiplies
// it by y before exp, which would magnify a double's rounding by |y ln x|.
void logTwoPart(double x, double& hi, double& lo) {
  int e;
  double m = std::frexp(x, &e);
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  // s = (m - 1) / (m + 1) in two parts; m - 1 is exact, m + 1 is carried in
  // two.
  double den, denLo;
  twoSum(m, 1, den, denLo);
  const double num = m - 1, s = num / den;
  double p, pe;
  twoProduct(s, den, p, pe);
  const double sLo = (((num - p) - pe) - s * denLo) / den;
  const double z = s * s;
  // ln m = 2 atanh s = 2s + 2 s z P(z); e ln 2 = e ln2Hi (exact) + e ln2Lo.
  double head, headLo;
  twoSum(e * kLn2Hi, 2 * s, head, headLo);
  const double rest = headLo + (e * kLn2Lo + (2 * sLo + 2 * s * z * horner(kAtanhP, z)));
  twoSum(head, rest, hi, lo);
}

// e^(hi + lo), |lo| well below an ulp of hi.
double expTwoPart(double hi, double lo) {
  if (hi > 710) return kInf;
  if (hi < -746) return 0;
  const double k = nearest(hi * kInvLn2);
  return scale(horner(kExpP, ((hi - k * kLn2Hi) - k * kLn2Lo) + lo), int(k));
}

}  // namespace

double sin(double x) {
  if (!std::isfinite(x)) return kNaN;
  const Quarter q = reduce(x);
  switch (q.k) {
    case 0: return sinNear(q.r);
    case 1: return cosNear(q.r);
    case 2: return -sinNear(q.r);
    default: return -cosNear(q.r);
  }
}

double cos(double x) {
  if (!std::isfinite(x)) return kNaN;
  const Quarter q = reduce(x);
  switch (q.k) {
    case 0: return cosNear(q.r);
    case 1: return -sinNear(q.r);
    case 2: return -cosNear(q.r);
    default: return sinNear(q.r);
  }
}

double tan(double x) {
  if (!std::isfinite(x)) return kNaN;
  const Quarter q = reduce(x);
  return q.k % 2 ? -cosNear(q.r) / sinNear(q.r) : sinNear(q.r) / cosNear(q.r);
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  const double ay = std::fabs(y), ax = std::fabs(x);
  double a;
  if (std::isinf(ax) && std::isinf(ay))
    a = kPio4;
  else if (ay <= ax)
    a = ax == 0 ? 0.0 : atanUnit(ay / ax);
  else
    a = (kPio2Lo - atanUnit(ax / ay)) + kPio2;
  if (std::signbit(x)) a = (kPiLo - a) + kPi;
  return std::signbit(y) ? -a : a;
}

double asin(double x) {
  if (!(std::fabs(x) <= 1)) return kNaN;
  return atan2(x, std::sqrt((1 - x) * (1 + x)));
}

double log2(double x) {
  if (std::isnan(x) || x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (std::isinf(x)) return x;
  double hi, lo, p, e;
  logTwoPart(x, hi, lo);
  twoProduct(hi, kInvLn2, p, e);
  return p + (e + (hi * kInvLn2Lo + lo * kInvLn2));
}

double exp(double x) { return std::isnan(x) ? x : expTwoPart(x, 0); }

double pow(double x, double y) {
  if (y == 0) return 1;
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  if (std::fabs(y) <= 64 && y == std::floor(y)) {
    const int n = int(std::fabs(y));
    const double result = n == 1 ? x : n == 2 ? x * x : wholePower(x, n);
    return y < 0 ? 1 / result : result;
  }
  if (x < 0) return kNaN;
  if (x == 0) return y > 0 ? 0 : kInf;
  if (std::isinf(x)) return y > 0 ? kInf : 0;
  double lnHi, lnLo, t, tLo;
  logTwoPart(x, lnHi, lnLo);
  twoProduct(y, lnHi, t, tLo);
  return expTwoPart(t, tLo + y * lnLo);
}

double cbrt(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  int e;
  double m = std::frexp(std::fabs(x), &e);
  // x = m 2^e = (m 2^-r) 2^(3q), m 2^-r in [1/8, 1).
  const int r = ((e % 3) + 3) % 3;
  const int q = (e - r) / 3;
  m = std::ldexp(m, r - 3 * (r != 0));
  int shift = q + (r != 0);
  // A quadratic start within 3%, then Newton's steps, each squaring the error (3e-26
  // after the fourth), each written as a correction so only the small step is rounded.
  double c = 0x1.78d4fdf3b645ap-2 + m * (0x1.1d566cf41f213p+0 - m * 0x1.ee631f8a0902ep-2);
  for (int i = 0; i < 4; ++i) c -= (c - m / (c * c)) / 3;
  const double result = std::ldexp(c, shift);
  return x < 0 ? -result : result;
}

double hypot(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace tx::tools::exact
