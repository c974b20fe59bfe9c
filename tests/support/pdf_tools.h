#pragma once
// What poppler-utils (pdfinfo, pdftotext) read from a PDF, for the tests of printed pages.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace hxtest {

struct PdfInfo {
  int pages = -1;           // -1 when pdfinfo could not read the file
  double width = 0, height = 0;  // of the first page, in points
};

inline QString RunTool(const QString& program, const QStringList& arguments, bool* ok = nullptr) {
  QProcess p;
  p.start(program, arguments);
  const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (ok) *ok = done;
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline PdfInfo ReadPdfInfo(const QString& pdf) {
  bool ok = false;
  const QString out = RunTool("pdfinfo", {pdf}, &ok);
  PdfInfo info;
  const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
  const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
  if (!ok || !pages.hasMatch() || !size.hasMatch()) return info;
  info.pages = pages.captured(1).toInt();
  info.width = size.captured(1).toDouble();
  info.height = size.captured(2).toDouble();
  return info;
}

// The text of one page (1-based), laid out as on the page.
inline QString PdfPageText(const QString& pdf, int page) {
  return RunTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
}

}  // namespace hxtest
