// Box-blur and value-noise helpers of the art builder.
#include "tools/artbuild/ArtImageOps.h"

#include <algorithm>
#include <cmath>

namespace {

// Three box passes per axis, which BlurMask uses to approach a Gaussian.
constexpr int BLUR_PASSES = 3;

// One box pass of half-width r along rows (step 1) or columns (step = w), with clamped (zero) edges.
void BoxPass(const std::vector<float>& in, std::vector<float>* out, int length, int lines, int alongStep, int lineStep,
             int r) {
    // The divisor is always the full window 2r + 1, even where the window hangs off the edge. The
    // outside then counts as zero: with r = 1, the first output is (in0 + in1) / 3.
    float scale = 1.0f / static_cast<float>(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        int base = line * lineStep;
        float sum = 0.0f;
        // Preloads the window [0, r] for the first output; the loop then writes and slides it by
        // adding i + r + 1 and dropping i - r.
        for (int i = 0; i <= r && i < length; ++i) {
            sum += in[static_cast<std::size_t>(base) + static_cast<std::size_t>(i) * alongStep];
        }
        for (int i = 0; i < length; ++i) {
            (*out)[static_cast<std::size_t>(base) + static_cast<std::size_t>(i) * alongStep] = sum * scale;
            int add = i + r + 1;
            int drop = i - r;
            if (add < length) {
                sum += in[static_cast<std::size_t>(base) + static_cast<std::size_t>(add) * alongStep];
            }
            if (drop >= 0) {
                sum -= in[static_cast<std::size_t>(base) + static_cast<std::size_t>(drop) * alongStep];
            }
        }
    }
}

// Mixes the lattice coordinates and the seed into 32 bits with multiplies, a rotate and
// xor-shifts. The same (x, y, seed) always gives the same value.
std::uint32_t HashLattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double LatticeValue(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // Keeps the top 24 bits and scales them by 2^-24, so the value lies in [0, 1).
    return static_cast<double>(HashLattice(x, y, seed) >> 8) * (1.0 / 16777216.0);
}

// 6t^5 - 15t^4 + 10t^3: 0 at t = 0, 1 at t = 1 and 0.5 at 0.5. Its slope and curvature vanish at
// both ends, so cell borders leave no crease.
double Fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double ValueNoise(double x, double y, std::uint32_t seed) {
    // floor rather than a cast, so negative coordinates take the lower cell: x = -0.3 gives cell
    // -1 with fraction 0.7.
    double fx = std::floor(x);
    double fy = std::floor(y);
    auto ix = static_cast<std::int32_t>(fx);
    auto iy = static_cast<std::int32_t>(fy);
    double u = Fade(x - fx);
    double v = Fade(y - fy);
    double a = LatticeValue(ix, iy, seed);
    double b = LatticeValue(ix + 1, iy, seed);
    double c = LatticeValue(ix, iy + 1, seed);
    double d = LatticeValue(ix + 1, iy + 1, seed);
    double top = a + (b - a) * u;
    double bottom = c + (d - c) * u;
    return top + (bottom - top) * v;
}

} // namespace

void BlurMask(std::vector<float>* mask, int w, int h, double radius) {
    if (radius < 0.5 || w <= 0 || h <= 0) {
        return;
    }
    // Three boxes of half-width r give a Gaussian of sigma ~ sqrt(r * (r + 1)); a sigma of radius / 2
    // makes the blur fade out at about the radius.
    double sigma = radius / 2.0;
    // Solves sigma^2 = r(r + 1) for r. For example, radius 6 gives sigma 3, then (sqrt(37) - 1) /
    // 2 ≈ 2.54, which rounds to r = 3. The max keeps at least a 1-pixel box.
    int r = std::max(1, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    std::vector<float> temp(mask->size());
    for (int pass = 0; pass < BLUR_PASSES; ++pass) {
        BoxPass(*mask, &temp, w, h, 1, w, r);
        // temp and mask alternate as source and target, because BoxPass must not read the buffer
        // it writes.
        BoxPass(temp, mask, h, w, w, 1, r);
    }
}

double FractalNoise(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    // Fewer than one octave is treated as one. Each octave offsets the seed by 1013 so that the
    // layers differ.
    for (int o = 0; o < std::max(octaves, 1); ++o) {
        sum += ValueNoise(x, y, seed + static_cast<std::uint32_t>(o) * 1013u) * weight;
        total += weight;
        weight *= 0.5;
        // Rotate and shift each octave a little so the lattices never line up.
        double nx = x * 1.6 + y * 1.2 + 17.3;
        double ny = -x * 1.2 + y * 1.6 + 5.1;
        x = nx;
        y = ny;
    }
    // Dividing by the summed weights keeps the result a weighted mean in [0, 1); three octaves,
    // for example, divide by 1.75.
    return sum / total;
}
