// Tells from the frames alone where the presentation's scenes begin: a scene shows its own
// palette from its first frame on, and the closing is the first text-mode frame after graphics.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.h"

struct SceneChanges {
    std::optional<uint64_t> glow;     // first graphics frame with the trail palette
    std::optional<uint64_t> floor;    // first frame with the floor palette
    std::optional<uint64_t> picture;  // first frame with the picture palette
    std::optional<uint64_t> closing;  // first text-mode frame after the scenes
};

class SceneWatch {
public:
    void see(const Frame& frame);
    const SceneChanges& changes() const { return changes_; }
    // "scene two from frame 1086, scene three from frame 2171, closing from frame 3259"
    std::string describe() const;

private:
    SceneChanges changes_;
    bool seen_graphics_ = false;
};
