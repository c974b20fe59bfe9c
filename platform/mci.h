#pragma once
// A small interpreter of the media-control command strings helixor sends to play slices of
// a wave file:
//   open FILE type WaveAudio alias NAME
//   play NAME from MS to MS
//   stop NAME
//   close NAME | close all
// Replies are empty on success and an error text otherwise, as the old reply buffer was.
#include <map>
#include <memory>
#include <string>

#include "platform/wav_file.h"

namespace platform {

// Where the sound goes. The real one plays through the sound device; tests record.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual bool Available() const = 0;
  // Starts playing the PCM bytes (whole frames of `format`) and returns at once.
  virtual void Play(const WavData& format, std::string pcm) = 0;
  virtual void Stop() = 0;
};

class MciInterpreter {
 public:
  // A bare file name that is not in the working folder is looked for in `fallbackDir`
  // (the program's own folder), so an installed program finds its wave file.
  explicit MciInterpreter(std::unique_ptr<AudioOutput> output, std::string fallbackDir = "");
  ~MciInterpreter();

  // Runs one command string; returns "" or the error text.
  std::string Send(const std::string& command);

  bool IsOpen(const std::string& alias) const;
  AudioOutput* output() const { return output_.get(); }

 private:
  std::unique_ptr<AudioOutput> output_;
  std::string fallbackDir_;
  std::map<std::string, WavData> devices_;  // by lower-case alias
};

// The texts the interpreter answers with.
inline constexpr const char* kMciNotOpen = "the device is not open";
inline constexpr const char* kMciNoDevice = "no sound device";
inline constexpr const char* kMciUnknownCommand = "the command is not recognised";
inline constexpr const char* kMciFileNotFound = "the wave file cannot be found";

}  // namespace platform

namespace platform {

// Sends one command and returns the reply as the old 256-character reply buffer held it.
std::string SendMciCommand(MciInterpreter& mci, const std::string& command);

}  // namespace platform
