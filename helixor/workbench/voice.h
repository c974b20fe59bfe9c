#pragma once
// Typed letters read out from one wave file of the spoken alphabet: each letter plays its
// slice between two millisecond marks.
#include <string>
#include <string_view>
#include <vector>

namespace helixor {

inline constexpr std::string_view kVoiceAlias = "ABC";
inline constexpr std::string_view kLetterMarks =
    "0000/0250/0650/1187/1560/1860/2120/2500/2820/3300/3770/4100/4420/4750/5100/5390/5750/"
    "6100/6440/6670/6990/7350/7700/8100/8550/8900/9250//";

// "open ABC.wav type WaveAudio alias ABC"
std::string VoiceOpenCommand();
inline constexpr const char* kVoiceCloseCommand = "close all";

// The four-digit mark k (1-based, 1..27).
std::string LetterMark(int k);

// The commands a key sends before the editor handles it: none when voice is off or the
// character is not a letter; otherwise "stop ABC" and "play ABC from F to T".
std::vector<std::string> LetterPlaybackCommands(char key, int voiceOn);

// "Voice Off" while voice is on, "Voice On" while it is off.
std::string VoiceCaption(int voiceOn);

}  // namespace helixor
