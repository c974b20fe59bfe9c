#pragma once
// A fresh temporary folder made the working folder for one test; the programs write their
// settings and results there. The old working folder comes back when it goes.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace hxtest {

class ScratchFolder : public QTemporaryDir {
 public:
  ScratchFolder() : home_(QDir::currentPath()) { entered_ = isValid() && QDir::setCurrent(path()); }
  ~ScratchFolder() { QDir::setCurrent(home_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool entered() const { return entered_; }

 private:
  QString home_;
  bool entered_ = false;
};

}  // namespace hxtest
