#pragma once
// Small ABIF and SCF files made from their published layouts, so that the readers are checked
// against bytes written independently of them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hxtest {

inline void PutBe16(std::string& out, uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xff);
}
inline void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

struct AbifTag {
  std::string name;  // four letters
  uint32_t number = 1;
  uint16_t type = 2;  // 2 char, 4 short, 18 Pascal string
  uint16_t elementSize = 1;
  std::string data;   // big-endian element bytes
};

inline AbifTag AbifShorts(const std::string& name, uint32_t number, const std::vector<uint16_t>& values) {
  AbifTag t{name, number, 4, 2, {}};
  for (uint16_t v : values) PutBe16(t.data, v);
  return t;
}
inline AbifTag AbifChars(const std::string& name, uint32_t number, const std::string& text) {
  return AbifTag{name, number, 2, 1, text};
}
inline AbifTag AbifPString(const std::string& name, uint32_t number, const std::string& text) {
  return AbifTag{name, number, 18, 1, std::string(1, static_cast<char>(text.size())) + text};
}

// Header of 128 bytes, the data of each tag longer than four bytes, then the directory.
inline std::string MakeAbif(const std::vector<AbifTag>& tags) {
  std::string data;
  std::vector<uint32_t> offsets;
  for (const AbifTag& t : tags) {
    offsets.push_back(128 + static_cast<uint32_t>(data.size()));
    if (t.data.size() > 4) data += t.data;
  }
  const uint32_t dirOffset = 128 + static_cast<uint32_t>(data.size());
  std::string out = "ABIF";
  PutBe16(out, 101);
  out += "tdir";
  PutBe32(out, 1);
  PutBe16(out, 1023);
  PutBe16(out, 28);
  PutBe32(out, static_cast<uint32_t>(tags.size()));
  PutBe32(out, static_cast<uint32_t>(tags.size() * 28));
  PutBe32(out, dirOffset);
  PutBe32(out, 0);
  out.resize(128, '\0');
  out += data;
  for (size_t i = 0; i < tags.size(); ++i) {
    const AbifTag& t = tags[i];
    out += t.name;
    PutBe32(out, t.number);
    PutBe16(out, t.type);
    PutBe16(out, t.elementSize);
    PutBe32(out, static_cast<uint32_t>(t.data.size() / t.elementSize));
    PutBe32(out, static_cast<uint32_t>(t.data.size()));
    if (t.data.size() <= 4) {
      std::string inl = t.data;
      inl.resize(4, '\0');
      out += inl;
    } else {
      PutBe32(out, offsets[i]);
    }
    PutBe32(out, 0);
  }
  return out;
}

// A read as a fixture describes it: calls, qualities, peaks and channels in A, C, G, T order.
struct TraceFixture {
  std::string name = "sample-1";
  std::string calls;
  std::vector<uint8_t> qualities;
  std::vector<uint16_t> peaks;
  std::array<std::vector<uint16_t>, 4> channels;
};

// A fixture with a Gaussian-like peak of the called base's channel under each call.
inline TraceFixture SimpleTrace(const std::string& calls, uint8_t quality = 40) {
  TraceFixture f;
  f.calls = calls;
  const size_t spacing = 10;
  const size_t points = calls.size() * spacing + spacing;
  for (auto& ch : f.channels) ch.assign(points, 5);
  for (size_t i = 0; i < calls.size(); ++i) {
    f.qualities.push_back(quality);
    f.peaks.push_back(static_cast<uint16_t>(spacing / 2 + i * spacing));
    int c = -1;
    switch (calls[i]) {
      case 'A': c = 0; break;
      case 'C': c = 1; break;
      case 'G': c = 2; break;
      case 'T': c = 3; break;
      default: break;
    }
    if (c < 0) continue;
    const size_t p = f.peaks.back();
    static constexpr uint16_t kShape[] = {100, 400, 900, 400, 100};
    for (int d = -2; d <= 2; ++d) f.channels[c][p + d] = kShape[d + 2];
  }
  return f;
}

// An ABIF file as a sequencer writes one: edited calls (PBAS1/PCON1) beside the base caller's
// (PBAS2/PCON2), the channels in DATA 9 to 12 in the order FWO_ names (here G, A, T, C).
inline std::string MakeAbifFrom(const TraceFixture& f, const std::string& editedCalls = {}) {
  std::string quals(f.qualities.begin(), f.qualities.end());
  std::vector<AbifTag> tags = {
      AbifChars("FWO_", 1, "GATC"),
      AbifShorts("DATA", 9, f.channels[2]),
      AbifShorts("DATA", 10, f.channels[0]),
      AbifShorts("DATA", 11, f.channels[3]),
      AbifShorts("DATA", 12, f.channels[1]),
      AbifChars("PBAS", 2, f.calls),
      AbifChars("PCON", 2, quals),
      AbifShorts("PLOC", 2, f.peaks),
      AbifPString("SMPL", 1, f.name),
  };
  if (!editedCalls.empty()) {
    tags.push_back(AbifChars("PBAS", 1, editedCalls));
    tags.push_back(AbifChars("PCON", 1, std::string(editedCalls.size(), '\x05')));
    tags.push_back(AbifShorts("PLOC", 1, std::vector<uint16_t>(f.peaks.begin(), f.peaks.begin() + editedCalls.size())));
  }
  return MakeAbif(tags);
}

// SCF version 2 (samples point by point, bases as 12-byte records) or 3 (each channel whole
// and twice delta-coded, the base fields one after another), 2-byte samples.
inline std::string MakeScf(const TraceFixture& f, int version) {
  const uint32_t points = static_cast<uint32_t>(f.channels[0].size());
  const uint32_t bases = static_cast<uint32_t>(f.calls.size());
  std::string samples;
  if (version == 2) {
    for (uint32_t i = 0; i < points; ++i)
      for (int c = 0; c < 4; ++c) PutBe16(samples, f.channels[c][i]);
  } else {
    for (int c = 0; c < 4; ++c) {
      std::vector<uint16_t> v = f.channels[c];
      for (int pass = 0; pass < 2; ++pass) {
        uint16_t previous = 0;
        for (uint16_t& s : v) {
          const uint16_t here = s;
          s = static_cast<uint16_t>(s - previous);
          previous = here;
        }
      }
      for (uint16_t s : v) PutBe16(samples, s);
    }
  }
  auto quality = [&f](uint32_t i, char base) -> char {
    return f.calls[i] == base ? static_cast<char>(f.qualities[i]) : 0;
  };
  std::string baseBytes;
  if (version == 2) {
    for (uint32_t i = 0; i < bases; ++i) {
      PutBe32(baseBytes, f.peaks[i]);
      for (char b : {'A', 'C', 'G', 'T'}) baseBytes += quality(i, b);
      baseBytes += f.calls[i];
      baseBytes += std::string(3, '\0');
    }
  } else {
    for (uint32_t i = 0; i < bases; ++i) PutBe32(baseBytes, f.peaks[i]);
    for (char b : {'A', 'C', 'G', 'T'})
      for (uint32_t i = 0; i < bases; ++i) baseBytes += quality(i, b);
    baseBytes += f.calls;
    baseBytes += std::string(3 * bases, '\0');
  }
  const std::string comments = "NAME=" + f.name + "\n" + std::string(1, '\0');
  std::string out = ".scf";
  const uint32_t samplesAt = 128, basesAt = samplesAt + static_cast<uint32_t>(samples.size());
  const uint32_t commentsAt = basesAt + static_cast<uint32_t>(baseBytes.size());
  PutBe32(out, points);
  PutBe32(out, samplesAt);
  PutBe32(out, bases);
  PutBe32(out, 0);
  PutBe32(out, 0);
  PutBe32(out, basesAt);
  PutBe32(out, static_cast<uint32_t>(comments.size()));
  PutBe32(out, commentsAt);
  out += version == 2 ? "2.00" : "3.00";
  PutBe32(out, 2);  // sample size
  PutBe32(out, 0);  // code set
  PutBe32(out, 0);  // private size
  PutBe32(out, commentsAt + static_cast<uint32_t>(comments.size()));
  out.resize(128, '\0');
  return out + samples + baseBytes + comments;
}

}  // namespace hxtest
