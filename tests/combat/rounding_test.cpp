// The rounding of hits and beam strengths: the same whole number as the library's nearbyint in
// the default mode, ties to even, for the reals of both precisions the figures are computed in.
#include "viewer/core/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Ties of both parities and signs, the neighbours of a tie, values near the largest that still
// carry a fraction, whole values beyond it, and what is not a number at all.
template <typename Real>
std::vector<Real> Cases() {
  using limits = std::numeric_limits<Real>;
  std::vector<Real> cases = {0,    0.5,  1.5,  2.5,  -0.5,  -1.5,  -2.5,   48.5,    49.5,
                             -0.3, 0.49, -7.2, 1e30, -1e30, 1e-30, -1e-30, 32767.5, -32768.5};
  const Real unitStep = std::ldexp(Real(1), limits::digits - 1);
  for (const Real tie : {Real(0.5), Real(2.5), Real(-3.5), unitStep / 2 + Real(0.5)}) {
    cases.push_back(std::nextafter(tie, Real(-1e9)));
    cases.push_back(std::nextafter(tie, Real(1e9)));
  }
  for (const Real edge : {unitStep, unitStep / 2, unitStep * 2}) {
    for (const Real near : {std::nextafter(edge, Real(0)), edge, std::nextafter(edge, 2 * edge)}) {
      cases.push_back(near);
      cases.push_back(-near);
    }
  }
  cases.push_back(limits::infinity());
  cases.push_back(-limits::infinity());
  cases.push_back(limits::denorm_min());
  cases.push_back(-limits::max());
  return cases;
}

template <typename Real>
void ExpectSameAsLibrary() {
  for (const Real value : Cases<Real>()) {
    const Real expected = std::nearbyint(value);
    const Real got = zem::NearestEven(value);
    EXPECT_EQ(got, expected) << static_cast<long double>(value);
    EXPECT_EQ(std::signbit(got), std::signbit(expected)) << static_cast<long double>(value);
  }
  EXPECT_TRUE(std::isnan(zem::NearestEven(std::numeric_limits<Real>::quiet_NaN())));
}

TEST(Rounding, ExtendedRealsRoundAsTheLibraryDoes) {
  ExpectSameAsLibrary<long double>();
}

TEST(Rounding, DoublesRoundAsTheLibraryDoes) {
  ExpectSameAsLibrary<double>();
}

}  // namespace
