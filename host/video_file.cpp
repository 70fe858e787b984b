/*
 * Passes a run's pictures and sound to the writer made by the video part and adds up the time
 * those calls take. The writer fills the temporary file of output_, which finish() commits only
 * once the writer has finished, so an exception from it skips the commit.
 */
#include "host/video_file.h"

#include <chrono>

#include "host/optional_part.h"
#include "host/video_part.h"

namespace {

// Adds the wall-clock time of one call to `seconds`.
class Timed {
  public:
    explicit Timed(double& seconds) : seconds_(seconds) {}
    // Runs on an exception too, so a call that fails still counts.
    ~Timed() {
        seconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    double& seconds_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

VideoFile::VideoFile(const std::filesystem::path& path, const VideoSettings& settings,
                     const SoundFormat& audio)
    : output_(path) {
    const Timed timed(encoder_seconds_);
    writer_.reset(optional_part<VideoPart>().open(output_.temporary(), settings, audio));
}

void VideoFile::add_frame(const Frame& frame) {
    const Timed timed(encoder_seconds_);
    writer_->add_frame(frame);
}

void VideoFile::add_audio(const std::vector<StereoFrame>& frames) {
    if (frames.empty()) return;
    const Timed timed(encoder_seconds_);
    writer_->add_audio(frames);
}

void VideoFile::finish() {
    {
        // The inner block stops the clock before the commit.
        const Timed timed(encoder_seconds_);
        writer_->finish();
    }
    output_.commit();
}
