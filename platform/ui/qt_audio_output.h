#pragma once
// Plays PCM slices through the default sound device with Qt Multimedia. Where no device is
// present it reports itself unavailable and stays silent.
#include <memory>

#include "platform/mci.h"

namespace platform {

std::unique_ptr<AudioOutput> MakeQtAudioOutput();

}  // namespace platform
