#include "tools/exact-maths.h"

#include <cmath>
#include <limits>

// Every constant is a hexadecimal literal (no decimal conversion to trust) or a
// quotient of small integers (one correctly rounded division, folded or not).
// Series are Taylor's, carried until the first term left out is below 2^-56 of
// the result.

namespace tx::tools::exact {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr double kPi = 0x1.921fb54442d18p+1, kPiLo = 0x1.1a62633145c07p-53;
constexpr double kPio2 = 0x1.921fb54442d18p+0, kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double kPio6 = 0x1.0c152382d7366p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in parts of 33 bits and a tail: k times a part is exact while |k| <
// 2^20.
constexpr double kPio2Part1 = 0x1.921fb544p+0, kPio2Part2 = 0x1.0b4611a6p-34, kPio2Part3 = 0x1.3198a2e037073p-69;
constexpr double kSqrt3 = 0x1.bb67ae8584caap+0, kTanPio12 = 0x1.126145e9ecd56p-2;
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
// ln 2 with a head of 32 bits, so k times it is exact for any exponent k.
constexpr double kLn2Hi = 0x1.62e42feep-1, kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;

// 1/n!, n = 0..20, each correctly rounded.
constexpr double kInvFact[21] = {
    0x1p+0,
    0x1p+0,
    0x1p-1,
    0x1.5555555555555p-3,
    0x1.5555555555555p-5,
    0x1.1111111111111p-7,
    0x1.6c16c16c16c17p-10,
    0x1.a01a01a01a01ap-13,
    0x1.a01a01a01a01ap-16,
    0x1.71de3a556c734p-19,
    0x1.27e4fb7789f5cp-22,
    0x1.ae64567f544e4p-26,
    0x1.1eed8eff8d898p-29,
    0x1.6124613a86d09p-33,
    0x1.93974a8c07c9dp-37,
    0x1.ae7f3e733b81fp-41,
    0x1.ae7f3e733b81fp-45,
    0x1.952c77030ad4ap-49,
    0x1.6827863b97d97p-53,
    0x1.2f49b46814157p-57,
    0x1.e542ba4020225p-62,
};

// sin r and cos r for |r| <= pi/4 (a little past it is fine).
double sinNear(double r) {
  const double z = r * r;
  double s = -kInvFact[19];
  for (int n = 17; n >= 3; n -= 2) s = s * z + ((n / 2) % 2 ? -kInvFact[n] : kInvFact[n]);
  return r + r * z * s;
}

double cosNear(double r) {
  const double z = r * r;
  double s = kInvFact[20];
  for (int n = 18; n >= 2; n -= 2) s = s * z + ((n / 2) % 2 ? -kInvFact[n] : kInvFact[n]);
  return 1 + z * s;
}

// x = k pi/2 + r, |r| <= about pi/4; the quarter is k mod 4.
struct Quarter {
  double r;
  int k;
};

Quarter reduce(double x) {
  const double k = std::round(x * kTwoOverPi);
  const double r = ((x - k * kPio2Part1) - k * kPio2Part2) - k * kPio2Part3;
  int q = int(std::fmod(k, 4.0));
  return {r, q < 0 ? q + 4 : q};
}

// atan t for 0 <= t <= tan(pi/12): the alternating series.
double atanNear(double t) {
  const double z = t * t;
  double s = 1.0 / 29;
  for (int n = 13; n >= 1; --n) s = s * z + (n % 2 ? -1.0 : 1.0) / (2 * n + 1);
  return t + t * z * s;
}

// atan t for 0 <= t <= 1: past tan(pi/12), atan t = pi/6 + atan((t sqrt 3 - 1)
// / (t + sqrt 3)).
double atanUnit(double t) {
  if (t <= kTanPio12) return atanNear(t);
  return kPio6 + atanNear((t * kSqrt3 - 1) / (t + kSqrt3));
}

// e^r for |r| <= about 0.35.
double expNear(double r) {
  double p = kInvFact[13];
  for (int n = 12; n >= 0; --n) p = p * r + kInvFact[n];
  return p;
}

// p 2^k, rounded once even where the result is subnormal or overflows.
double scale(double p, int k) {
  if (k < -1000) return p * std::ldexp(1.0, k + 1000) * 0x1p-1000;
  if (k > 1000) return p * std::ldexp(1.0, k - 1000) * 0x1p+1000;
  return std::ldexp(p, k);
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
  double q = 1.0 / 25;
  for (int n = 11; n >= 1; --n) q = q * z + 1.0 / (2 * n + 1);
  // ln m = 2s + 2 s^3 q; e ln 2 = e ln2Hi (exact) + e ln2Lo.
  double head, headLo;
  twoSum(e * kLn2Hi, 2 * s, head, headLo);
  const double rest = headLo + (e * kLn2Lo + (2 * sLo + 2 * s * z * q));
  twoSum(head, rest, hi, lo);
}

// e^(hi + lo), |lo| well below an ulp of hi.
double expTwoPart(double hi, double lo) {
  if (hi > 710) return kInf;
  if (hi < -746) return 0;
  const double k = std::round(hi * kInvLn2);
  return scale(expNear(((hi - k * kLn2Hi) - k * kLn2Lo) + lo), int(k));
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
  int e;
  double m = std::frexp(x, &e);
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  // ln m = 2 atanh s, s = (m - 1) / (m + 1), |s| <= 0.172.
  const double s = (m - 1) / (m + 1), z = s * s;
  double p = 1.0 / 25;
  for (int n = 11; n >= 1; --n) p = p * z + 1.0 / (2 * n + 1);
  const double lnM = 2 * s + 2 * s * z * p;
  return e + lnM * kInvLn2;
}

double exp(double x) { return std::isnan(x) ? x : expTwoPart(x, 0); }

double pow(double x, double y) {
  if (y == 0) return 1;
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  if (std::fabs(y) <= 64 && y == std::floor(y)) {
    const double result = wholePower(x, int(std::fabs(y)));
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
  // A quadratic start within 3%, then Newton's steps, each squaring the error.
  double c = 0.368 + m * (1.1146 - m * 0.4828);
  // Written as a correction, so only the small step is rounded.
  for (int i = 0; i < 5; ++i) c -= (c - m / (c * c)) / 3;
  const double result = std::ldexp(c, shift);
  return x < 0 ? -result : result;
}

double hypot(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace tx::tools::exact
