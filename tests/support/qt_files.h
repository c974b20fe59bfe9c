#pragma once
// Whole-file reads and writes for the window tests' fixtures and checks.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace hxtest {

// The file's bytes; empty when it cannot be read.
inline QByteArray Slurp(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Replaces the file with `bytes`; false when that failed.
inline bool Spit(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

}  // namespace hxtest
