#include "helixor/workbench/voice.h"

namespace helixor {

std::string VoiceOpenCommand() {
  return "open " + std::string(kVoiceAlias) + ".wav type WaveAudio alias " + std::string(kVoiceAlias);
}

std::string LetterMark(int k) {
  if (k < 1 || k > 27) return "0000";
  return std::string(kLetterMarks.substr(static_cast<size_t>(5 * (k - 1)), 4));
}

std::vector<std::string> LetterPlaybackCommands(char key, int voiceOn) {
  char up = (key >= 'a' && key <= 'z') ? static_cast<char>(key - 'a' + 'A') : key;
  int k = (up >= 'A' && up <= 'Z') ? up - 'A' + 1 : 0;
  if (k == 0 || voiceOn != 1) return {};
  std::string alias(kVoiceAlias);
  return {"stop " + alias, "play " + alias + " from " + LetterMark(k) + " to " + LetterMark(k + 1)};
}

std::string VoiceCaption(int voiceOn) { return voiceOn == 1 ? "Voice Off" : "Voice On"; }

}  // namespace helixor
