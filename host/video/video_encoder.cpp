#include "host/optional_part.h"
#include "host/video_part.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// 800 dots by 449 lines at 25,175,000 dots a second, in lowest terms.
constexpr AVRational FRAME_DURATION = {1796, 125875};
constexpr int LOSSLESS_RESAMPLED_HZ = 44100;
constexpr int AAC_HZ = 48000;
constexpr int64_t AAC_BITS_PER_SECOND = 192000;

std::string av_error(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void check(int code, const std::string& what) {
    if (code < 0) throw std::runtime_error("video: " + what + ": " + av_error(code));
}

template <class T>
T* made(T* pointer, const std::string& what) {
    if (pointer == nullptr) throw std::runtime_error("video: cannot " + what);
    return pointer;
}

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ResamplerFree {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
struct FifoFree {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// The encoders and the muxer, writing to one file.
class VideoEncoder final : public VideoWriter {
  public:
    VideoEncoder(const std::filesystem::path& file, const VideoSettings& chosen, AudioRate rate)
        : path(file) {
        open(chosen, rate);
    }

    void add_frame(const Frame& frame) override { encode_video(frame); }

    void add_audio(const std::vector<StereoFrame>& frames) override {
        queue_audio(reinterpret_cast<const uint8_t*>(frames.data()), int(frames.size()));
        encode_audio(false);
    }

    void finish() override { close(); }

  private:
    std::filesystem::path path;
    VideoSettings settings;
    AVFormatContext* format = nullptr;
    CodecContext video;
    CodecContext audio;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    FramePtr picture;
    FramePtr sound;
    std::unique_ptr<AVPacket, PacketFree> packet;
    std::unique_ptr<SwrContext, ResamplerFree> resampler;  // null: the card's rate as it is
    std::unique_ptr<SwsContext, ScalerFree> scaler;        // null: RGB as it is
    std::unique_ptr<AVAudioFifo, FifoFree> fifo;
    int audio_frame_size = 0;
    int64_t audio_samples = 0;
    ArgbImage image;
    std::vector<uint32_t> enlarged;

  public:
    ~VideoEncoder() override {
        if (format != nullptr) {
            if (format->pb != nullptr) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

  private:
    void open(const VideoSettings& chosen, AudioRate rate) {
        av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not the user's business
        settings = chosen;
        const bool lossless = settings.codec == VideoSettings::Codec::Lossless;
        check(avformat_alloc_output_context2(&format, nullptr, lossless ? "matroska" : "mp4",
                                             path.c_str()),
              "cannot write " + path.string());
        open_video(lossless);
        open_audio(lossless, rate);
        packet.reset(made(av_packet_alloc(), "allocate a packet"));
        check(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE),
              "cannot write " + path.string());
        check(avformat_write_header(format, nullptr), "cannot write the header");
    }

    AVCodecContext* new_context(const AVCodec* codec) {
        AVCodecContext* context = made(avcodec_alloc_context3(codec), "allocate an encoder");
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        return context;
    }

    void open_video(bool lossless) {
        const AVCodec* codec = lossless ? avcodec_find_encoder(AV_CODEC_ID_FFV1)
                                        : avcodec_find_encoder_by_name("libx264");
        if (codec == nullptr)
            throw std::runtime_error(std::string("video: this FFmpeg has no ") +
                                     (lossless ? "FFV1" : "x264") + " encoder");
        video.reset(new_context(codec));
        const VideoShape& shape = settings.shape;
        video->width = shape.width();
        video->height = shape.height();
        video->time_base = FRAME_DURATION;
        video->framerate = av_inv_q(FRAME_DURATION);
        video->sample_aspect_ratio = {shape.aspect_numerator(), shape.aspect_denominator()};
        video->thread_count = 0;  // as many as the host has
        AVDictionary* options = nullptr;
        if (lossless) {
            video->pix_fmt = AV_PIX_FMT_BGR0;  // the 0xAARRGGBB words as they lie in memory
            video->gop_size = 1;
            av_dict_set(&options, "level", "3", 0);  // slices, so the encoder runs on threads
            av_dict_set(&options, "slicecrc", "1", 0);
        } else {
            video->pix_fmt = AV_PIX_FMT_YUV420P;
            av_dict_set(&options, "crf", std::to_string(settings.crf).c_str(), 0);
            av_dict_set(&options, "preset", "veryfast", 0);
            scaler.reset(made(sws_getContext(video->width, video->height, AV_PIX_FMT_BGR0,
                                             video->width, video->height, AV_PIX_FMT_YUV420P,
                                             SWS_POINT, nullptr, nullptr, nullptr),
                              "convert the pictures"));
        }
        const int opened = avcodec_open2(video.get(), codec, &options);
        av_dict_free(&options);
        check(opened, "cannot start the video encoder");
        video_stream = made(avformat_new_stream(format, nullptr), "add the video stream");
        video_stream->time_base = FRAME_DURATION;
        video_stream->avg_frame_rate = av_inv_q(FRAME_DURATION);
        video_stream->r_frame_rate = av_inv_q(FRAME_DURATION);
        video_stream->sample_aspect_ratio = video->sample_aspect_ratio;
        check(avcodec_parameters_from_context(video_stream->codecpar, video.get()),
              "cannot describe the video stream");
        picture.reset(made(av_frame_alloc(), "allocate a picture"));
        picture->format = video->pix_fmt;
        picture->width = video->width;
        picture->height = video->height;
        check(av_frame_get_buffer(picture.get(), 0), "cannot allocate a picture");
    }

    void open_audio(bool lossless, AudioRate rate) {
        const AVCodec* codec = avcodec_find_encoder(lossless ? AV_CODEC_ID_FLAC : AV_CODEC_ID_AAC);
        if (codec == nullptr) throw std::runtime_error("video: this FFmpeg has no audio encoder");
        audio.reset(new_context(codec));
        const bool whole_hertz = rate.numerator % rate.denominator == 0;
        const int out_rate = lossless ? (whole_hertz ? int(rate.numerator / rate.denominator)
                                                     : LOSSLESS_RESAMPLED_HZ)
                                      : AAC_HZ;
        audio->sample_rate = out_rate;
        audio->sample_fmt = lossless ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        audio->time_base = {1, out_rate};
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        check(av_channel_layout_copy(&audio->ch_layout, &stereo), "cannot set the channels");
        if (!lossless) audio->bit_rate = AAC_BITS_PER_SECOND;
        check(avcodec_open2(audio.get(), codec, nullptr), "cannot start the audio encoder");
        audio_stream = made(avformat_new_stream(format, nullptr), "add the audio stream");
        audio_stream->time_base = audio->time_base;
        check(avcodec_parameters_from_context(audio_stream->codecpar, audio.get()),
              "cannot describe the audio stream");
        audio_frame_size = audio->frame_size > 0 ? audio->frame_size : 4096;

        const bool resample = !(whole_hertz && out_rate * rate.denominator == rate.numerator &&
                                audio->sample_fmt == AV_SAMPLE_FMT_S16);
        if (resample) {
            // Rates as whole numbers in a common unit: the exact ratio, with no rounding of the
            // card's rate.
            SwrContext* context = nullptr;
            check(swr_alloc_set_opts2(&context, &stereo, audio->sample_fmt,
                                      int(out_rate * rate.denominator), &stereo, AV_SAMPLE_FMT_S16,
                                      int(rate.numerator), 0, nullptr),
                  "cannot set up the resampler");
            resampler.reset(context);
            check(swr_init(resampler.get()), "cannot start the resampler");
        }
        fifo.reset(made(av_audio_fifo_alloc(audio->sample_fmt, 2, audio_frame_size),
                        "allocate the audio queue"));
        sound.reset(made(av_frame_alloc(), "allocate a sound frame"));
    }

    void write_packets(AVCodecContext* context, AVStream* stream) {
        for (;;) {
            const int received = avcodec_receive_packet(context, packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            check(received, "cannot encode");
            av_packet_rescale_ts(packet.get(), context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(format, packet.get()),
                  "cannot write " + path.string());
        }
    }

    void encode_video(const Frame& frame) {
        frame_to_argb(frame, image);
        video_picture(image, settings.shape, enlarged);
        check(av_frame_make_writable(picture.get()), "cannot write a picture");
        const int width = video->width;
        if (scaler) {
            const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(enlarged.data())};
            const int strides[1] = {width * 4};
            sws_scale(scaler.get(), planes, strides, 0, video->height, picture->data,
                      picture->linesize);
        } else {
            for (int y = 0; y < video->height; ++y) {
                std::memcpy(picture->data[0] + y * picture->linesize[0],
                            &enlarged[size_t(y) * size_t(width)], size_t(width) * 4);
            }
        }
        picture->pts = int64_t(frame.number);
        check(avcodec_send_frame(video.get(), picture.get()), "cannot encode a picture");
        write_packets(video.get(), video_stream);
    }

    void queue_audio(const uint8_t* input, int count) {
        if (!resampler) {
            void* data[1] = {const_cast<uint8_t*>(input)};
            check(av_audio_fifo_write(fifo.get(), data, count), "cannot queue sound");
            return;
        }
        const int room = swr_get_out_samples(resampler.get(), count);
        if (room <= 0) return;
        uint8_t** output = nullptr;
        check(av_samples_alloc_array_and_samples(&output, nullptr, 2, room, audio->sample_fmt, 0),
              "cannot allocate sound");
        const uint8_t* inputs[1] = {input};
        const int made_count =
            swr_convert(resampler.get(), output, room, input ? inputs : nullptr, count);
        int queued = 0;
        if (made_count > 0) {
            queued = av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(output), made_count);
        }
        av_freep(&output[0]);
        av_freep(&output);
        check(made_count, "cannot resample");
        check(queued, "cannot queue sound");
    }

    void encode_audio(bool all) {
        while (av_audio_fifo_size(fifo.get()) >= (all ? 1 : audio_frame_size)) {
            const int count = std::min(av_audio_fifo_size(fifo.get()), audio_frame_size);
            sound->nb_samples = count;
            sound->format = audio->sample_fmt;
            sound->sample_rate = audio->sample_rate;
            check(av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout), "channels");
            check(av_frame_get_buffer(sound.get(), 0), "cannot allocate sound");
            av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(sound->data), count);
            sound->pts = audio_samples;
            audio_samples += count;
            check(avcodec_send_frame(audio.get(), sound.get()), "cannot encode sound");
            av_frame_unref(sound.get());
            write_packets(audio.get(), audio_stream);
        }
    }

    void close() {
        if (resampler) queue_audio(nullptr, 0);
        encode_audio(true);
        check(avcodec_send_frame(audio.get(), nullptr), "cannot finish the sound");
        write_packets(audio.get(), audio_stream);
        check(avcodec_send_frame(video.get(), nullptr), "cannot finish the pictures");
        write_packets(video.get(), video_stream);
        check(av_write_trailer(format), "cannot finish " + path.string());
        check(avio_closep(&format->pb), "cannot close " + path.string());
    }
};

VideoWriter* open_video(const std::filesystem::path& path, const VideoSettings& settings,
                        AudioRate audio) {
    return new VideoEncoder(path, settings, audio);
}

}  // namespace

FENWALDO_PART_TABLE(VideoPart, video) = {&open_video};
