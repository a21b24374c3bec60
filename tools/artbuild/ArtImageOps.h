// Pixel work the art builder does beside Cairo: soft shadows and glows come from blurring a coverage mask,
// and parchment grain, clouds and star dust come from a deterministic fractal noise, so every build of
// the data set gives the same pictures.
#pragma once

#include <cstdint>
#include <vector>

// Blurs a w x h coverage mask (row-major, values 0..1) in place with three box passes per axis, close to
// a Gaussian whose visible reach is about radius pixels. A radius below 0.5 leaves the mask unchanged.
void BlurMask(std::vector<float>* mask, int w, int h, double radius);

// Fractal value noise in [0, 1] at (x, y), in noise cells (one lattice step = 1.0): octaves layers, each
// of twice the frequency and half the weight of the last. The same seed always gives the same field.
double FractalNoise(double x, double y, int octaves, std::uint32_t seed);
