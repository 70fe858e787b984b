/*
 * Notes the first graphics frame shown in each scene's palette and words the result for the run's
 * summary.
 */
#include "host/fenwaldo/scene_watch.h"

#include "demo/image_areas.h"
#include "demo/screen.h"

namespace {

// Keeps the first frame, so a palette that returns later does not move it.
void mark(std::optional<uint64_t>& change, uint64_t frame) {
    if (!change) change = frame;
}

std::string frame_of(const char* what, const std::optional<uint64_t>& change) {
    return std::string(what) +
           (change ? " from frame " + std::to_string(*change) : " never reached");
}

}  // namespace

void SceneWatch::see(const Frame& frame) {
    // Frames in other modes are skipped even if their palette matches.
    if (frame.video_mode != MODE_GRAPHICS) return;
    if (frame.palette == TrailPalette) mark(changes_.glow, frame.number);
    if (frame.palette == FloorPalette) mark(changes_.floor, frame.number);
    if (frame.palette == PicturePalette) mark(changes_.picture, frame.number);
}

std::string SceneWatch::describe() const {
    return frame_of("scene one", changes_.glow) + ", " + frame_of("scene two", changes_.floor) +
           ", " + frame_of("scene three", changes_.picture);
}
