#include "host/optional_part.h"
#include "host/slot_pool.h"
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
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// 800 dots by 449 lines at 25,175,000 dots a second, in lowest terms.
constexpr AVRational FRAME_DURATION = {1796, 125875};
constexpr int LOSSLESS_RESAMPLED_HZ = 44100;
constexpr int AAC_HZ = 48000;
constexpr int64_t AAC_BITS_PER_SECOND = 192000;
// Pictures on their way at once: as many as fit in this much memory, 1 to MOST_SLOTS. The count
// depends only on the picture's size, never on the host, so each slot's encoder sees the same
// frames on any machine.
constexpr size_t SLOT_MEMORY = size_t(320) << 20;
constexpr size_t MOST_SLOTS = 16;
// An FFV1 encoder keeps a zeroed buffer for its largest packet, 148 bytes a pixel (40 MB at
// 640 x 400): most of a lossless slot's memory.
constexpr size_t FFV1_BUFFER_PER_PIXEL = 148;
// Each picture in 2 x 2 slices, which an encoder codes on threads of its own when there are
// more cores than slots (large pictures).
constexpr int FFV1_SLICES = 4;
// x264's bytes depend on its thread count (frame threads see different reference states), so
// the count is fixed rather than the host's: the same video on any machine, and enough threads
// for real time at scale 2 on a few cores.
constexpr int H264_THREADS = 8;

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
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;

// One picture on its way, made on the slot pool's threads: the frame, its picture in the
// encoder's format and, when every picture is coded alone (FFV1), the slot's own encoder and
// the packets it made. The slots take the frames in turn.
struct PictureSlot {
    Frame frame;
    ArgbImage image;
    FramePtr picture;
    CodecContext encoder;  // lossless only
    std::vector<PacketPtr> packets;
    ScalerPtr scaler;           // H.264 only: RGB to YUV 4:2:0
    std::vector<uint32_t> rgb;  // H.264 only: the RGB picture before conversion
};

// The encoders and the muxer, writing to one file.
class VideoEncoder final : public VideoWriter {
  public:
    VideoEncoder(const std::filesystem::path& file, const VideoSettings& chosen,
                 const SoundFormat& sound_format)
        : path(file) {
        open(chosen, sound_format);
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
    CodecContext video;  // H.264; lossless pictures are coded by their slots' encoders
    CodecContext audio;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    AVRational video_time_base = FRAME_DURATION;  // the pictures' encoders'
    FramePtr sound;
    PacketPtr packet;
    std::unique_ptr<SwrContext, ResamplerFree> resampler;  // null: the card's rate as it is
    std::unique_ptr<AVAudioFifo, FifoFree> fifo;
    int audio_frame_size = 0;
    int64_t audio_samples = 0;
    std::vector<PictureSlot> slots;
    uint64_t frames_started = 0;
    std::optional<SlotPool> pool;  // its threads work on the slots: stopped first

  public:
    ~VideoEncoder() override {
        pool.reset();
        if (format != nullptr) {
            if (format->pb != nullptr) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

  private:
    void open(const VideoSettings& chosen, const SoundFormat& sound_format) {
        av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not the user's business
        settings = chosen;
        const bool lossless = settings.codec == VideoSettings::Codec::Lossless;
        check(avformat_alloc_output_context2(&format, nullptr, lossless ? "matroska" : "mp4",
                                             path.c_str()),
              "cannot write " + path.string());
        // No date or random identifier in the file: the same run makes the same bytes.
        format->flags |= AVFMT_FLAG_BITEXACT;
        open_video(lossless);
        open_audio(lossless, sound_format);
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

    // A video encoder for the chosen codec, shape and rate, opened.
    CodecContext open_video_encoder(const AVCodec* codec, bool lossless, int threads) {
        CodecContext context(new_context(codec));
        const VideoShape& shape = settings.shape;
        context->width = shape.width();
        context->height = shape.height();
        context->time_base = FRAME_DURATION;
        context->framerate = av_inv_q(FRAME_DURATION);
        context->sample_aspect_ratio = {shape.aspect_numerator(), shape.aspect_denominator()};
        context->thread_count = threads;
        AVDictionary* options = nullptr;
        if (lossless) {
            context->pix_fmt = AV_PIX_FMT_BGR0;  // the 0xAARRGGBB words as they lie in memory
            context->gop_size = 1;
            context->slices = FFV1_SLICES;           // fixed, so threads never change the bytes
            av_dict_set(&options, "level", "3", 0);  // slices, each with its own check sum
            av_dict_set(&options, "slicecrc", "1", 0);
        } else {
            context->pix_fmt = AV_PIX_FMT_YUV420P;
            av_dict_set(&options, "crf", std::to_string(settings.crf).c_str(), 0);
            av_dict_set(&options, "preset", "veryfast", 0);
        }
        const int opened = avcodec_open2(context.get(), codec, &options);
        av_dict_free(&options);
        check(opened, "cannot start the video encoder");
        return context;
    }

    // Lossless: every picture is coded alone (FFV1 with each frame a key frame), so each slot
    // has its own single-threaded encoder and the pictures are coded side by side. H.264 codes
    // pictures against each other: one encoder (with threads of its own) takes them in order,
    // and the slots only convert them.
    void open_video(bool lossless) {
        const AVCodec* codec = lossless ? avcodec_find_encoder(AV_CODEC_ID_FFV1)
                                        : avcodec_find_encoder_by_name("libx264");
        if (codec == nullptr)
            throw std::runtime_error(std::string("video: this FFmpeg has no ") +
                                     (lossless ? "FFV1" : "x264") + " encoder");
        const VideoShape& shape = settings.shape;
        const size_t pixels = size_t(shape.width()) * size_t(shape.height());
        // The picture, and the encoder's buffer (lossless) or the RGB picture before conversion.
        const size_t slot_bytes =
            pixels * 4 + (lossless ? pixels * FFV1_BUFFER_PER_PIXEL : pixels * 4);
        slots.resize(std::clamp<size_t>(SLOT_MEMORY / slot_bytes, 1, MOST_SLOTS));
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const int slice_threads = std::clamp(int(cores / slots.size()), 1, FFV1_SLICES);
        for (PictureSlot& slot : slots) {
            if (lossless) slot.encoder = open_video_encoder(codec, true, slice_threads);
            slot.picture.reset(made(av_frame_alloc(), "allocate a picture"));
            slot.picture->format = lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
            slot.picture->width = shape.width();
            slot.picture->height = shape.height();
            check(av_frame_get_buffer(slot.picture.get(), 0), "cannot allocate a picture");
            if (!lossless) {
                slot.scaler.reset(
                    made(sws_getContext(shape.width(), shape.height(), AV_PIX_FMT_BGR0,
                                        shape.width(), shape.height(), AV_PIX_FMT_YUV420P,
                                        SWS_POINT, nullptr, nullptr, nullptr),
                         "convert the pictures"));
            }
        }
        if (!lossless) video = open_video_encoder(codec, false, H264_THREADS);
        const AVCodecContext* coding = lossless ? slots[0].encoder.get() : video.get();
        video_time_base = coding->time_base;
        video_stream = made(avformat_new_stream(format, nullptr), "add the video stream");
        video_stream->time_base = FRAME_DURATION;
        video_stream->avg_frame_rate = av_inv_q(FRAME_DURATION);
        video_stream->r_frame_rate = av_inv_q(FRAME_DURATION);
        video_stream->sample_aspect_ratio = coding->sample_aspect_ratio;
        check(avcodec_parameters_from_context(video_stream->codecpar, coding),
              "cannot describe the video stream");
        pool.emplace(slots.size(), 0, [this](size_t slot) { make_picture(slots[slot]); });
    }

    // The stream's frames arrive as 16-bit stereo at the format's exact rate; the file keeps
    // that rate where it can.
    void open_audio(bool lossless, const SoundFormat& sound_format) {
        const AudioRate rate = sound_format.rate;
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

    void write_packet(AVPacket* coded, AVRational time_base, AVStream* stream) {
        av_packet_rescale_ts(coded, time_base, stream->time_base);
        coded->stream_index = stream->index;
        check(av_interleaved_write_frame(format, coded), "cannot write " + path.string());
    }

    void write_packets(AVCodecContext* context, AVStream* stream) {
        for (;;) {
            const int received = avcodec_receive_packet(context, packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            check(received, "cannot encode");
            write_packet(packet.get(), context->time_base, stream);
        }
    }

    // On the pool's threads: the slot's frame as a picture, and coded when it is coded alone.
    void make_picture(PictureSlot& slot) const {
        frame_to_argb(slot.frame, slot.image);
        AVFrame* picture = slot.picture.get();
        check(av_frame_make_writable(picture), "cannot write a picture");
        picture->pts = int64_t(slot.frame.number);
        const VideoShape& shape = settings.shape;
        if (slot.scaler) {
            const size_t width = size_t(shape.width());
            slot.rgb.resize(width * size_t(shape.height()));
            video_picture(slot.image, shape, slot.rgb.data(), width);
            const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(slot.rgb.data())};
            const int strides[1] = {int(width * 4)};
            sws_scale(slot.scaler.get(), planes, strides, 0, shape.height(), picture->data,
                      picture->linesize);
            return;
        }
        video_picture(slot.image, shape, reinterpret_cast<uint32_t*>(picture->data[0]),
                      size_t(picture->linesize[0]) / 4);
        AVCodecContext* encoder = slot.encoder.get();
        check(avcodec_send_frame(encoder, picture), "cannot encode a picture");
        for (;;) {
            PacketPtr coded(made(av_packet_alloc(), "allocate a packet"));
            const int received = avcodec_receive_packet(encoder, coded.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            check(received, "cannot encode");
            slot.packets.push_back(std::move(coded));
        }
    }

    void encode_video(const Frame& frame) {
        const size_t slot = frames_started % slots.size();
        if (frames_started >= slots.size()) take_picture(slots[slot]);
        slots[slot].frame = frame;
        pool->start(slot);
        ++frames_started;
    }

    // The oldest picture on its way, written (lossless) or handed to the encoder (H.264).
    void take_picture(PictureSlot& slot) {
        pool->wait(size_t(&slot - slots.data()));
        if (slot.encoder) {
            for (PacketPtr& coded : slot.packets)
                write_packet(coded.get(), video_time_base, video_stream);
            slot.packets.clear();
            return;
        }
        check(avcodec_send_frame(video.get(), slot.picture.get()), "cannot encode a picture");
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
        const uint64_t first = frames_started - std::min<uint64_t>(frames_started, slots.size());
        for (uint64_t n = first; n < frames_started; ++n) take_picture(slots[n % slots.size()]);
        if (video) {
            check(avcodec_send_frame(video.get(), nullptr), "cannot finish the pictures");
            write_packets(video.get(), video_stream);
        }
        for (PictureSlot& slot : slots) {
            if (!slot.encoder) continue;
            check(avcodec_send_frame(slot.encoder.get(), nullptr), "cannot finish the pictures");
            write_packets(slot.encoder.get(), video_stream);
        }
        check(av_write_trailer(format), "cannot finish " + path.string());
        check(avio_closep(&format->pb), "cannot close " + path.string());
    }
};

VideoWriter* open_video(const std::filesystem::path& path, const VideoSettings& settings,
                        const SoundFormat& audio) {
    return new VideoEncoder(path, settings, audio);
}

}  // namespace

FENWALDO_PART_TABLE(VideoPart, video) = {&open_video};
