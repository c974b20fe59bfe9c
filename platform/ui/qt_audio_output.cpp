#include "platform/ui/qt_audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace platform {
namespace {

class QtAudioOutput : public AudioOutput {
 public:
  QtAudioOutput() : device_(QMediaDevices::defaultAudioOutput()) {}
  ~QtAudioOutput() override { Stop(); }

  bool Available() const override { return !device_.isNull(); }

  void Play(const WavData& wav, std::string pcm) override {
    Stop();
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
    data_ = QByteArray(pcm.data(), static_cast<qsizetype>(pcm.size()));
    buffer_ = std::make_unique<QBuffer>(&data_);
    buffer_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device_, format);
    sink_->start(buffer_.get());
  }

  void Stop() override {
    if (sink_) sink_->stop();
    sink_.reset();
    buffer_.reset();
  }

 private:
  QAudioDevice device_;
  QByteArray data_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeQtAudioOutput() { return std::make_unique<QtAudioOutput>(); }

}  // namespace platform
