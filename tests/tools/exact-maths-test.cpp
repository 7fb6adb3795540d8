#include "tools/exact-maths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tx::tools {
namespace {

// Distance from the true value in units of the last place of doubles there
// (subnormal ones included). The true value is libm's long double one: 11 bits
// more than a double on x86-64, so the figures are our error, not the sum of
// ours and libm's.
double ulpsFrom(double got, long double want) {
  if (got == want) return 0;
  if (std::isnan(got) || std::isnan(want) || std::isinf(got) || std::isinf(want)) return 1e300;
  const double w = std::fabs(double(want));
  const double ulp = std::nextafter(w, std::numeric_limits<double>::infinity()) - w;
  return double(std::fabs(got - want) / ulp);
}

// A sweep: n points spread evenly over [lo, hi] (or evenly in the exponent when
// logScale), each function against libm's, with the worst error it may show.
struct Sweep {
  std::string name;
  std::function<double(double)> ours;
  std::function<long double(long double)> libm;
  double lo, hi;
  bool logScale;
  double maxUlps;
};

double point(const Sweep& s, int i, int n) {
  const double t = double(i) / (n - 1);
  return s.logScale ? std::exp(std::log(s.lo) + (std::log(s.hi) - std::log(s.lo)) * t) : s.lo + (s.hi - s.lo) * t;
}

// The ranges are the ones the pictures and the colour error reach, and a little
// more.
TEST(ExactMaths, StaysWithinAFewUlpOfLibmOverTheRangesTheDriveUses) {
  auto powBy = [](double y) {
    return Sweep{"",
                 [y](double x) { return exact::pow(x, y); },
                 [y](long double x) { return std::pow(x, (long double)y); },
                 0,
                 0,
                 false,
                 0};
  };
  std::vector<Sweep> sweeps = {
      {"sin, hue angles", [](double x) { return exact::sin(x); }, [](long double x) { return std::sin(x); }, -8, 8,
       false, 2},
      {"sin, stripes", [](double x) { return exact::sin(x); }, [](long double x) { return std::sin(x); }, -2000, 2000,
       false, 2},
      {"cos, hue angles", [](double x) { return exact::cos(x); }, [](long double x) { return std::cos(x); }, -8, 8,
       false, 2},
      {"cos, stripes", [](double x) { return exact::cos(x); }, [](long double x) { return std::cos(x); }, -2000, 2000,
       false, 2},
      {"tan", [](double x) { return exact::tan(x); }, [](long double x) { return std::tan(x); }, -1.5, 1.5, false, 3},
      {"asin", [](double x) { return exact::asin(x); }, [](long double x) { return std::asin(x); }, -1, 1, false, 4},
      {"log2, near 1", [](double x) { return exact::log2(x); }, [](long double x) { return std::log2(x); }, 0.5, 2,
       false, 3},
      {"log2, wide", [](double x) { return exact::log2(x); }, [](long double x) { return std::log2(x); }, 1e-300, 1e300,
       true, 2},
      {"exp, shading", [](double x) { return exact::exp(x); }, [](long double x) { return std::exp(x); }, -60, 1, false,
       1.5},
      {"exp, wide", [](double x) { return exact::exp(x); }, [](long double x) { return std::exp(x); }, -708, 709, false,
       1.5},
      {"exp, subnormal results", [](double x) { return exact::exp(x); }, [](long double x) { return std::exp(x); },
       -745, -708, false, 1.5},
      {"cbrt, CIELAB", [](double x) { return exact::cbrt(x); }, [](long double x) { return std::cbrt(x); }, 0.008, 1.2,
       false, 1},
      {"cbrt, wide", [](double x) { return exact::cbrt(x); }, [](long double x) { return std::cbrt(x); }, 1e-300, 1e300,
       true, 1},
      {"cbrt, negative", [](double x) { return exact::cbrt(x); }, [](long double x) { return std::cbrt(x); }, -1e6,
       -1e-6, false, 1},
  };
  // pow: a power of 0..1 (sRGB's 2.4, the shading's 1.5 and 1.6), the
  // highlights' 8 and 60, CIEDE2000's 7 on chromas, squares of either sign.
  const struct {
    double y, lo, hi, maxUlps;
  } powers[] = {{2.4, 0.09, 1, 1.5}, {1.5, 1e-6, 1, 1.5}, {1.6, 1e-6, 1, 1.5}, {8, 0, 1, 1},
                {60, 0, 1, 1},       {7, 0, 200, 1},      {2, -5, 5, 0.5}};
  for (const auto& p : powers) {
    Sweep s = powBy(p.y);
    s.name = "pow(x, " + std::to_string(p.y) + ")";
    s.lo = p.lo, s.hi = p.hi, s.maxUlps = p.maxUlps;
    sweeps.push_back(s);
  }
  const int n = 200001;
  for (const Sweep& s : sweeps) {
    double worst = 0, at = 0;
    for (int i = 0; i < n; ++i) {
      const double x = point(s, i, n), e = ulpsFrom(s.ours(x), s.libm(x));
      if (e > worst) worst = e, at = x;
    }
    std::printf("%-28s [%g, %g]: max %.2f ulp (at %.17g)\n", s.name.c_str(), s.lo, s.hi, worst, at);
    EXPECT_LE(worst, s.maxUlps) << s.name << " at " << at;
  }
}

// Two-argument ones over a grid of both signs: CIEDE2000's a and b, the
// mosaic's offsets.
TEST(ExactMaths, Atan2AndHypotOverEveryQuadrant) {
  double worstAtan = 0, worstHypot = 0;
  for (int i = -300; i <= 300; ++i)
    for (int j = -300; j <= 300; ++j) {
      const double y = i * 0.4337, x = j * 0.4291;
      worstAtan = std::max(worstAtan, ulpsFrom(exact::atan2(y, x), std::atan2((long double)y, (long double)x)));
      worstHypot = std::max(worstHypot, ulpsFrom(exact::hypot(x, y), std::hypot((long double)x, (long double)y)));
      const double v = y * 1e-3, u = x * 1e-3;
      worstAtan = std::max(worstAtan, ulpsFrom(exact::atan2(v, u), std::atan2((long double)v, (long double)u)));
    }
  std::printf("atan2: max %.2f ulp, hypot: max %.2f ulp\n", worstAtan, worstHypot);
  EXPECT_LE(worstAtan, 3);
  EXPECT_LE(worstHypot, 1.5);
}

TEST(ExactMaths, EdgePointsAreTheOnesCGives) {
  const double inf = std::numeric_limits<double>::infinity(), pi = 3.141592653589793;
  // atan2 with zeros and on the axes, each sign of zero as C gives it.
  const struct {
    double y, x, want;
  } atan2s[] = {{0.0, 0.0, 0.0},   {-0.0, 0.0, -0.0},  {0.0, -0.0, pi},     {-0.0, -0.0, -pi},
                {0.0, -3, pi},     {-0.0, -3, -pi},    {2, 0.0, pi / 2},    {-2, 0.0, -pi / 2},
                {2, -0.0, pi / 2}, {1, 1, pi / 4},     {1, -1, 3 * pi / 4}, {-1, -1, -3 * pi / 4},
                {-1, 1, -pi / 4},  {inf, inf, pi / 4}, {5, inf, 0.0},       {5, -inf, pi}};
  for (const auto& c : atan2s) {
    const double got = exact::atan2(c.y, c.x);
    EXPECT_LE(ulpsFrom(got, c.want), 1) << c.y << ", " << c.x;
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.y << ", " << c.x;
  }
  EXPECT_EQ(exact::asin(1.0), pi / 2);
  EXPECT_EQ(exact::asin(-1.0), -pi / 2);
  EXPECT_TRUE(std::signbit(exact::asin(-0.0)));
  EXPECT_TRUE(std::isnan(exact::asin(1.0000001)));
  // pow with integer exponents is plain multiplication: exact where the product
  // is.
  EXPECT_EQ(exact::pow(-3.0, 2.0), 9.0);
  EXPECT_EQ(exact::pow(-2.0, 7.0), -128.0);
  EXPECT_EQ(exact::pow(2.0, -3.0), 0.125);
  EXPECT_EQ(exact::pow(0.0, 60.0), 0.0);
  EXPECT_EQ(exact::pow(0.0, 1.5), 0.0);
  EXPECT_EQ(exact::pow(0.0, 0.0), 1.0);
  EXPECT_EQ(exact::pow(1.0, 2.4), 1.0);
  EXPECT_EQ(exact::pow(4.0, 0.5), 2.0);
  EXPECT_TRUE(std::isnan(exact::pow(-2.0, 1.5)));
  // exp of large negatives goes smoothly through the subnormals to 0.
  EXPECT_EQ(exact::exp(0.0), 1.0);
  EXPECT_EQ(exact::exp(-800.0), 0.0);
  EXPECT_EQ(exact::exp(-inf), 0.0);
  EXPECT_EQ(exact::exp(800.0), inf);
  EXPECT_LE(ulpsFrom(exact::exp(-745.0), std::exp(-745.0L)), 1.5);
  EXPECT_EQ(exact::log2(1.0), 0.0);
  EXPECT_EQ(exact::log2(1024.0), 10.0);
  EXPECT_EQ(exact::log2(0.0), -inf);
  EXPECT_EQ(exact::cbrt(0.125), 0.5);
  EXPECT_EQ(exact::cbrt(-27.0), -3.0);
  EXPECT_EQ(exact::sin(0.0), 0.0);
  EXPECT_EQ(exact::cos(0.0), 1.0);
  EXPECT_TRUE(std::isnan(exact::sin(inf)));
  // The float forms round the double result once.
  EXPECT_EQ(exact::sin(0.5f), float(exact::sin(0.5)));
  EXPECT_EQ(exact::pow(0.3f, 1.5f), float(exact::pow(double(0.3f), 1.5)));
}

// The point of all this: the same bits on every platform. These were made on
// x86-64 with glibc and are checked by the page's build too (the drive's
// digests): a platform that differs fails here first, with the function named.
TEST(ExactMaths, GivesThesePinnedBits) {
  const struct {
    const char* what;
    double got;
    uint64_t want;
  } pins[] = {
      {"sin(1234.5678)", exact::sin(1234.5678), 0x3fb3fa00084ee3dd},
      {"cos(-2.5)", exact::cos(-2.5), 0xbfe9a2f7ef858b7d},
      {"tan(0.6)", exact::tan(0.6), 0x3fe5e472e03a280c},
      {"asin(0.3)", exact::asin(0.3), 0x3fd380159e14f700},
      {"atan2(-3, -4)", exact::atan2(-3.0, -4.0), 0xc003fc176b7a8560},
      {"log2(300)", exact::log2(300.0), 0x40207527b930c966},
      {"exp(-12.25)", exact::exp(-12.25), 0x3ed411fb0da07713},
      {"pow(0.7, 2.4)", exact::pow(0.7, 2.4), 0x3fdb30bcb6ea848e},
      {"pow(0.9, 60)", exact::pow(0.9, 60.0), 0x3f5d71351dff4e5a},
      {"cbrt(0.2)", exact::cbrt(0.2), 0x3fe2b6b5edf6b54a},
      {"hypot(3.1, -4.7)", exact::hypot(3.1, -4.7), 0x40168566e3aa6849},
  };
  for (const auto& p : pins) {
    EXPECT_EQ(std::bit_cast<uint64_t>(p.got), p.want) << p.what << " gives " << std::hexfloat << p.got;
  }
}

}  // namespace
}  // namespace tx::tools
