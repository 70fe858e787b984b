/*
 * Paints the dusk scene procedurally as a region and a shade per pixel, and only at the end turns
 * those into palette indices. The tree line is worked out first, because both halves of the
 * picture need it: above_water layers the scene from far to near, and water calls it again at a
 * mirrored, rippled position. Reeds then overwrite whatever stands behind them. Last come the
 * dithering to bytes and the colour ramps, which share the Region ranges, so an index and its
 * colour stay in step.
 */
#include "tools/picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/noise.h"

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int WATERLINE = 118;
constexpr double SUN_X = 214;
constexpr double SUN_Y = 90;
constexpr double SUN_RADIUS = 15;

// Each part of the scene owns a run of palette entries, dark to light.
struct Region {
    // Both ends are inclusive; a shade of 0 maps to first and a shade of 1 to last.
    int first;
    int last;
};
constexpr Region SKY{0, 63};
constexpr Region SUN{64, 79};
constexpr Region CLOUD{80, 103};
constexpr Region HILLS{104, 127};
constexpr Region TREES{128, 151};
constexpr Region WATER{152, 215};
constexpr Region REEDS{216, 247};
constexpr Region STARS{248, 254};

struct Pixel {
    Region region;
    // Summed terms may run past 0..1. to_index clamps them, but reflected_brightness reads the raw
    // value.
    double shade;  // 0..1 within the region
};

// Each of 0..15 occurs once, so a fraction of n/16 switches on n cells of every 4 x 4 block.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

double threshold(int x, int y) {
    // The half step keeps the result strictly between 0 and 1, from 1/32 to 31/32.
    return (BAYER[y & 3][x & 3] + 0.5) / 16.0;
}

uint8_t to_index(const Pixel& pixel, int x, int y) {
    int steps = pixel.region.last - pixel.region.first;
    // Ordered dither between neighbouring entries: a SKY shade of 0.5 gives 31.5 steps, so half
    // the cells round down to 31 and half reach 32. Whole steps are left alone, as the threshold
    // stays below 1.
    int shade = int(std::floor(clamp01(pixel.shade) * steps + threshold(x, y)));
    return uint8_t(pixel.region.first + std::min(shade, steps));
}

double sun_glow(double x, double y) {
    double dx = x - SUN_X;
    // Stretching the vertical distance makes the glow wider than tall: it halves about 47 pixels
    // to the side but 29 rows up or down.
    double dy = (y - SUN_Y) * 1.6;
    return 1.0 / (1.0 + (dx * dx + dy * dy) / 2200.0);
}

double hill_top(double x) {
    return 76 + 30 * fractal_noise(x / 90.0, 0.5, 5, 11);
}

// Conifers along the far shore: the highest crown over each column wins.
std::vector<double> tree_line() {
    // One row number per column. Rows count downwards, so a smaller value is a taller tree.
    std::vector<double> top(WIDTH);
    for (int x = 0; x < WIDTH; ++x)
        top[size_t(x)] = WATERLINE - 3 - 5 * fractal_noise(x / 9.0, 3.5, 3, 21);
    for (int tree = 0; tree < 46; ++tree) {
        double centre = lattice_value(tree, 0, 22) * (WIDTH + 20) - 10;
        double height = 8 + 16 * lattice_value(tree, 1, 22);
        double half_width = 2.5 + height * 0.22;
        for (int x = int(centre - half_width); x <= int(centre + half_width) + 1; ++x) {
            if (x < 0 || x >= WIDTH) continue;
            // 1 at the trunk and 0 at half_width, which gives a triangular crown. A tree of height
            // 20 is 6.9 wide on each side and peaks at row 95.
            double edge = 1 - std::fabs(x - centre) / half_width;
            if (edge <= 0) continue;
            double crown = WATERLINE - 3 - height * edge;
            top[size_t(x)] = std::min(top[size_t(x)], crown);
        }
    }
    return top;
}

// Everything above the waterline, far to near: sky, stars, sun, clouds, hills, trees.
Pixel above_water(int x, int y, const std::vector<double>& trees) {
    double glow = sun_glow(x, y);
    double height = double(y) / WATERLINE;
    Pixel pixel{SKY, 0.08 + 0.62 * height * height + 0.22 * height + 0.4 * glow};

    // About 5 in 1,000 of the pixels that qualify; the shade limit keeps stars out of the bright
    // sky round the sun.
    if (y < 75 && pixel.shade < 0.4 && hash32(uint32_t(x), uint32_t(y), 5) % 1000 < 5) {
        pixel = {STARS, lattice_value(x, y, 6)};
    }
    double dx = x - SUN_X;
    double dy = y - SUN_Y;
    double distance = std::sqrt(dx * dx + dy * dy);
    // Shade 0 is the centre here, and the SUN ramp accordingly starts at its palest colour and
    // ends in orange.
    if (distance < SUN_RADIUS) pixel = {SUN, distance / SUN_RADIUS};

    // Long streaks of cloud, lit from below and from the sun's side.
    double band = clamp01(1 - std::fabs(y - 52.0) / 34.0);
    double density = clamp01((fractal_noise(x / 95.0, y / 9.0, 5, 31) - 0.5) * 5) * band;
    // Dithers the cloud's edge into the sky behind it. The offset takes a different matrix cell
    // from the one to_index uses for the same pixel, so the two patterns do not coincide.
    if (density > threshold(x + 1, y + 2)) {
        double lit = 0.15 + 0.45 * (y - 18.0) / 70.0 + 0.6 * glow;
        lit += 0.25 * (fractal_noise(x / 14.0, y / 4.0, 3, 32) - 0.5);
        pixel = {CLOUD, lit};
    }

    double hills = hill_top(x);
    if (y >= hills) {
        // Here hills <= y < WATERLINE, so the divisor is positive and fog grows from 0 at the
        // ridge towards 1 at the shore.
        double fog = (y - hills) / (WATERLINE - hills);
        double texture = fractal_noise(x / 10.0, y / 5.0, 3, 12) - 0.5;
        double rim = y - hills < 2 ? 0.35 * glow : 0;
        pixel = {HILLS, 0.15 + 0.65 * fog + 0.3 * texture + rim};
    }

    // x must lie in 0..WIDTH - 1; water clamps its source column for this reason.
    double crown = trees[size_t(x)];
    if (y >= crown) {
        double texture = fractal_noise(x / 3.0, y / 3.0, 2, 23);
        double rim = y - crown < 1.5 ? 0.6 * glow : 0;
        pixel = {TREES, 0.1 + 0.35 * texture + rim};
    }
    return pixel;
}

// How bright a part of the scene looks when the water reflects it.
double reflected_brightness(const Pixel& pixel) {
    if (pixel.region.first == SKY.first) return pixel.shade;
    // A sun pixel's shade is its distance from the centre, not its brightness, so it is ignored.
    if (pixel.region.first == SUN.first) return 1.0;
    if (pixel.region.first == CLOUD.first) return 0.2 + 0.7 * pixel.shade;
    if (pixel.region.first == HILLS.first) return 0.12 + 0.25 * pixel.shade;
    if (pixel.region.first == STARS.first) return 0.3;
    return 0.04 + 0.1 * pixel.shade;
}

Pixel water(int x, int y, const std::vector<double>& trees) {
    double depth = double(y - WATERLINE) / (HEIGHT - WATERLINE);
    double wobble = fractal_noise(x / 40.0, y / 3.0, 2, 41);
    // The sideways shift swings by 1 pixel at the shore and by almost 7 at the bottom edge.
    double ripple = (1.0 + 6.0 * depth) * sine_turns(y * 0.21 + x * 0.004 + wobble);
    int source_x = std::clamp(int(std::lround(x + ripple)), 0, WIDTH - 1);
    // Mirrors about the waterline, slightly compressed: row 118 shows row 117, and row 199 shows
    // row 44.
    int source_y = std::clamp(int(WATERLINE - 1 - (y - WATERLINE) * 0.9), 0, WATERLINE - 1);
    double brightness = reflected_brightness(above_water(source_x, source_y, trees));
    double shade = brightness * (0.92 - 0.3 * depth);
    // Glitter on the path of the sun, widening towards the viewer.
    if (std::fabs(x - SUN_X) < 6 + 34 * depth && hash32(uint32_t(x), uint32_t(y), 42) % 7 == 0) {
        shade += 0.35 * (1 - std::fabs(x - SUN_X) / (6 + 34 * depth));
    }
    shade += 0.06 * sine_turns(y * 0.9 + x * 0.02);
    return {WATER, shade};
}

// Reeds and cattails standing in the shallows, drawn over everything, back to front.
void draw_reeds(std::vector<Pixel>& pixels) {
    auto plot = [&](int x, int y, double shade) {
        // Reeds may start beyond the sides or lean out of the picture, so stray pixels are dropped
        // here.
        if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT)
            pixels[size_t(y * WIDTH + x)] = {REEDS, shade};
    };
    constexpr int REED_COUNT = 150;
    for (int reed = 0; reed < REED_COUNT; ++reed) {
        double base = lattice_value(reed, 0, 51) * (WIDTH + 16) - 8;
        double nearness = double(reed) / REED_COUNT;  // later reeds stand nearer
        double height = 10 + (20 + 60 * nearness) * lattice_value(reed, 1, 51);
        double lean = (lattice_value(reed, 2, 51) - 0.5) * 0.5;
        // Far reeds may have their feet up to 8 rows higher; the nearest stand almost on the
        // bottom row.
        int foot = HEIGHT - 1 - int(8 * (1 - nearness) * lattice_value(reed, 3, 51));
        int thickness = nearness > 0.6 ? 2 : 1;
        for (int t = 0; t <= int(height); ++t) {
            double rise = t / height;
            // The offset grows with the square of t, so a stem leaves the ground upright and bends
            // towards its tip. With height 80 and lean 0.2 it is 4 pixels over at half height and
            // 16 at the top.
            int x = int(std::lround(base + lean * t * rise));
            double shade = 0.05 + 0.25 * rise + 0.3 * nearness * sun_glow(x, foot - t + 60);
            for (int w = 0; w < thickness; ++w)
                plot(x + w, foot - t, w == thickness - 1 ? shade + 0.25 : shade);
        }
        if (lattice_value(reed, 4, 51) < 0.3) {  // a cattail head
            int x = int(std::lround(base + lean * height));
            int top = foot - int(height);
            // Starts two rows below the tip, so a bit of stem shows above the head.
            for (int t = 2; t < 9; ++t) {
                for (int w = -1; w <= thickness; ++w)
                    plot(x + w, top + t, w == thickness ? 0.45 : 0.12);
            }
        }
    }
}

}  // namespace

PictureAssets make_picture() {
    std::vector<double> trees = tree_line();
    std::vector<Pixel> pixels(size_t(WIDTH * HEIGHT));
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            pixels[size_t(y * WIDTH + x)] =
                y < WATERLINE ? above_water(x, y, trees) : water(x, y, trees);
        }
    }
    // Must follow the loop above, which would otherwise paint over the reeds, and precede the
    // conversion to indices.
    draw_reeds(pixels);

    PictureAssets assets{Bytes(size_t(WIDTH * HEIGHT)), Bytes(768)};
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            assets.image[size_t(y * WIDTH + x)] = to_index(pixels[size_t(y * WIDTH + x)], x, y);
        }
    }
    Bytes& palette = assets.palette;
    // Colour components run 0..63, the range of a VGA palette register.
    set_palette_ramp(palette, SKY.first, SKY.last,
                     {{3, 2, 12},
                      {10, 5, 24},
                      {24, 9, 32},
                      {44, 16, 30},
                      {58, 30, 22},
                      {63, 46, 26},
                      {63, 58, 40}});
    set_palette_ramp(palette, SUN.first, SUN.last, {{63, 63, 54}, {63, 56, 32}, {63, 42, 16}});
    set_palette_ramp(palette, CLOUD.first, CLOUD.last,
                     {{14, 7, 22}, {30, 12, 30}, {50, 24, 32}, {63, 42, 34}, {63, 56, 44}});
    set_palette_ramp(palette, HILLS.first, HILLS.last, {{10, 5, 20}, {22, 10, 30}, {40, 20, 36}});
    set_palette_ramp(palette, TREES.first, TREES.last, {{1, 1, 5}, {8, 4, 12}, {40, 22, 20}});
    set_palette_ramp(palette, WATER.first, WATER.last,
                     {{1, 1, 6},
                      {6, 4, 16},
                      {18, 8, 26},
                      {36, 14, 26},
                      {52, 28, 20},
                      {62, 44, 26},
                      {63, 60, 46}});
    set_palette_ramp(palette, REEDS.first, REEDS.last,
                     {{1, 1, 2}, {6, 4, 4}, {16, 10, 6}, {34, 22, 10}, {54, 38, 18}});
    set_palette_ramp(palette, STARS.first, STARS.last, {{34, 34, 44}, {63, 63, 63}});
    return assets;
}
