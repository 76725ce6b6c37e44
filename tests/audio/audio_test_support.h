// Helpers for the sound tests: synthesised WAV clips, environment overrides and analysis of raw
// recordings made with SDL's disk driver.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/scoped_env.h"

namespace audio_test {

namespace fs = std::filesystem;

// Describes the clip that WriteToneWav synthesises. The amplitude is a fraction of full scale and
// has to stay within 0 to 1, because the samples are narrowed to their byte width without
// clamping.
struct Tone {
    double frequency = 440.0;
    double seconds = 0.25;
    double amplitude = 0.5;
    int sampleRate = 44100;
    int channels = 1;
    int bits = 16;  // 8 or 16
};

// Shifts out the lowest byte first, so the file layout does not depend on the host's byte order.
// 44100 is 0xAC44 and comes out in 4 bytes as 44 AC 00 00.
inline void PutLe(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Writes a sine tone as a PCM WAV file and returns its path.
inline fs::path WriteToneWav(const fs::path& dir, const std::string& name, const Tone& t) {
    const fs::path file = dir / name;
    // The sizes in the header are worked out before any sample is written, so the file needs no
    // seeking back. The default tone has 0.25 * 44100 = 11025 frames, which makes 22050 data bytes
    // and a RIFF size of 22086.
    const auto frames = static_cast<std::uint32_t>(std::lround(t.seconds * t.sampleRate));
    const int bytesPerSample = t.bits / 8;
    const std::uint32_t dataBytes = frames * t.channels * bytesPerSample;
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, t.channels, 2);
    PutLe(out, t.sampleRate, 4);
    PutLe(out, t.sampleRate * t.channels * bytesPerSample, 4);
    PutLe(out, t.channels * bytesPerSample, 2);
    PutLe(out, t.bits, 2);
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double s =
            t.amplitude * std::sin(2.0 * std::numbers::pi * t.frequency * i / t.sampleRate);
        for (int c = 0; c < t.channels; ++c) {
            // 8-bit WAV samples are unsigned with silence at 128, so a full-scale sine spans 1 to
            // 255. 16-bit samples are signed around zero.
            if (t.bits == 8)
                PutLe(out, static_cast<std::uint32_t>(std::lround(128.0 + 127.0 * s)), 1);
            else
                PutLe(
                    out,
                    static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767.0 * s))),
                    2);
        }
    }
    return file;
}

using engine::ScopedEnv;

// A raw recording: signed 16-bit little-endian stereo frames; `left` holds the first channel.
struct Recording {
    int sampleRate = 44100;
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;

    double Seconds() const { return static_cast<double>(left.size()) / sampleRate; }
    // Turns a time into a frame index clamped to the recording. The result may equal left.size(),
    // so use it as a range limit and not directly as a subscript.
    size_t At(double seconds) const {
        const double i = std::clamp(seconds * sampleRate, 0.0, static_cast<double>(left.size()));
        return static_cast<size_t>(i);
    }
};

inline Recording ReadRecording(const fs::path& file, int sampleRate = 44100) {
    Recording r;
    r.sampleRate = sampleRate;
    std::ifstream in(file, std::ios::binary);
    unsigned char frame[4];
    // A trailing piece shorter than 4 bytes ends the loop and is dropped, which keeps both
    // channels equally long. A file that cannot be opened gives an empty recording.
    while (in.read(reinterpret_cast<char*>(frame), 4)) {
        // The bytes are unsigned so the low one cannot sign-extend over the high one: 38 FF joins
        // to 0xFF38, which is -200.
        r.left.push_back(static_cast<std::int16_t>(frame[0] | (frame[1] << 8)));
        r.right.push_back(static_cast<std::int16_t>(frame[2] | (frame[3] << 8)));
    }
    return r;
}

// Stretches where either channel rises above `threshold`, in seconds; gaps shorter than `mergeGap`
// (a sine's zero crossings) are bridged.
struct Region {
    double begin = 0.0;
    double end = 0.0;
    double Length() const { return end - begin; }
};

inline std::vector<Region> SoundingRegions(const Recording& r, int threshold = 200,
                                           double mergeGap = 0.005) {
    std::vector<Region> regions;
    // At 44100 Hz the default is 220 frames, while a 440 Hz sine crosses zero about every 50, so a
    // steady tone stays one region.
    const auto gap = static_cast<size_t>(mergeGap * r.sampleRate);
    std::optional<size_t> begin;
    size_t last = 0;
    for (size_t i = 0; i < r.left.size(); ++i) {
        const bool loud = std::abs(r.left[i]) > threshold || std::abs(r.right[i]) > threshold;
        if (!loud) continue;
        // A region is closed only when the next loud frame turns up too late. With a gap of 220
        // and the last loud frame at 1000, frame 1220 extends the region and frame 1221 starts a
        // new one.
        if (begin && i - last > gap) {
            regions.push_back({static_cast<double>(*begin) / r.sampleRate,
                               static_cast<double>(last + 1) / r.sampleRate});
            begin.reset();
        }
        if (!begin) begin = i;
        last = i;
    }
    // The last region has no later loud frame to close it, so it is added here. It ends just after
    // its last loud frame, leaving out trailing silence.
    if (begin)
        regions.push_back({static_cast<double>(*begin) / r.sampleRate,
                           static_cast<double>(last + 1) / r.sampleRate});
    return regions;
}

inline int PeakBetween(const Recording& r, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < r.left.size(); ++i)
        peak = std::max(
            {peak, std::abs(static_cast<int>(r.left[i])), std::abs(static_cast<int>(r.right[i]))});
    return peak;
}

// Power of one frequency in the left channel between two sample positions (Goertzel).
inline double PowerAt(const Recording& r, double frequency, size_t from, size_t to) {
    const double w = 2.0 * std::numbers::pi * frequency / r.sampleRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = from; i < to && i < r.left.size(); ++i) {
        const double s = r.left[i] / 32768.0 + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double n = static_cast<double>(to - from);
    return (s1 * s1 + s2 * s2 - coeff * s1 * s2) / (n * n);
}

}  // namespace audio_test
