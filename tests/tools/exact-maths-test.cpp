#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include "tools/exact-maths.h"

namespace tx::tools {
namespace {

// Distance from the true value in units of the last place of doubles there (subnormal
// ones included). The true value is libm's long double one: 11 bits more than a double
// on x86-64, so the figures are our error, not the sum of ours and libm's.
double ulpsFrom(double got, long double want) {
  if (got == want) return 0;
  if (std::isnan(got) || std::isnan(want) || std::isinf(got) || std::isinf(want)) return 1e300;
  const double w = std::fabs(double(want));
  const double ulp = std::nextafter(w, std::numeric_limits<double>::infinity()) - w;
  return double(std::fabs(got - want) / ulp);
}

// One argument's function, ours and libm's long double one.
struct Function {
  const char* name;
  double (*ours)(double);
  long double (*libm)(long double);
};
const Function kSin{"sin", exact::sin, [](long double x) { return std::sin(x); }};
const Function kCos{"cos", exact::cos, [](long double x) { return std::cos(x); }};
const Function kTan{"tan", exact::tan, [](long double x) { return std::tan(x); }};
const Function kAsin{"asin", exact::asin, [](long double x) { return std::asin(x); }};
const Function kLog2{"log2", exact::log2, [](long double x) { return std::log2(x); }};
const Function kExp{"exp", exact::exp, [](long double x) { return std::exp(x); }};
const Function kCbrt{"cbrt", exact::cbrt, [](long double x) { return std::cbrt(x); }};

// The worst error over n points spread evenly over [lo, hi], or evenly in the exponent.
template <class Ours, class Libm>
std::pair<double, double> worstOver(Ours ours, Libm libm, double lo, double hi, bool logScale) {
  const int n = 200001;
  double worst = 0, at = lo;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / (n - 1);
    const double x = logScale ? std::exp(std::log(lo) + (std::log(hi) - std::log(lo)) * t) : lo + (hi - lo) * t;
    const double e = ulpsFrom(ours(x), libm(x));
    if (e > worst) worst = e, at = x;
  }
  return {worst, at};
}

// The ranges are the ones the pictures and the colour error reach, and more; each bound
// is what was measured, rounded up.
TEST(ExactMaths, StaysWithinAFewUlpOverTheRangesTheDriveUses) {
  const struct {
    const Function& f;
    double lo, hi;
    bool logScale;
    double maxUlps;
  } sweeps[] = {
      {kSin, -8, 8, false, 1.5},        // CIEDE2000's hue angles
      {kSin, -2000, 2000, false, 2},    // stripes and waves
      {kSin, -1e5, 1e5, false, 2.5},    // far out, where k pi/2 is still exact
      {kCos, -8, 8, false, 1.5},        //
      {kCos, -2000, 2000, false, 2},    //
      {kCos, -1e6, 1e6, false, 2.5},    //
      {kTan, -1.5, 1.5, false, 3},      // the camera's field of view
      {kAsin, -1, 1, false, 3.5},       // the balloons' longitude
      {kLog2, 0.5, 2, false, 1},        // near 1, where ln m carries the whole result
      {kLog2, 1e-300, 1e300, true, 1},  // the fractal's smooth count
      {kExp, -60, 1, false, 1.5},       // shading falling away
      {kExp, -708, 709, false, 1.5},    //
      {kExp, -745, -708, false, 1.5},   // subnormal results
      {kCbrt, 0.008, 1.2, false, 1},    // CIELAB
      {kCbrt, 1e-300, 1e300, true, 1},  //
      {kCbrt, -1e6, -1e-6, false, 1},   //
  };
  for (const auto& s : sweeps) {
    const auto [worst, at] = worstOver(s.f.ours, s.f.libm, s.lo, s.hi, s.logScale);
    std::printf("%-6s [%g, %g]: max %.2f ulp (at %.17g)\n", s.f.name, s.lo, s.hi, worst, at);
    EXPECT_LE(worst, s.maxUlps) << s.f.name << " at " << at;
  }
  // pow: sRGB's 2.4, the shading's 1.5 and 1.6, the highlights' 8 and 60, CIEDE2000's 7 on
  // chromas, squares of either sign.
  const struct {
    double y, lo, hi, maxUlps;
  } powers[] = {{2.4, 0.09, 1, 1.5}, {1.5, 1e-6, 1, 1.5}, {1.6, 1e-6, 1, 1.5}, {8, 0, 1, 0.6},
                {60, 0, 1, 0.6},     {7, 0, 200, 0.6},    {2, -5, 5, 0.5}};
  for (const auto& p : powers) {
    const auto [worst, at] = worstOver([&](double x) { return exact::pow(x, p.y); },
                                       [&](long double x) { return std::pow(x, (long double)p.y); }, p.lo, p.hi, false);
    std::printf("pow(x, %g) [%g, %g]: max %.2f ulp (at %.17g)\n", p.y, p.lo, p.hi, worst, at);
    EXPECT_LE(worst, p.maxUlps) << "pow(x, " << p.y << ") at " << at;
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
