// The video part's entry points (optional_part.h), in fenwaldo-video.so; VideoFile calls them.
#pragma once

#include "host/video_file.h"

struct VideoPart {
    static constexpr const char* NAME = "video";
    // The encoders writing to `path`; throws std::runtime_error.
    VideoWriter* (*open)(const std::filesystem::path& path, const VideoSettings& settings,
                         const SoundFormat& audio);
};
