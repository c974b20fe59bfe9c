#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/sequence_view.h"
#include "helixor/workbench/voice_player.h"
#include "platform/atomic_file.h"
#include "platform/mci.h"
#include "platform/wav_file.h"
#include "tests/support/qt_files.h"

using helixor::MainWindow;

namespace {

// Remembers what reaches the sound device.
class RecordingOutput : public platform::AudioOutput {
 public:
  explicit RecordingOutput(QStringList* log) : log_(log) {}
  bool Available() const override { return true; }
  void Play(const platform::WavData&, std::string pcm) override {
    log_->append("play");
    played_->push_back(std::move(pcm));
  }
  void Stop() override { log_->append("stop"); }
  std::vector<std::string>* played_ = nullptr;

 private:
  QStringList* log_;
};

const QString kWav = QStringLiteral(HX_SOURCE_DIR "/data/ABC.wav");

}  // namespace

class VoiceTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString home_;
  QStringList log_;
  std::vector<std::string> played_;

  std::unique_ptr<MainWindow> Start(const QByteArray& settings, const std::string& commandLine = "") {
    if (!settings.isEmpty()) hxtest::Spit(dir_->filePath("Helixor.dat"), settings);
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([](const QString&) {});
    w->SetProgramStarter([](const helixor::ProgramStart&) { return false; });
    auto out = std::make_unique<RecordingOutput>(&log_);
    out->played_ = &played_;
    w->SetVoicePlayer(std::make_unique<helixor::VoicePlayer>(std::make_unique<platform::WaveAudioDevices>(std::move(out))));
    w->Startup(commandLine);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("window not shown");
    return w;
  }

 private slots:
  void init() {
    home_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::copy(kWav, dir_->filePath("ABC.wav")));
    QVERIFY(QDir::setCurrent(dir_->path()));
    log_.clear();
    played_.clear();
  }
  void cleanup() {
    QDir::setCurrent(home_);
    dir_.reset();
  }

  void typedLetterPlaysItsSlice() {
    auto w = Start("voice?= 1 \r\n");
    auto* box = w->editorArea().text1();
    box->setFocus();
    QTest::keyClicks(box, "g");
    QCOMPARE(log_, QStringList({"stop", "play"}));
    std::string bytes;
    QVERIFY(platform::ReadWholeFile(kWav.toStdString(), bytes));
    platform::WavData wav;
    QVERIFY(platform::ParseWav(bytes, wav));
    std::string expected = wav.samples.substr(wav.OffsetOfMillisecond(2120),
                                              wav.OffsetOfMillisecond(2500) - wav.OffsetOfMillisecond(2120));
    QCOMPARE(played_.size(), size_t(1));
    QVERIFY(played_[0] == expected);
    QCOMPARE(QString::fromStdString(w->editModel().Text()), QString("g"));
  }

  void anEmptyStartTakesTypingInTheSequenceBox() {
    auto w = Start("voice?= 1 \r\nautoload= 0 \r\n");
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->editorArea().text1()));
    QTest::keyClicks(QApplication::focusWidget(), "ac");
    QCOMPARE(QString::fromStdString(w->editModel().Text()), QString("ac"));
    QCOMPARE(log_, QStringList({"stop", "play", "stop", "play"}));
  }

  void digitsAndSignsAreSilent() {
    auto w = Start("voice?= 1 \r\n");
    auto* box = w->editorArea().text1();
    box->setFocus();
    QTest::keyClicks(box, "5-");
    QVERIFY(log_.isEmpty());
    QCOMPARE(QString::fromStdString(w->editModel().Text()), QString("-"));
  }

  void twoQuickLettersStopTheFirst() {
    auto w = Start("voice?= 1 \r\n");
    auto* box = w->editorArea().text1();
    box->setFocus();
    QTest::keyClicks(box, "ac");
    QCOMPARE(log_, QStringList({"stop", "play", "stop", "play"}));
  }

  void voiceOffSendsNothingAndTheEntrySwitches() {
    auto w = Start("voice?= 0 \r\n");
    QAction* entry = w->MenuAction("Voice");
    QCOMPARE(entry->text(), QString("Voice On"));
    auto* box = w->editorArea().text1();
    box->setFocus();
    QTest::keyClicks(box, "acgt");
    QVERIFY(log_.isEmpty());
    entry->trigger();
    QCOMPARE(entry->text(), QString("Voice Off"));
    QVERIFY(w->voiceOn());
    box->setFocus();
    QTest::keyClicks(box, "a");
    QCOMPARE(log_, QStringList({"stop", "play"}));
  }

  // Any stored number but 1 is off, and one click switches the read-out on.
  void storedOtherNumberIsOffAndOneClickSwitchesOn() {
    auto w = Start("voice?= 2 \r\n");
    QAction* entry = w->MenuAction("Voice");
    QCOMPARE(entry->text(), QString("Voice On"));
    entry->trigger();
    QCOMPARE(entry->text(), QString("Voice Off"));
    auto* box = w->editorArea().text1();
    box->setFocus();
    QTest::keyClicks(box, "a");
    QCOMPARE(log_, QStringList({"stop", "play"}));
  }

  void pasteAndLoadAreSilent() {
    QFile seq(dir_->filePath("s.seq"));
    QVERIFY(seq.open(QIODevice::WriteOnly));
    seq.write("acgtacgt\r\n");
    seq.close();
    auto w = Start("voice?= 1 \r\n", dir_->filePath("s.seq").toStdString());
    QCOMPARE(QString::fromStdString(w->editModel().Text()), QString("acgtacgt"));
    QGuiApplication::clipboard()->setText("ggcc");
    w->editorArea().paste();
    QVERIFY(w->editModel().Text().find("ggcc") != std::string::npos);
    QVERIFY(log_.isEmpty());
  }

  void shutdownClosesTheDeviceAndKeepsTheSetting() {
    {
      auto w = Start("voice?= 1 \r\n");
      w->MenuAction("Voice")->trigger();
      QVERIFY(log_.isEmpty());
      w->close();
      QCOMPARE(log_, QStringList({"stop"}));  // "close all" silences the device
    }
    QFile f(dir_->filePath("Helixor.dat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("voice?= 0 \r\n"));
  }
};

QTEST_MAIN(VoiceTest)
#include "voice_uitest.moc"
