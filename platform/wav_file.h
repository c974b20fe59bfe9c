#pragma once
// A PCM wave file held in memory: the format and the raw sample bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct WavData {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::string samples;  // interleaved little-endian PCM frames, as in the file

  int BytesPerFrame() const { return channels * (bitsPerSample / 8); }
  // Frames in the file; the duration in milliseconds follows from sampleRate.
  int64_t FrameCount() const { return BytesPerFrame() > 0 ? static_cast<int64_t>(samples.size()) / BytesPerFrame() : 0; }
  // Byte offset of the frame that starts at `ms` milliseconds, clamped to the data.
  size_t OffsetOfMillisecond(int64_t ms) const;
};

// Parses the bytes of a RIFF/WAVE file with uncompressed PCM (8, 16, 24 or 32 bits).
// Returns false with a message for anything else; never reads past the input.
bool ParseWav(std::string_view bytes, WavData& out, std::string* message = nullptr);

}  // namespace platform
