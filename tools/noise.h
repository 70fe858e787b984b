// Deterministic noise and waves for the asset tools.
//
// Only +, -, *, / and floor are used, never the library's transcendental functions, so the
// tools make the same bytes on every host.
#pragma once

#include <cstdint>

uint32_t hash32(uint32_t x, uint32_t y, uint32_t seed);
// A uniform value in [0, 1) for a lattice point.
double lattice_value(int x, int y, uint32_t seed);

// Smoothly interpolated value noise in [0, 1). A non-zero period makes it tile with that many
// lattice cells, so a texture built from it has no seam.
double value_noise(double x, double y, uint32_t seed, int period_x = 0, int period_y = 0);
// Octaves of value noise, each twice the frequency and half the weight; result in [0, 1).
double fractal_noise(double x, double y, int octaves, uint32_t seed, int period_x = 0,
                     int period_y = 0);

// sin(2 pi turns), accurate to about 1e-9.
double sine_turns(double turns);
double clamp01(double value);
// e to the power x, accurate to about 1e-12 for |x| < 50.
double exponential(double x);
