// Where the 320x200 picture goes in a window: a 4:3 rectangle, centred, since the VGA's
// 320x200 pixels filled a 4:3 monitor. With integer scaling (the default) the rectangle is a
// whole multiple of 320x240, so every pixel column is equally wide.
#pragma once

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

constexpr int PICTURE_BASE_WIDTH = 320;
constexpr int PICTURE_BASE_HEIGHT = 240;

// The largest 4:3 rectangle in a window of `width` x `height` pixels; with `integer_scaling`,
// the largest multiple of 320x240, or the largest 4:3 one if not even 320x240 fits.
PictureRect picture_rect(int width, int height, bool integer_scaling);
