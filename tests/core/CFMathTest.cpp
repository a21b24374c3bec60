// Vector, colour and rectangle types, the fast inverse square root and the Bezier evaluator.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CFMath.h"

namespace {

constexpr float PI = 3.14159265f;

// InvSqrt is held to 0.2% of the exact 1/sqrt(x) across inputs from 0.01 to 123456. At 4 it
// returns about 0.4992 instead of 0.5, which is an error of about 0.16%.
TEST(InvSqrt, WithinTheGuessPrecision) {
    EXPECT_NEAR(InvSqrt(4.0f), 0.4992f, 0.0001f);
    for (float x : {0.01f, 0.5f, 1.0f, 2.0f, 25.0f, 1000.0f, 123456.0f}) {
        float exact = 1.0f / std::sqrt(x);
        EXPECT_NEAR(InvSqrt(x), exact, exact * 0.002f) << x;
    }
}

TEST(CFVector, NormalizeAndOperators) {
    CFVector v(3.0f, 4.0f);
    // The vector (3, 4) has length 5, so the exact result is (0.6, 0.8). The bounds of 0.599 and
    // 0.799 leave room for the error of the fast root.
    v.Normalize();
    EXPECT_NEAR(v.x, 0.599f, 0.001f);
    EXPECT_NEAR(v.y, 0.799f, 0.001f);

    CFVector zero;
    // A zero vector must stay (0, 0) and not become NaN from dividing by its zero length.
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);

    CFVector a(1.0f, 2.0f);
    CFVector b(3.0f, -1.0f);
    CFVector sum = a + b;
    CFVector diff = a - b;
    CFVector scaled = a * 2.5f;
    EXPECT_EQ(sum.x, 4.0f);
    EXPECT_EQ(sum.y, 1.0f);
    EXPECT_EQ(diff.x, -2.0f);
    EXPECT_EQ(diff.y, 3.0f);
    EXPECT_EQ(scaled.x, 2.5f);
    EXPECT_EQ(scaled.y, 5.0f);
    // The dot product is 1*3 + 2*(-1) = 1. Next, a += b gives (4, 1), and doubling that gives (8,
    // 2).
    EXPECT_EQ(a.Dot(b), 1.0f);
    a += b;
    a *= 2.0f;
    EXPECT_EQ(a.x, 8.0f);
    EXPECT_EQ(a.y, 2.0f);
}

TEST(CFVector, Angles) {
    struct Case {
        CFVector v;
        float expected;
    } directions[] = {
        {{0.0f, 1.0f}, PI / 2.0f}, {{1.0f, 0.0f}, 0.0f}, {{-1.0f, 0.0f}, PI}, {{0.0f, -2.0f}, -PI / 2.0f}};
    // Angle is measured counter-clockwise from the positive x axis. The downward vector gives
    // -PI/2 rather than 3PI/2, so results run from -PI to PI, and the vector's length does not
    // change them.
    for (const Case& c : directions) {
        EXPECT_NEAR(c.v.Angle(), c.expected, 1e-6f) << c.v.x << "," << c.v.y;
    }

    // Between two vectors: equal vectors give exactly 0 (not the fast root's error, not NaN), for the
    // lengths whose fast root overshoots too.
    for (float length : {1.0f, 5.0f, 7.3484692f, 54.0f, 1000.0f}) {
        // Scaling the direction (0.6, 0.8) gives a vector whose length is exactly the loop value.
        CFVector v(length * 0.6f, length * 0.8f);
        CFVector same = v;
        EXPECT_EQ(v.Angle(&same), 0.0f) << length;
    }
    CFVector right(2.0f, 0.0f);
    CFVector up(0.0f, 3.0f);
    CFVector left(-1.0f, 0.0f);
    // The three vectors have lengths 2, 3 and 1, so the angle between them depends on direction
    // only: a quarter turn gives PI/2 and opposite directions give PI.
    EXPECT_NEAR(right.Angle(&up), PI / 2.0f, 1e-6f);
    EXPECT_NEAR(right.Angle(&left), PI, 1e-6f);
    CFVector zero;
    // A zero vector has no direction. The test only requires that the result is not NaN, not any
    // particular angle.
    EXPECT_FALSE(std::isnan(zero.Angle(&right)));
}

TEST(CFVector, Rotate) {
    CFVector v(1.0f, 0.0f);
    // Rotate turns counter-clockwise by radians, so a quarter turn takes (1, 0) to (0, 1).
    v.Rotate(PI / 2.0f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    CFVector w(2.0f, 1.0f);
    w.Rotate(PI);
    // The looser 1e-5 bound covers the float PI not being exact, an error that grows with the
    // vector's length of about 2.
    EXPECT_NEAR(w.x, -2.0f, 1e-5f);
    EXPECT_NEAR(w.y, -1.0f, 1e-5f);
}

TEST(CFColor, HardwareColour) {
    struct Case {
        CFColor c;
        u32 expected;
    } cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF8000u}, // 127.5 rounds up to 128
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu},
        {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699u},
        {{0.001f, 0.0f, 0.998f, 0.5f}, 0x800000FEu}, // 0.255 and 254.49 round down
    };
    // A colour packs as alpha, red, green, blue from the high byte down, each channel being its
    // value times 255 rounded to nearest. For example, (0.2, 0.4, 0.6, 0.8) gives alpha 204 (CC),
    // red 51 (33), green 102 (66) and blue 153 (99).
    for (const Case& c : cases) {
        EXPECT_EQ(c.c.GetHWColor(), c.expected) << std::hex << c.expected;
    }
}

TEST(CFColor, Arithmetic) {
    CFColor c(0.5f, 0.25f, 1.0f, 0.0f);
    CFColor d = c * 2.0f;
    EXPECT_EQ(d.r, 1.0f);
    EXPECT_EQ(d.g, 0.5f);
    // Scaling does not clamp: blue 1.0 times 2 stays 2.0. In the addition below, the negative blue
    // subtracts.
    EXPECT_EQ(d.b, 2.0f);
    EXPECT_EQ(d.a, 0.0f);
    c += CFColor(0.25f, 0.25f, -0.5f, 1.0f);
    EXPECT_EQ(c.r, 0.75f);
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 0.5f);
    EXPECT_EQ(c.a, 1.0f);
}

// Builds a rectangle from two corner points through Encapsulate, which takes the minimum and
// maximum, so the corners may be given in any order.
CFRect MakeRect(float x1, float y1, float x2, float y2) {
    CFRect r;
    r.Encapsulate(x1, y1);
    r.Encapsulate(x2, y2);
    return r;
}

TEST(CFRect, EncapsulateStartsFromTheFirstPoint) {
    CFRect r;
    // A new rectangle is clean, meaning it holds no point yet.
    EXPECT_TRUE(r.clean);
    r.Encapsulate(5.0f, -3.0f);
    EXPECT_FALSE(r.clean);
    // The first point sets both corners to itself rather than widening whatever extent the
    // rectangle held before.
    EXPECT_EQ(r.x1, 5.0f);
    EXPECT_EQ(r.x2, 5.0f);
    EXPECT_EQ(r.y1, -3.0f);
    EXPECT_EQ(r.y2, -3.0f);
    r.Encapsulate(1.0f, 4.0f);
    r.Encapsulate(3.0f, 0.0f);
    // Later points only widen the rectangle to x 1..5 and y -3..4. The point (3, 0) already lies
    // inside, so it changes nothing.
    EXPECT_EQ(r.x1, 1.0f);
    EXPECT_EQ(r.x2, 5.0f);
    EXPECT_EQ(r.y1, -3.0f);
    EXPECT_EQ(r.y2, 4.0f);

    // After Clear the old extent is forgotten, even though a point lies inside it.
    r.Clear();
    r.Encapsulate(2.0f, 2.0f);
    EXPECT_EQ(r.x1, 2.0f);
    EXPECT_EQ(r.x2, 2.0f);
}

TEST(CFRect, TestPointExcludesRightAndBottomEdges) {
    CFRect r = MakeRect(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {{0, 0, true},   {9.99f, 9.99f, true}, {5, 5, true},      {10, 5, false},
                 {5, 10, false}, {-0.01f, 5, false},   {5, -0.01f, false}};
    // TestPoint treats the rectangle as half-open: x1 and y1 are inside while x2 and y2 are
    // outside. So (10, 5) is out and (9.99, 9.99) is in.
    for (const Case& c : cases) {
        EXPECT_EQ(r.TestPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(CFRect, Intersect) {
    CFRect a = MakeRect(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case {
        const char* name;
        CFRect b;
        bool expected;
    } cases[] = {
        {"overlapping", MakeRect(5, 5, 15, 15), true},
        {"inside", MakeRect(2, 2, 3, 3), true},
        {"containing", MakeRect(-5, -5, 20, 20), true},
        {"touching right edge", MakeRect(10, 0, 20, 10), false},
        {"touching bottom edge", MakeRect(0, 10, 10, 20), false},
        {"apart", MakeRect(30, 30, 40, 40), false},
        {"overlap in x only", MakeRect(5, 20, 15, 30), false},
    };
    // Each pair is tested in both orders, so Intersect must be symmetric. Sharing only an edge
    // counts as no overlap, which matches TestPoint's open right and bottom edges, and overlapping
    // in x alone is not enough.
    for (const Case& c : cases) {
        EXPECT_EQ(a.Intersect(&c.b), c.expected) << c.name;
        EXPECT_EQ(c.b.Intersect(&a), c.expected) << c.name << " (reversed)";
    }
}

// Copies the control points in the order given and sets count to the number of points supplied.
CFBezierCurve Curve(std::initializer_list<CFBezierPoint> points) {
    CFBezierCurve curve;
    curve.count = 0;
    for (const CFBezierPoint& p : points) {
        curve.points[curve.count++] = p;
    }
    return curve;
}

TEST(EvalBezier, PointsOnCurves) {
    struct Case {
        const char* name;
        CFBezierCurve curve;
        double t;
        double x, y;
    } cases[] = {
        {"quadratic middle", Curve({{0, 0}, {1, 2}, {2, 0}}), 0.5, 1.0, 1.0},
        {"quadratic start", Curve({{0, 0}, {1, 2}, {2, 0}}), 0.0, 0.0, 0.0},
        {"quadratic end", Curve({{0, 0}, {1, 2}, {2, 0}}), 1.0, 2.0, 0.0},
        {"one point", Curve({{7, -3}}), 0.3, 7.0, -3.0},
        {"line", Curve({{0, 0}, {10, 20}}), 0.25, 2.5, 5.0},
        {"cubic quarter", Curve({{0, 0}, {0, 4}, {4, 4}, {4, 0}}), 0.25, 0.625, 2.25},
    };
    // For the quadratic at t = 0.5 the weights are 0.25, 0.5 and 0.25, giving (0.5*1 + 0.25*2,
    // 0.5*2) = (1, 1). For the cubic at t = 0.25 they are 27/64, 27/64, 9/64 and 1/64, giving x =
    // (9 + 1)*4/64 = 0.625 and y = (27 + 9)*4/64 = 2.25.
    for (const Case& c : cases) {
        CFBezierPoint out;
        EXPECT_TRUE(EvalBezier(&c.curve, c.t, &out)) << c.name;
        EXPECT_NEAR(out.x, c.x, 1e-12) << c.name;
        EXPECT_NEAR(out.y, c.y, 1e-12) << c.name;
    }
}

TEST(EvalBezier, TenPointsAreTheLimit) {
    CFBezierCurve curve;
    for (int i = 0; i < BEZIER_MAX_POINTS; ++i) {
        curve.points[i] = {static_cast<double>(i), static_cast<double>(i * i)};
    }
    curve.count = BEZIER_MAX_POINTS;
    CFBezierPoint out;
    // At t = 1 the curve ends at its last control point, (i, i*i) for i = BEZIER_MAX_POINTS - 1.
    // The expected point (9, 81) therefore also fixes the limit at ten points.
    ASSERT_TRUE(EvalBezier(&curve, 1.0, &out));
    EXPECT_NEAR(out.x, 9.0, 1e-9);
    EXPECT_NEAR(out.y, 81.0, 1e-9);

    // Counts the record cannot hold, or none at all, are refused with (0, 0).
    for (int count : {0, -1, BEZIER_MAX_POINTS + 1, 1000}) {
        curve.count = count;
        // out is preset to (5, 5), so the check shows that a refused call writes (0, 0) rather
        // than leaving out untouched.
        out = {5.0, 5.0};
        EXPECT_FALSE(EvalBezier(&curve, 0.5, &out)) << count;
        EXPECT_EQ(out.x, 0.0) << count;
        EXPECT_EQ(out.y, 0.0) << count;
    }
}

} // namespace
