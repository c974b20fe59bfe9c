#include "helixor/workbench/voice.h"

#include <gtest/gtest.h>

using helixor::LetterPlaybackCommands;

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
  for (const auto& c : cases) EXPECT_EQ(LetterPlaybackCommands(c.key, c.voiceOn), c.commands) << c.key;
}

TEST(Voice, CaptionNamesTheAction) {
  EXPECT_EQ(helixor::VoiceCaption(1), "Voice Off");
  EXPECT_EQ(helixor::VoiceCaption(0), "Voice On");
  EXPECT_EQ(helixor::VoiceOpenCommand(), "open ABC.wav type WaveAudio alias ABC");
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
    size_t a = wav.OffsetOfMillisecond(std::stoi(helixor::LetterMark(k)));
    size_t b = wav.OffsetOfMillisecond(std::stoi(helixor::LetterMark(k + 1)));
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
