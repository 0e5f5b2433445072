// The tests for degenerate geometry shared by the builder and the writer.
#pragma once

#include <cmath>

// The exchange library's own names, out of the way of a tool author's.
namespace exchange {

/// The tolerance of degenerate geometry, in drawing units.
constexpr long double kDegenerateTolerance = 1e-10L;

/// Two points coincide when they differ by less than the tolerance in both x
/// and y. Differences are taken in extended precision, where the difference of
/// two doubles of like size is exact.
inline bool Coincide(double x1, double y1, double x2, double y2) {
  return std::fabs(static_cast<long double>(x2) - x1) < kDegenerateTolerance &&
         std::fabs(static_cast<long double>(y2) - y1) < kDegenerateTolerance;
}

/// A value counts as zero within the tolerance, bounds included.
inline bool IsZero(double value) { return std::fabs(static_cast<long double>(value)) <= kDegenerateTolerance; }

/// A length counts as not positive up to the tolerance, bound included.
inline bool NotPositive(double length) { return static_cast<long double>(length) <= kDegenerateTolerance; }

/// A direction vector whose both components count as zero gives no direction.
inline bool NoDirection(double x, double y) { return IsZero(x) && IsZero(y); }

/// An ellipse or its arc needs a positive radius and a flattening that is not zero.
inline bool IsEllipse(double r, double h) { return !NotPositive(r) && !IsZero(h); }

/// A ring needs a positive radius, a positive hole smaller than the radius
/// by more than the tolerance, and a flattening that is not zero.
inline bool IsRing(double r, double h, double ri) {
  return !NotPositive(r) && !NotPositive(ri) && static_cast<long double>(ri) < r - kDegenerateTolerance && !IsZero(h);
}

}  // namespace exchange
