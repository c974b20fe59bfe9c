#include "helixor/workbench/voice.h"
#include <cstdint>

#include "platform/text_rules.h"

namespace helixor {

int LetterMark(int k) {
  if (k < 1 || k > 27) return 0;
  return kLetterMarks[static_cast<size_t>(k - 1)];
}

std::optional<LetterSlice> LetterSliceOf(char key, int voiceOn) {
  const char up = platform::UpperAscii(key);
  int k = (up >= 'A' && up <= 'Z') ? up - 'A' + 1 : 0;
  if (k == 0 || voiceOn != 1) return std::nullopt;
  return LetterSlice{LetterMark(k), LetterMark(k + 1)};
}

std::string VoiceCaption(int voiceOn) { return voiceOn == 1 ? "Voice Off" : "Voice On"; }

bool VoiceOnFromSetting(int stored) { return static_cast<int16_t>(stored) == 1; }

int VoiceSettingFor(bool on, int stored) {
  if (on == VoiceOnFromSetting(stored)) return static_cast<int16_t>(stored);
  return on ? 1 : 0;
}

}  // namespace helixor
