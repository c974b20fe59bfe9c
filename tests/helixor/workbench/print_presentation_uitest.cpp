#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "helixor/workbench/ui/main_window.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using helixor::MainWindow;
using hxtest::Slurp;
using hxtest::Spit;

// "Print presentation..." driven to a PDF file through the printer, the print dialog's place
// taken by a chooser that picks "print to file" as a user would.
class PrintPresentationTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  QStringList messages_;
  int asked_ = 0;

  QString Here(const QString& name) const { return dir_->filePath(name); }

  // The chooser picks A4 with 15 mm margins, printed to out.pdf; `more` changes the
  // printer further, as a user would in the dialog.
  std::unique_ptr<MainWindow> Start(const QString& file, bool print = true,
                                    std::function<void(QPrinter&)> more = {}) {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([this](const QString& m) { messages_ << m; });
    w->SetProgramStarter([](const helixor::ProgramStart&) { return true; });
    w->SetPrinterChooser([this, print, more](QPrinter& printer) {
      ++asked_;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(Here("out.pdf"));
      printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                        QPageLayout::Millimeter));
      if (more) more(printer);
      return print;
    });
    w->Startup(file.toStdString());
    w->settings().openEditor = 0;
    w->settings().outputLine = "50";
    w->settings().outputNum = 1;
    w->settings().outputComp = 1;
    w->settings().outputOrfOn = 0;
    w->settings().outputRes = 0;
    return w;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    messages_.clear();
    asked_ = 0;
    QByteArray letters;
    for (int i = 0; i < 3000; ++i) letters += "ACGT"[(i * 7 + i / 13) % 4];
    QVERIFY(Spit(Here("seq.nuc"), letters + "\r\n"));
  }
  void cleanup() {
    dir_.reset();
  }

  void printsThePresentationToAPdfFile() {
    auto w = Start(Here("seq.nuc"));
    QAction* entry = w->MenuAction("printpre");
    QVERIFY(entry);
    QCOMPARE(entry->text(), QString("Print presentation..."));
    entry->trigger();
    QCOMPARE(asked_, 1);
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("|")));
    QVERIFY(!QApplication::overrideCursor());

    // 3000 letters, 50 to a block, each with its numbered line and the complement, and one
    // block past the end with its number only; 9 pt type on 1.2 times its size, a header
    // and a blank line, a blank line between blocks, 15 mm margins.
    const hxtest::PdfInfo info = hxtest::ReadPdfInfo(Here("out.pdf"));
    QVERIFY2(info.pages > 0, "pdfinfo (poppler-utils) cannot read the PDF");
    const int body = static_cast<int>(std::floor((info.height - 2 * 15 * 72 / 25.4) / (9 * 1.2))) - 2;
    const int blocksPerPage = (body + 1) / (2 + 1);
    const int blocks = 3000 / 50 + 1;
    QCOMPARE(info.pages, (blocks + blocksPerPage - 1) / blocksPerPage);

    // The files are those Ctrl+P writes.
    const QByteArray doc = Slurp(Here("seq.doc")), tmp = Slurp(Here("seq.tmp"));
    QVERIFY(!doc.isEmpty());
    w->MenuAction("makepre")->trigger();
    QCOMPARE(Slurp(Here("seq.doc")), doc);
    QCOMPARE(Slurp(Here("seq.tmp")), tmp);
  }

  // The pages chosen in the dialog, numbered as in the whole.
  void printsThePagesChosen() {
    auto w = Start(Here("seq.nuc"), true, [](QPrinter& printer) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(2, 2);
    });
    w->MenuAction("printpre")->trigger();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("|")));
    QCOMPARE(hxtest::ReadPdfInfo(Here("out.pdf")).pages, 1);
    const QString text = hxtest::PdfPageText(Here("out.pdf"), 1);
    QVERIFY2(text.simplified().startsWith("seq.nuc Page 2 of 3"), qPrintable(text.left(200)));
    // The first block of page 2 is block 24 (23 to a page): its number line ends in 1200.
    QVERIFY2(text.contains(QRegularExpression(R"(^[ACGT]{50} +1200 *$)", QRegularExpression::MultilineOption)),
             qPrintable(text.left(400)));
  }

  // Pages the presentation does not have: said so, and the file chosen keeps what it held.
  void aFailedPrintKeepsTheFileChosen() {
    QVERIFY(Spit(Here("out.pdf"), "old"));
    auto w = Start(Here("seq.nuc"), true, [](QPrinter& printer) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(9, 9);
    });
    w->MenuAction("printpre")->trigger();
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].contains("the pages chosen are not among them"), qPrintable(messages_[0]));
    QCOMPARE(Slurp(Here("out.pdf")), QByteArray("old"));
  }

  void aCancelledDialogPrintsNothing() {
    auto w = Start(Here("seq.nuc"), false);
    w->MenuAction("printpre")->trigger();
    QCOMPARE(asked_, 1);
    QVERIFY(!QFile::exists(Here("out.pdf")));
    QVERIFY(QFile::exists(Here("seq.doc")));  // made as Ctrl+P makes it, before the dialog
    QVERIFY(messages_.isEmpty());
  }

  // Without a presentation there is nothing to print: its message, and no dialog.
  void aPresentationThatCannotBeMadeIsNotPrinted() {
    auto w = Start(Here("seq.nuc"));
    w->settings().outputLine = "0";
    w->MenuAction("printpre")->trigger();
    QCOMPARE(asked_, 0);
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].startsWith("Chr/Line"));
    QVERIFY(!QFile::exists(Here("out.pdf")));
  }
};

QTEST_MAIN(PrintPresentationTest)
#include "print_presentation_uitest.moc"
