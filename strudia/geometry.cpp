/*
 * Reduces lists of numbers to a maximum, sum or mean, with 0 for an empty list, and finds the
 * rounded centre of a rectangle.
 */
#include "strudia/geometry.h"

#include <cmath>

namespace geom {

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
double Round(double v) { return std::floor(v + 0.5); }

double MaxList(const std::vector<double>& list) {
  if (list.empty()) return 0;
  // Starting from the first element lets a list of negative numbers return its largest, not 0.
  double best = list.front();
  for (double v : list)
    if (v > best) best = v;
  return best;
}

double SumList(const std::vector<double>& list) {
  if (list.empty()) return 0;
  double sum = list.front();
  for (std::size_t i = 1; i < list.size(); ++i) sum += list[i];
  return sum;
}

double Average(const std::vector<double>& list, bool first_is_integer) {
  if (list.empty()) return 0;
  double mean = SumList(list) / static_cast<double>(list.size());
  return first_is_integer ? Round(mean) : mean;
}

std::pair<double, double> RectCentre(const Rect& r) {
  return {Round(r.x1 + (r.x2 - r.x1) / 2), Round(r.y2 + (r.y1 - r.y2) / 2)};
}

}  // namespace geom
