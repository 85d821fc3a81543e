#include <cmath>

#include <gtest/gtest.h>

#include "box.h"

namespace {

TEST(box, grows_from_empty_and_keeps_the_corner_it_has_on_a_tie) {
  tq_box b;
  EXPECT_TRUE(b.empty());
  EXPECT_FALSE(b.contains(0.0, 0.0));
  const tq_box origin = b.or_origin();
  EXPECT_EQ(0, origin.x0);
  EXPECT_EQ(0, origin.y1);

  b.extend(0.0, 1.0);
  EXPECT_FALSE(b.empty());
  b.extend(-0.0, NAN);  // a tie keeps 0.0; what is not a number is left out
  EXPECT_FALSE(std::signbit(b.x0));
  EXPECT_FALSE(std::signbit(b.x1));
  EXPECT_EQ(1.0, b.y0);
  b.extend(3.0, 5.0);
  EXPECT_EQ(3.0, b.width());
  EXPECT_EQ(4.0, b.height());
  EXPECT_EQ(5.0, b.diagonal());
  EXPECT_TRUE(b.contains(3.0, 1.0));  // sides included
  EXPECT_FALSE(b.contains(3.0 + 1e-12, 1.0));

  tq_box inner;
  EXPECT_FALSE(b.contains(inner));
  inner.extend(1.0, 2.0);
  EXPECT_TRUE(b.contains(inner));
  inner.extend(b);
  EXPECT_EQ(5.0, inner.diagonal());
  inner.extend(tq_box());  // an empty box adds nothing
  EXPECT_EQ(5.0, inner.diagonal());
}

}  // namespace
