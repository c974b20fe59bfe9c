#pragma once
// Helpers for driving the sequence file dialogs offscreen: a temporary folder, and an
// answer for the next message box, given from inside the box's own event loop.
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "platform/atomic_file.h"

namespace hxtest {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/hxdlgXXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
  std::string dir() const { return path.string() + "/"; }
};

// True unless the hourglass is the pointer now.
inline bool NoHourglass() {
  const QCursor* c = QApplication::overrideCursor();
  return !c || c->shape() != Qt::WaitCursor;
}

inline std::string Slurp(const std::string& p) {
  std::string s;
  platform::ReadWholeFile(p, s);
  return s;
}

// Watches for message boxes; each one that appears is recorded and answered with the next
// button of `answers` (the last answer repeats).
class MessageBoxAnswerer {
 public:
  explicit MessageBoxAnswerer(std::vector<QMessageBox::StandardButton> answers) : answers_(std::move(answers)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  QStringList texts;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == last_) return;
    last_ = box;
    texts << box->text();
    auto answer = answers_.empty() ? QMessageBox::Ok : answers_[std::min(used_, answers_.size() - 1)];
    ++used_;
    if (auto* b = box->button(answer)) b->click();
  }
  std::vector<QMessageBox::StandardButton> answers_;
  size_t used_ = 0;
  QPointer<QMessageBox> last_;
  QTimer timer_;
};

}  // namespace hxtest
