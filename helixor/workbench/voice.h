#pragma once
// Typed letters read out from one wave file of the spoken alphabet: each letter plays its
// slice between two millisecond marks.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace helixor {

inline constexpr std::string_view kVoiceFile = "ABC.wav";
inline constexpr std::string_view kVoiceAlias = "ABC";
// Where each letter's speech starts in the file, A to Z, then where Z ends.
inline constexpr std::array<int, 27> kLetterMarks = {
    0,    250,  650,  1187, 1560, 1860, 2120, 2500, 2820, 3300, 3770, 4100, 4420, 4750,
    5100, 5390, 5750, 6100, 6440, 6670, 6990, 7350, 7700, 8100, 8550, 8900, 9250};

// The mark k (1-based, 1..27) in milliseconds; 0 outside.
int LetterMark(int k);

struct LetterSlice {
  int fromMs = 0;
  int toMs = 0;
  bool operator==(const LetterSlice&) const = default;
};

// What a key plays before the editor handles it: nothing when voice is off or the
// character is not a letter; otherwise the letter's slice, in either case.
std::optional<LetterSlice> LetterSliceOf(char key, int voiceOn);

// "Voice Off" while voice is on, "Voice On" while it is off.
std::string VoiceCaption(int voiceOn);

// The "voice?=" setting is a 16-bit number, and the read-out is on only for 1.
bool VoiceOnFromSetting(int stored);
// The number written back at shutdown: the stored one while the read-out is as it made it,
// so that the file keeps its bytes; 1 or 0 once it was switched.
int VoiceSettingFor(bool on, int stored);

}  // namespace helixor
