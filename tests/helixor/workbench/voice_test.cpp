#include "helixor/workbench/voice.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "helixor/workbench/voice_player.h"

namespace {

// Writes each typed call down in the command form it replaces, so a wrong alias, slice or
// order shows as a plain text difference.
class RecordingAudio : public platform::WaveAudio {
 public:
  explicit RecordingAudio(std::vector<std::string>* log) : log_(log) {}
  std::string Open(const std::string& file, const std::string& alias) override {
    return Note("open " + file + " type WaveAudio alias " + alias);
  }
  std::string Play(const std::string& alias, int64_t fromMs, std::optional<int64_t> toMs) override {
    std::string c = "play " + alias + " from " + Mark(fromMs);
    if (toMs) c += " to " + Mark(*toMs);
    return Note(c);
  }
  std::string Stop(const std::string& alias) override { return Note("stop " + alias); }
  std::string Close(const std::string& alias) override { return Note("close " + alias); }
  std::string CloseAll() override { return Note("close all"); }

 private:
  static std::string Mark(int64_t ms) {
    char b[24];
    std::snprintf(b, sizeof b, "%04lld", static_cast<long long>(ms));
    return b;
  }
  std::string Note(std::string c) {
    log_->push_back(std::move(c));
    return "";
  }
  std::vector<std::string>* log_;
};

std::vector<std::string> CallsFor(char key, int voiceOn) {
  std::vector<std::string> log;
  helixor::VoicePlayer player(std::make_unique<RecordingAudio>(&log));
  player.OnKey(key, voiceOn);
  return log;
}

}  // namespace

TEST(Voice, LettersPlayTheirSlice) {
  struct Case { char key; int voiceOn; std::vector<std::string> commands; };
  const Case cases[] = {
      {'g', 1, {"stop ABC", "play ABC from 2120 to 2500"}},
      {'G', 1, {"stop ABC", "play ABC from 2120 to 2500"}},
      {'a', 1, {"stop ABC", "play ABC from 0000 to 0250"}},
      {'z', 1, {"stop ABC", "play ABC from 8900 to 9250"}},
      {'5', 1, {}},
      {'-', 1, {}},
      {'\b', 1, {}},
      {'g', 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CallsFor(c.key, c.voiceOn), c.commands) << c.key;
}

// Typed A to Z, the slices follow each other without a gap or overlap, from the start of
// the file to the last mark: a letter asking for its neighbour's slice breaks the chain.
TEST(Voice, AlphabetSlicesTileTheFile) {
  std::vector<std::string> log;
  helixor::VoicePlayer player(std::make_unique<RecordingAudio>(&log));
  for (char key = 'A'; key <= 'Z'; ++key) player.OnKey(key, 1);
  ASSERT_EQ(log.size(), 52u);
  int end = 0;
  for (size_t i = 0; i < log.size(); i += 2) {
    const char letter = static_cast<char>('A' + i / 2);
    EXPECT_EQ(log[i], "stop ABC") << letter;
    int from = -1, to = -1;
    ASSERT_EQ(std::sscanf(log[i + 1].c_str(), "play ABC from %d to %d", &from, &to), 2) << log[i + 1];
    EXPECT_EQ(from, end) << letter;
    EXPECT_LT(from, to) << letter;
    end = to;
  }
  EXPECT_EQ(end, 9250);
}

// The setting is kept as stored while the read-out stays as it made it; only 1 is on.
TEST(Voice, SettingNumberAtTheFileBoundary) {
  const struct {
    int stored;
    bool on;
    int toggled;  // written after one switch; two switches write the stored number again
  } cases[] = {{1, true, 0}, {0, false, 1}, {2, false, 1}, {-1, false, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(helixor::VoiceOnFromSetting(c.stored), c.on) << c.stored;
    EXPECT_EQ(helixor::VoiceSettingFor(c.on, c.stored), c.stored) << c.stored;
    EXPECT_EQ(helixor::VoiceSettingFor(!c.on, c.stored), c.toggled) << c.stored;
  }
}

TEST(Voice, CaptionNamesTheAction) {
  EXPECT_EQ(helixor::VoiceCaption(1), "Voice Off");
  EXPECT_EQ(helixor::VoiceCaption(0), "Voice On");
  std::vector<std::string> log;
  helixor::VoicePlayer player(std::make_unique<RecordingAudio>(&log));
  player.Open();
  player.CloseAll();
  EXPECT_EQ(log, (std::vector<std::string>{"open ABC.wav type WaveAudio alias ABC", "close all"}));
}

#include <cmath>
#include <cstdint>

#include "platform/atomic_file.h"
#include "platform/wav_file.h"

// The shipped alphabet: every letter's slot holds speech, and the file reaches the last mark.
TEST(Voice, ShippedAlphabetHasSoundInEverySlot) {
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(std::string(HX_SOURCE_DIR) + "/data/ABC.wav", bytes));
  platform::WavData wav;
  ASSERT_TRUE(platform::ParseWav(bytes, wav));
  ASSERT_EQ(wav.bitsPerSample, 16);
  ASSERT_EQ(wav.channels, 1);
  EXPECT_GE(wav.FrameCount() * 1000 / wav.sampleRate, 9249);
  for (int k = 1; k <= 26; ++k) {
    size_t a = wav.OffsetOfMillisecond(helixor::LetterMark(k));
    size_t b = wav.OffsetOfMillisecond(helixor::LetterMark(k + 1));
    double sum = 0;
    size_t n = 0;
    for (size_t i = a; i + 1 < b; i += 2) {
      auto s = static_cast<int16_t>(static_cast<uint8_t>(wav.samples[i]) | (static_cast<uint8_t>(wav.samples[i + 1]) << 8));
      sum += double(s) * s;
      ++n;
    }
    double rms = std::sqrt(sum / double(n));
    EXPECT_GT(rms, 300.0) << "letter " << char('A' + k - 1) << " is silent";
  }
}
