// Vector, colour and rectangle types, the fast inverse square root and the Bezier evaluator.
#include "engine/core/CFMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr u32 INV_SQRT_MAGIC = 0x5F3759DFu;
// Slightly under one half, not one half: particle motion was tuned with this factor.
constexpr float INV_SQRT_HALF = 0.4999f;
constexpr float COLOR_SCALE = 255.0f;

u32 PackComponent(float value) {
    // lround's long converts to u32 modulo 2^32, so out-of-range values wrap instead of being undefined.
    return static_cast<u32>(std::lround(value * COLOR_SCALE));
}

} // namespace

float InvSqrt(float x) {
    u32 bits;
    std::memcpy(&bits, &x, sizeof(bits));
    bits = INV_SQRT_MAGIC - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof(y));
    return (1.5f - INV_SQRT_HALF * x * y * y) * y;
}

CFVector& CFVector::Normalize() {
    *this *= InvSqrt(Dot(*this));
    return *this;
}

float CFVector::Angle(const CFVector* other) const {
    if (other == nullptr) {
        return std::atan2(y, x);
    }
    // Exact lengths in double and a clamped cosine: with the fast inverse square root two equal vectors
    // came out 0.08 rad apart, and some pairs gave a cosine above 1 (not a number).
    double lengths = std::sqrt(static_cast<double>(Dot(*this)) * static_cast<double>(other->Dot(*other)));
    double cosine = lengths > 0.0 ? static_cast<double>(Dot(*other)) / lengths : 0.0;
    return static_cast<float>(std::acos(std::clamp(cosine, -1.0, 1.0)));
}

CFVector& CFVector::Rotate(float a) {
    float c = std::cos(a);
    float s = std::sin(a);
    float rx = x * c - y * s;
    float ry = x * s + y * c;
    x = rx;
    y = ry;
    return *this;
}

u32 CFColor::GetHWColor() const {
    return (PackComponent(a) << 24) + (PackComponent(r) << 16) + (PackComponent(g) << 8) + PackComponent(b);
}

void CFRect::Encapsulate(float x, float y) {
    if (clean) {
        x1 = x2 = x;
        y1 = y2 = y;
        clean = false;
        return;
    }
    x1 = std::min(x1, x);
    x2 = std::max(x2, x);
    y1 = std::min(y1, y);
    y2 = std::max(y2, y);
}

bool CFRect::TestPoint(float x, float y) const {
    return x >= x1 && x < x2 && y >= y1 && y < y2;
}

bool CFRect::Intersect(const CFRect* r) const {
    return std::fabs(x1 + x2 - r->x1 - r->x2) < (x2 - x1) + (r->x2 - r->x1) &&
           std::fabs(y1 + y2 - r->y1 - r->y2) < (y2 - y1) + (r->y2 - r->y1);
}

bool EvalBezier(const CFBezierCurve* curve, double t, CFBezierPoint* out) {
    *out = CFBezierPoint();
    if (curve == nullptr || curve->count < 1 || curve->count > BEZIER_MAX_POINTS) {
        return false;
    }
    CFBezierPoint p[BEZIER_MAX_POINTS];
    std::copy(curve->points, curve->points + curve->count, p);
    for (int k = curve->count; k >= 2; --k) {
        for (int i = 0; i <= k - 2; ++i) {
            p[i].x = (1.0 - t) * p[i].x + t * p[i + 1].x;
            p[i].y = (1.0 - t) * p[i].y + t * p[i + 1].y;
        }
    }
    *out = p[0];
    return true;
}
