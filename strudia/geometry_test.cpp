/*
 * Exact-equality checks of the numeric helpers at their edges: empty lists, ties, and halves on
 * both sides of zero.
 */
#include "strudia/geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Geometry, ListsPairsAndMeans) {
  EXPECT_EQ(geom::MaxList({}), 0);
  EXPECT_EQ(geom::MaxList({3, 7, 7, 2}), 7);
  EXPECT_EQ(geom::MaxList({-5}), -5);
  EXPECT_EQ(geom::SumList({}), 0);
  EXPECT_EQ(geom::SumList({1, 2.5, -4}), -0.5);
  std::vector<std::pair<double, std::string>> pairs{{3, "a"}, {5, "b"}, {5, "c"}};
  // The tie at 5 keeps "b", since MaxPair replaces its best only for a strictly larger first
  // component.
  EXPECT_EQ(geom::MaxPair(pairs), (std::pair<double, std::string>{5, "b"}));
  EXPECT_EQ(geom::MaxPair(std::vector<std::pair<double, std::string>>{}).first, 0);
  EXPECT_EQ(geom::Average({10, 11}, true), 11);
  EXPECT_EQ(geom::Average({10.0, 11}, false), 10.5);
  EXPECT_EQ(geom::Average({}, true), 0);
  EXPECT_EQ(geom::Min(2, 2), 2);
  EXPECT_EQ(geom::Max(2, 2), 2);
}

TEST(Geometry, RoundsHalvesUpwardAlsoBelowZero) {
  EXPECT_EQ(geom::Round(7.5), 8);
  EXPECT_EQ(geom::Round(-3.5), -3);
  EXPECT_EQ(geom::Round(-3.51), -4);
  // The unrounded centre is 7.5 across and -7 + 3.5 = -3.5 up, so both coordinates are halves.
  EXPECT_EQ(geom::RectCentre({0, 0, 15, -7}), (std::pair<double, double>{8, -3}));
}

}  // namespace
