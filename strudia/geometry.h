// Numeric helpers for sizes and coordinates, shared by strudia, depdia and partdia.
// Numbers are doubles that may hold whole values; rounding is to the nearest integer with halves
// upward, negative values included (floor(v + 0.5)).
#pragma once

#include <utility>
#include <vector>

namespace geom {

// floor(v + 0.5): 7.5 -> 8, -3.5 -> -3.
double Round(double v);

inline double Min(double a, double b) { return a <= b ? a : b; }
inline double Max(double a, double b) { return a >= b ? a : b; }

// 0 for the empty list; otherwise the first of the largest elements.
double MaxList(const std::vector<double>& list);
// (0, 0) for the empty list; otherwise the first pair with the largest first component.
template <typename B>
std::pair<double, B> MaxPair(const std::vector<std::pair<double, B>>& pairs) {
  if (pairs.empty()) return {0, B{}};
  std::pair<double, B> best = pairs.front();
  for (const auto& p : pairs)
    if (p.first > best.first) best = p;
  return best;
}
// 0 for the empty list; otherwise the sum, added from the front.
double SumList(const std::vector<double>& list);
// 0 for the empty list; otherwise the mean, rounded when first_is_integer (the list's first
// element is an integer), left real otherwise.
double Average(const std::vector<double>& list, bool first_is_integer);

// A rectangle: left, top, right, bottom, y growing upward (y1 >= y2).
struct Rect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The centre, x from the left edge and y from the bottom edge, each rounded.
std::pair<double, double> RectCentre(const Rect& r);

}  // namespace geom
