#include <QDir>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "helixor/analysis/presentation.h"
#include "helixor/analysis/presentation_pages.h"
#include "helixor/analysis/ui/presentation_print.h"
#include "platform/ui/fonts.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/qt_files.h"

using namespace helixor;

// The presentation's PDF pages, read back with poppler-utils.
class PresentationPrintTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<QTemporaryDir> dir_;
  Document document_;
  Settings settings_;

  QString Here(const QString& name) const { return dir_->filePath(name); }

  PresentationSource Make(const std::string& text) {
    const PresentationOutcome made = MakePresentation(text, {}, document_, settings_, {});
    if (!made.written) qWarning("presentation not written: %s", made.message.c_str());
    PresentationSource source;
    source.tmpPath = document_.tmpPath;
    source.docPath = document_.docPath;
    source.width = WholeNumberValue(settings_.outputLine);
    source.outputNum = settings_.outputNum;
    source.title = "seq.nuc";
    return source;
  }

  // 30 letters and 150 names under the first: one block of a ruler, the sequence and 150
  // rows. An empty source when the result file cannot be written.
  PresentationSource MakeCrowded() {
    QByteArray res;
    for (int e = 1; e <= 150; ++e) res += QString("E%1\tGG\t[1]\t 1\r\n").arg(e, 3, 10, QChar('0')).toLatin1();
    if (!hxtest::Spit(Here("seq.res"), res)) return {};
    settings_.outputRes = true;
    settings_.outputLine = "30";
    return Make(std::string(30, 'A'));
  }

  // The left and right ends, in points, of the first word of the page that holds `word`.
  static std::pair<double, double> WordSpan(const QString& pdf, const QString& word) {
    const QString boxes = hxtest::RunTool("pdftotext", {"-f", "1", "-l", "1", "-bbox", pdf, "-"});
    const auto m = QRegularExpression(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">)re" +
                                      QRegularExpression::escape(word) + "</word>")
                       .match(boxes);
    if (!m.hasMatch()) return {-1, -1};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
  }

 private slots:
  void initTestCase() { platform::RegisterFontSubstitutes(); }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    document_ = Document();
    document_.currentPath = Here("seq.nuc").toStdString();
    document_.resPath = Here("seq.res").toStdString();
    document_.tmpPath = Here("seq.tmp").toStdString();
    document_.docPath = Here("seq.doc").toStdString();
    settings_ = Settings();
    settings_.outputNum = 0;
    settings_.outputComp = false;
    settings_.outputOrfOn = false;
    settings_.outputRes = false;
    settings_.openEditor = false;
  }

  // 150 names under one base make one block of 152 lines: it runs on over three pages of 68
  // lines, the only way a block is ever split.
  void aBlockTallerThanAPageRunsOver() {
    const PresentationSource source = MakeCrowded();
    QVERIFY(!source.tmpPath.empty());
    const PrintedPages printed = WritePresentationPdf(Here("out.pdf").toStdString(), source);
    QVERIFY2(printed.printed, printed.message.c_str());
    const hxtest::PdfInfo info = hxtest::ReadPdfInfo(Here("out.pdf"));
    QCOMPARE(info.pages, 3);
    QCOMPARE(printed.pages, 3);
    const struct {
      int page;
      QString first, last;
    } pages[] = {{1, "10 20 30", "E066"}, {2, "E067", "E134"}, {3, "E135", "E150"}};
    for (const auto& p : pages) {
      QStringList lines = hxtest::PdfPageText(Here("out.pdf"), p.page).split('\n');
      for (QString& line : lines) line = line.simplified().remove('\f');
      lines.removeAll(QString());
      QVERIFY(lines.size() > 2);
      QCOMPARE(lines.first(), QString("seq.nuc Page %1 of 3").arg(p.page));
      QCOMPARE(lines[1], p.first);
      QCOMPARE(lines.last(), p.last);
    }
  }

  // The type shrinks until the widest line fits between the 15 mm margins; past the smallest
  // size the lines are cut and the outcome says so.
  void wideLinesFitTheMarginsOrAreReported() {
    settings_.outputLine = "200";
    std::string text(200, 'C');
    text.back() = 'G';
    PrintedPages printed = WritePresentationPdf(Here("wide.pdf").toStdString(), Make(text));
    QVERIFY2(printed.printed, printed.message.c_str());
    QVERIFY(printed.warning.empty());
    QVERIFY(printed.points < 9);
    const hxtest::PdfInfo info = hxtest::ReadPdfInfo(Here("wide.pdf"));
    const double margin = 15 * 72 / 25.4;
    const auto [left, right] = WordSpan(Here("wide.pdf"), QString::fromStdString(text));
    QVERIFY2(left >= margin - 0.5, qPrintable(QString::number(left)));
    QVERIFY2(right <= info.width - margin + 0.5, qPrintable(QString::number(right)));
    QVERIFY2(right >= info.width - margin - 10, qPrintable(QString::number(right)));  // and uses the width

    settings_.outputLine = "3000";
    printed = WritePresentationPdf(Here("cut.pdf").toStdString(), Make(std::string(3000, 'A')));
    QVERIFY(printed.printed);
    QCOMPARE(QString::fromStdString(printed.warning), QString(LinesCutMessage));
    QCOMPARE(printed.points, 4.0);
  }

  // Only the pages asked for, each with the number it has in the whole; none outside.
  void printsARangeOfPages() {
    const PresentationSource source = MakeCrowded();
    QVERIFY(!source.tmpPath.empty());
    const struct {
      PageRange range;
      int pages;        // in the PDF, 0 when refused
      QString firstHeader;
    } cases[] = {{{2, 3}, 2, "seq.nuc Page 2 of 3"}, {{3, 0}, 1, "seq.nuc Page 3 of 3"}, {{4, 5}, 0, ""}};
    for (const auto& c : cases) {
      PrintedPages printed;
      {
        QPdfWriter writer(Here("range.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        printed = PrintPresentation(writer, source, {}, {}, c.range);
      }
      QCOMPARE(printed.printed, c.pages > 0);
      if (c.pages == 0) {
        QCOMPARE(QString::fromStdString(printed.message),
                 QString("The presentation has 3 pages; the pages chosen are not among them"));
        continue;
      }
      QCOMPARE(hxtest::ReadPdfInfo(Here("range.pdf")).pages, c.pages);
      QVERIFY(hxtest::PdfPageText(Here("range.pdf"), 1).simplified().startsWith(c.firstHeader));
    }
  }

  // Every object the cross-reference table names starts where it says, and the table itself
  // is where startxref points: a reader that trusts the offsets finds every page.
  static QString XrefFault(const QByteArray& pdf) {
    const qsizetype at = pdf.lastIndexOf("startxref\n");
    if (at < 0) return "no startxref";
    const qsizetype xref = pdf.mid(at + 10).split('\n').value(0).toLongLong();
    if (!pdf.mid(xref).startsWith("xref\n0 ")) return "startxref does not point at the table";
    const QList<QByteArray> rows = pdf.mid(xref).split('\n');
    const int count = rows.value(1).split(' ').value(1).toInt();
    if (count < 5) return "too few objects";
    for (int k = 1; k < count; ++k) {
      const QByteArray row = rows.value(2 + k);
      if (row.size() != 19 || !row.endsWith(" 00000 n ")) return QString("bad row %1").arg(k);
      const qsizetype offset = row.left(10).toLongLong();
      if (!pdf.mid(offset).startsWith(QByteArray::number(k) + " 0 obj\n")) return QString("object %1 misplaced").arg(k);
    }
    return {};
  }

  // The PDF written directly reads as the painter's pages do, line for line, through titles
  // that need escaping; one letter past ASCII sends the pages through the painter, which still reads.
  void theWrittenPdfReadsAsThePaintedOne() {
    settings_.outputComp = true;
    settings_.outputLine = "50";
    const PresentationSource crowded = MakeCrowded();
    QVERIFY(!crowded.tmpPath.empty());
    const struct {
      std::string title;
      bool direct;  // written without the painter
    } cases[] = {{"seq.nuc", true}, {"a (b) \\ c).nuc", true}, {"s\xC3\xA9q.nuc", false},
                 {std::string(200, 'n') + ".nuc", true}};
    for (const auto& c : cases) {
      PresentationSource source = crowded;
      source.title = c.title;
      const PrintedPages written = WritePresentationPdf(Here("direct.pdf").toStdString(), source);
      QVERIFY2(written.printed, written.message.c_str());
      PrintedPages painted;
      {
        QPdfWriter writer(Here("painted.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        painted = PrintPresentation(writer, source);
      }
      QVERIFY(painted.printed);
      QCOMPARE(written.pages, painted.pages);
      QCOMPARE(written.points, painted.points);
      const QByteArray pdf = hxtest::Slurp(Here("direct.pdf"));
      QCOMPARE(pdf.contains("/BaseFont /Courier"), c.direct);
      if (c.direct) QCOMPARE(XrefFault(pdf), QString());
      QCOMPARE(hxtest::ReadPdfInfo(Here("direct.pdf")).pages, 3);
      for (int page = 1; page <= 3; ++page)
        QCOMPARE(hxtest::PdfPageText(Here("direct.pdf"), page), hxtest::PdfPageText(Here("painted.pdf"), page));
    }
    const QString first = hxtest::PdfPageText(Here("direct.pdf"), 1);
    QVERIFY2(first.contains("Page 1 of 3") && first.contains("E001") && first.contains("\u2026"), qPrintable(first));
  }

  // A PDF that cannot be made whole leaves the file that was there, and nothing beside it.
  void aFailedPdfKeepsTheOldFile() {
    settings_.outputLine = "10";
    const PresentationSource source = Make("ATGGCCTAAGGC");
    QVERIFY(hxtest::Spit(Here("out.pdf"), "old"));
    QVERIFY(hxtest::Spit(Here("seq.doc"), hxtest::Slurp(Here("seq.doc")) + "GC\r\n"));
    const QStringList before = QDir(dir_->path()).entryList(QDir::Files);
    const PrintedPages printed = WritePresentationPdf(Here("out.pdf").toStdString(), source);
    QVERIFY(!printed.printed);
    QCOMPARE(QString::fromStdString(printed.message), QString(PresentationChangedMessage));
    QCOMPARE(hxtest::Slurp(Here("out.pdf")), QByteArray("old"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), before);
  }
};

QTEST_MAIN(PresentationPrintTest)
#include "presentation_print_uitest.moc"
