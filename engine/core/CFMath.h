// The small 2-D value types the engine moves things with: a float vector, a float RGBA colour that
// packs to the host's ARGB vertex colour, a rectangle that grows around points, the fast inverse square
// root, and the Bezier evaluator the bonus boards move their pieces along. The particle systems use all
// of them for every particle of every step, so they stay plain and inline where it matters.
#pragma once

#include "platform/host/Hge.h"

// The fast inverse square root: one Newton step from the bit-pattern guess. About 0.2 % low at worst;
// good enough for particle directions, not for exact lengths.
float InvSqrt(float x);

class CFVector {
public:
    CFVector() = default;
    CFVector(float vx, float vy) : x(vx), y(vy) {}

    CFVector operator-(const CFVector& v) const { return CFVector(x - v.x, y - v.y); }
    CFVector operator+(const CFVector& v) const { return CFVector(x + v.x, y + v.y); }
    CFVector operator*(float s) const { return CFVector(x * s, y * s); }
    CFVector& operator+=(const CFVector& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    CFVector& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }

    float Dot(const CFVector& v) const { return x * v.x + y * v.y; }
    // Scales to about unit length with InvSqrt; a zero vector stays zero. Returns this vector.
    CFVector& Normalize();
    // Without other: the direction of this vector, atan2(y, x), in radians (-pi..pi). With other: the
    // angle between the two vectors, 0..pi radians (pi/2 when either is zero).
    float Angle(const CFVector* other = nullptr) const;
    // Rotates by a radians (positive turns x towards y). Returns this vector.
    CFVector& Rotate(float a);

    float x = 0.0f;
    float y = 0.0f;
};

class CFColor {
public:
    CFColor() = default;
    CFColor(float cr, float cg, float cb, float ca) : r(cr), g(cg), b(cb), a(ca) {}

    CFColor operator*(float s) const { return CFColor(r * s, g * s, b * s, a * s); }
    CFColor& operator+=(const CFColor& c) {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }

    // The host's ARGB vertex colour: each component times 255, rounded to the nearest whole number
    // (halves away from zero). Components are expected in 0..1; they are combined by addition, not
    // clamped, so a value outside that range spills into its neighbour.
    u32 GetHWColor() const;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
static_assert(sizeof(CFColor) == 16, "a colour is four floats; the particle file stores it that way");

class CFRect {
public:
    // A clean rectangle: it holds no point yet.
    CFRect() = default;

    void Clear() { clean = true; }
    // Grows the rectangle to hold (x, y); the first point after Clear makes it that point.
    void Encapsulate(float x, float y);
    // True when x1 <= x < x2 and y1 <= y < y2 (the right and bottom edges are outside).
    bool TestPoint(float x, float y) const;
    // True when the two rectangles overlap; touching edges do not count.
    bool Intersect(const CFRect* r) const;

    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    bool clean = true;
};

// Room for the control points of one Bezier curve.
constexpr int BEZIER_MAX_POINTS = 10;

struct CFBezierPoint {
    double x = 0.0;
    double y = 0.0;
};

// A Bezier curve of count control points (1..BEZIER_MAX_POINTS).
struct CFBezierCurve {
    i32 count = 0;
    CFBezierPoint points[BEZIER_MAX_POINTS];
};

// The point of the curve at parameter t (0 = first control point, 1 = last), by de Casteljau's
// construction. A curve whose count is outside 1..BEZIER_MAX_POINTS is refused: out becomes (0, 0) and
// the answer is false.
bool EvalBezier(const CFBezierCurve* curve, double t, CFBezierPoint* out);
