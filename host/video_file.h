// Writes a run as a video file: one picture per retrace at the VGA's exact frame rate,
// 25,175,000 / 359,200 Hz (800 dots by 449 lines), each picture shown for its frame, and the
// sound the card made, from power-on, so both streams last as long as the run. It is told the
// form of the card's stream (platform/sound_block.h) and chooses the file's sound from it.
//
//     VideoFile video(path, settings, audio_format);
//     ... video.add_frame(frame) at every retrace, video.add_audio(frames) as it comes ...
//     video.finish();   // until then the file is a temporary beside `path`; without it, gone
//
// Lossless (the default): FFV1 pictures in RGB, each coded alone, on the host's cores side by
// side, and FLAC sound in Matroska. The sound keeps its own rate when that is a whole number of
// hertz (the UltraSound's 41,160), so it decodes to the very samples of the run; other rates (the
// Sound Blaster's DAC at 1,193,182 / 120 Hz) are resampled to 44,100 Hz by libswresample, at the
// exact ratio. H.264 (for sharing): x264 at a constant rate factor in MP4, with AAC sound at 48,000
// Hz. The same run makes the same bytes.
//
// The encoders are FFmpeg's, in the optional part fenwaldo-video.so (optional_part.h), loaded
// by the first VideoFile: a run without a video never loads FFmpeg.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "host/audio_source.h"
#include "host/video_picture.h"
#include "platform/frame.h"
#include "platform/sound_block.h"
#include "tools/cli/output_file.h"

struct VideoSettings {
    enum class Codec { Lossless, H264 };
    Codec codec = Codec::Lossless;
    VideoShape shape;
    int crf = 18;  // H.264 only: 0 (lossless) to 51
};

// What the part makes: the encoders writing to one file.
class VideoWriter {
  public:
    virtual ~VideoWriter() = default;
    virtual void add_frame(const Frame& frame) = 0;
    virtual void add_audio(const std::vector<StereoFrame>& frames) = 0;
    // Flushes the encoders and closes the file.
    virtual void finish() = 0;
};

class VideoFile {
  public:
    // Throws std::runtime_error when the file cannot be made, the part cannot be loaded or the
    // codecs are missing.
    VideoFile(const std::filesystem::path& path, const VideoSettings& settings,
              const SoundFormat& audio);

    void add_frame(const Frame& frame);
    void add_audio(const std::vector<StereoFrame>& frames);
    void finish();

    // Wall-clock seconds spent in the encoders so far (converting pictures included).
    double encoder_seconds() const { return encoder_seconds_; }

  private:
    OutputFile output_;
    std::unique_ptr<VideoWriter> writer_;
    double encoder_seconds_ = 0;
};
