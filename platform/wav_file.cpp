#include "platform/wav_file.h"

#include <algorithm>

namespace platform {
namespace {

uint32_t Le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t Le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

bool Fail(std::string* message, const char* text) {
  if (message) *message = text;
  return false;
}

}  // namespace

size_t WavData::OffsetOfMillisecond(int64_t ms) const {
  if (ms <= 0 || BytesPerFrame() <= 0) return 0;
  int64_t frame = ms * sampleRate / 1000;
  frame = std::min(frame, FrameCount());
  return static_cast<size_t>(frame) * static_cast<size_t>(BytesPerFrame());
}

bool ParseWav(std::string_view bytes, WavData& out, std::string* message) {
  out = WavData{};
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return Fail(message, "not a wave file");
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(at, 4);
    uint64_t size = Le32(bytes, at + 4);
    size_t body = at + 8;
    size_t avail = bytes.size() - body;
    if (id == "fmt ") {
      if (size < 16 || size > avail) return Fail(message, "the wave format chunk is damaged");
      uint16_t tag = Le16(bytes, body);
      out.channels = Le16(bytes, body + 2);
      out.sampleRate = static_cast<int>(Le32(bytes, body + 4));
      out.bitsPerSample = Le16(bytes, body + 14);
      if (tag != 1 && tag != 0xFFFE) return Fail(message, "the wave file is not PCM");
      if (out.channels < 1 || out.channels > 8 || out.sampleRate < 1000 || out.sampleRate > 384000 ||
          (out.bitsPerSample != 8 && out.bitsPerSample != 16 && out.bitsPerSample != 24 &&
           out.bitsPerSample != 32))
        return Fail(message, "the wave format is not supported");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Fail(message, "the wave file has no format before its data");
      // A truncated file keeps what it has, whole frames only.
      size_t n = static_cast<size_t>(std::min<uint64_t>(size, avail));
      n -= n % static_cast<size_t>(out.BytesPerFrame());
      out.samples.assign(bytes.substr(body, n));
      return true;
    }
    uint64_t next = body + size + (size & 1);
    if (next > bytes.size()) break;
    at = static_cast<size_t>(next);
  }
  return Fail(message, "the wave file has no sound data");
}

}  // namespace platform
