#include "helixor/workbench/voice_player.h"

#include "helixor/workbench/voice.h"

namespace helixor {

VoicePlayer::VoicePlayer(std::unique_ptr<platform::MciInterpreter> mci) : mci_(std::move(mci)) {}

void VoicePlayer::Open() { platform::SendMciCommand(*mci_, VoiceOpenCommand()); }

void VoicePlayer::OnKey(char key, int voiceOn) {
  for (const std::string& c : LetterPlaybackCommands(key, voiceOn)) platform::SendMciCommand(*mci_, c);
}

void VoicePlayer::CloseAll() { platform::SendMciCommand(*mci_, kVoiceCloseCommand); }

}  // namespace helixor
