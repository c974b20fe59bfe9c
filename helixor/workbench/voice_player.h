#pragma once
// The voice read-out as the main window uses it: the device is opened at startup, every key
// pressed in the sequence box is offered before the editor handles it, and "close all" is
// sent at shutdown. Replies are dropped: a missing file or sound device only means silence.
#include <memory>
#include <string>
#include <vector>

#include "platform/mci.h"

namespace helixor {

class VoicePlayer {
 public:
  explicit VoicePlayer(std::unique_ptr<platform::MciInterpreter> mci);

  void Open();                     // startup: "open ABC.wav type WaveAudio alias ABC"
  void OnKey(char key, int voiceOn);  // a key pressed in the sequence box
  void CloseAll();                 // shutdown: "close all"

  platform::MciInterpreter& mci() { return *mci_; }

 private:
  std::unique_ptr<platform::MciInterpreter> mci_;
};

}  // namespace helixor
