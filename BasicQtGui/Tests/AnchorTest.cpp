/*
 * Tests Anchor, a one-dimensional layout value that follows a target anchor plus an offset.
 * Offsets of magnitude up to 1 are fractions of the span given to update, and larger ones are
 * pixels. bindOutput writes the result into a coordinate, and bindSize places the anchor a bound
 * size away from its target.
 */
#include <gtest/gtest.h>

#include "Anchor.h"

TEST(Anchor, StartsWithoutTargetAtScaleOneWritingItsOwnValue)
{
    Anchor anchor;
    EXPECT_EQ(anchor.target, nullptr);
    EXPECT_FALSE(anchor.absolute);
    EXPECT_EQ(anchor.scale, 1.0f);
    EXPECT_EQ(anchor.output, &anchor.value);
    anchor.value = 7;
    EXPECT_EQ(anchor.currentValue(), 7);
}

TEST(Anchor, BindOutputTakesTheCoordinateAsDistance)
{
    Anchor anchor;
    float coordinate = 42;
    anchor.bindOutput(&coordinate);
    // Binding takes the coordinate's current value as the offset; update then writes the
    // target-less offset 5 back into it.
    EXPECT_EQ(anchor.offset, 42);
    EXPECT_EQ(anchor.currentValue(), 42);
    anchor.setOffset(5);
    anchor.update(0);
    EXPECT_EQ(coordinate, 5);
}

TEST(Anchor, SetOffsetKeepsThePreviousDistanceAsValue)
{
    Anchor frame;
    frame.setOffset(10);
    // Each setOffset moves the previous offset into value, so the anchor reports 0 and then 10.
    EXPECT_EQ(frame.currentValue(), 0);
    EXPECT_TRUE(frame.absolute);
    frame.setOffset(0.5f);
    EXPECT_EQ(frame.currentValue(), 10);
    EXPECT_FALSE(frame.absolute);
    // Magnitude 1 is still a fraction; only offsets beyond it are absolute.
    frame.setOffset(-1);
    EXPECT_FALSE(frame.absolute);
    frame.setOffset(-1.5f);
    EXPECT_TRUE(frame.absolute);
}

TEST(Anchor, FractionsScaleWithTheSpanAndZeroKeepsTheLastSpan)
{
    Anchor base;
    base.value = 20;
    Anchor anchor;
    anchor.target = &base;
    anchor.setOffset(0.25f);
    // 0.25 of span 200 is 50, added to the target's 20.
    anchor.update(200);
    EXPECT_EQ(anchor.currentValue(), 20 + 50);
    // A zero span keeps the last span, 200, as scale, so the value stays 70.
    anchor.update(0);
    EXPECT_EQ(anchor.scale, 200);
    EXPECT_EQ(anchor.currentValue(), 70);
    // An absolute 30 ignores the span: 20 + 30 = 50.
    anchor.setOffset(30);
    anchor.update(400);
    EXPECT_EQ(anchor.currentValue(), 50);
}

TEST(Anchor, BoundSizeFollowsTheItemAndTurnsAtABackwardTarget)
{
    float size = 120;
    Anchor near;
    near.value = 100;
    Anchor far;
    far.target = &near;
    far.bindSize(&size);
    EXPECT_TRUE(far.absolute);
    EXPECT_EQ(far.value, 120);
    // The bound size is read on each update: 100 + 120, then 100 + 30.
    far.update(0);
    EXPECT_EQ(far.currentValue(), 220);
    size = 30;
    far.update(0);
    EXPECT_EQ(far.currentValue(), 130);

    // A negative target offset, including -0.0, turns the anchor to sit the size before the
    // target: 100 - 30 = 70; +0.0 turns it back.
    near.offset = -5;
    far.update(0);
    EXPECT_EQ(far.currentValue(), 70);
    near.offset = -0.0f;
    far.update(0);
    EXPECT_EQ(far.currentValue(), 70);
    near.offset = 0.0f;
    far.update(0);
    EXPECT_EQ(far.currentValue(), 130);
}

TEST(Anchor, FractionalSizeIsScaledAtBindingAndUpdate)
{
    float size = 0.5f;
    Anchor anchor;
    anchor.scale = 80;
    // A size of at most 1 is a fraction of the scale: 0.5 of 80 is 40, and after update 0.5 of
    // span 100 is 50.
    anchor.bindSize(&size);
    EXPECT_FALSE(anchor.absolute);
    EXPECT_EQ(anchor.value, 40);
    anchor.update(100);
    EXPECT_EQ(anchor.currentValue(), 50);
}
