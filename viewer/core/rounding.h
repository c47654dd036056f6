// Reals to whole numbers as the figures need them: to the nearest, an exact half to the even
// neighbour, as the default rounding gives. Hits and beam strengths round several times a shot,
// so this is done in place rather than by the library's nearbyint, whose call saves and puts
// back the floating-point environment every time.
#pragma once

#include <cmath>
#include <limits>

namespace zem {
namespace rounding_detail {

// 2^(p - 1) for a real of p significand bits: from there on every value of the type is whole.
template <typename Real>
constexpr Real FirstUnitStep() {
  Real step = 1;
  for (int bit = 1; bit < std::numeric_limits<Real>::digits; ++bit) step *= 2;
  return step;
}

}  // namespace rounding_detail

// The same value as std::nearbyint in the default rounding mode. A magnitude below 2^(p - 1) plus
// 2^(p - 1) keeps no bits below the units, so the sum is rounded to a whole number by the
// default rounding (nearest, ties to even); taking 2^(p - 1) away again is exact. Larger values,
// infinities and NaN come back as they are.
template <typename Real>
Real NearestEven(Real value) {
  static_assert(std::numeric_limits<Real>::radix == 2);
  constexpr Real kWholeFrom = rounding_detail::FirstUnitStep<Real>();
  const Real magnitude = std::fabs(value);
  if (!(magnitude < kWholeFrom)) return value;
  const Real rounded = (magnitude + kWholeFrom) - kWholeFrom;
  return std::signbit(value) ? -rounded : rounded;
}

}  // namespace zem
