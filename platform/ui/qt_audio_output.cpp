#include "platform/ui/qt_audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Feeds the sink the current slice, then silence. The sink keeps running across letters:
// stopping and re-creating a sink for every key loses sounds on some sound servers, so
// "stop" and "play" only swap the slice. After a few seconds of silence the sink is closed.
class SliceSource : public QIODevice {
 public:
  void SetSlice(std::string pcm, char silence) {
    pcm_ = std::move(pcm);
    pos_ = 0;
    silence_ = silence;
  }
  void Clear() { pcm_.clear(), pos_ = 0; }
  bool Playing() const { return pos_ < pcm_.size(); }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return (1 << 20) + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 maxlen) override {
    const size_t want = static_cast<size_t>(maxlen);
    const size_t take = std::min(want, pcm_.size() - std::min(pos_, pcm_.size()));
    if (take > 0) std::memcpy(data, pcm_.data() + pos_, take);
    pos_ += take;
    std::memset(data + take, silence_, want - take);
    return maxlen;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::string pcm_;
  size_t pos_ = 0;
  char silence_ = 0;
};

class QtAudioOutput : public AudioOutput {
 public:
  QtAudioOutput() : device_(QMediaDevices::defaultAudioOutput()) {
    source_.open(QIODevice::ReadOnly);
    idle_.setInterval(3000);
    QObject::connect(&idle_, &QTimer::timeout, [this] {
      if (!source_.Playing()) Close();
    });
  }
  ~QtAudioOutput() override { Close(); }

  bool Available() const override { return !device_.isNull(); }

  void Play(const WavData& wav, std::string pcm) override {
    QAudioFormat format;
    format.setSampleRate(wav.sampleRate);
    format.setChannelCount(wav.channels);
    switch (wav.bitsPerSample) {
      case 8: format.setSampleFormat(QAudioFormat::UInt8); break;
      case 16: format.setSampleFormat(QAudioFormat::Int16); break;
      case 32: format.setSampleFormat(QAudioFormat::Int32); break;
      default: return;  // 24-bit PCM has no Qt sample format; stay silent
    }
    if (!device_.isFormatSupported(format)) return;
    source_.SetSlice(std::move(pcm), wav.bitsPerSample == 8 ? char(0x80) : char(0));
    if (!sink_ || sink_->format() != format) {
      Close();
      sink_ = std::make_unique<QAudioSink>(device_, format);
      sink_->start(&source_);
    }
    idle_.start();
  }

  void Stop() override { source_.Clear(); }

 private:
  void Close() {
    idle_.stop();
    if (sink_) sink_->stop();
    sink_.reset();
  }

  QAudioDevice device_;
  SliceSource source_;
  QTimer idle_;
  std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeQtAudioOutput() { return std::make_unique<QtAudioOutput>(); }

}  // namespace platform
