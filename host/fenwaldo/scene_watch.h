// Tells from the frames alone where the presentation's scenes begin: each scene shows its own
// palette from its first frame on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.h"

struct SceneChanges {
    std::optional<uint64_t> glow;     // first graphics frame with the trail palette
    std::optional<uint64_t> floor;    // first frame with the floor palette
    std::optional<uint64_t> picture;  // first frame with the picture palette
};

class SceneWatch {
  public:
    void see(const Frame& frame);
    const SceneChanges& changes() const { return changes_; }
    // "scene one from frame 3, scene two from frame 1086, scene three from frame 2171"
    std::string describe() const;

  private:
    SceneChanges changes_;
};
