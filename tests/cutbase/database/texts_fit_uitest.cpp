// Texts at the designed sizes with today's faces: every caption, header and chosen mode is
// shown whole (or, for a cell too narrow for a long maker name, whole when pointed at).
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <fstream>

#include "cutbase/database/ui/main_window.h"
#include "cutbase/database/ui/selection_dialogs.h"
#include "cutbase/results/ui/result_window.h"
#include "platform/ui/fit_text.h"
#include "platform/ui/twips.h"

using namespace cutbase;

namespace {

// The pixels `text` takes in the widget's own font.
int TextWidth(const QWidget* w, const QString& text) { return QFontMetrics(w->font()).horizontalAdvance(text); }

}  // namespace

class TextsFitTest : public QObject {
  Q_OBJECT
 private slots:
  void modeListShowsTheWholeChosenMode() {
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    std::ofstream(dir.filePath("Cutbase.INI").toStdString(), std::ios::binary)
        << "{MAKER=\r\nAlpha,1\r\n},0\r\n{MENU=\r\n\"by enzyme name\",\"by recognition sequence\",\"\",\"\",\"\",\"\"\r\n"
           "{RESTRICTION ENZYMES=\r\nEcoRI,GAATTC,2,1,1000,100\r\n},0\r\n";
    {
      MainWindow w((dir.path() + "/").toStdString(), nullptr);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      auto* modes = w.findChild<QComboBox*>("Combo2");
      QVERIFY(modes);
      const double designed = modes->font().pointSizeF();
      QCOMPARE(modes->geometry().width(), platform::Twips(2175));  // the designed box
      for (int i = 0; i < modes->count(); ++i) {
        modes->setCurrentIndex(i);
        const QString text = modes->currentText();
        QLineEdit* edit = modes->lineEdit();
        QVERIFY2(TextWidth(edit, text) <= platform::ComboTextWidth(modes), qPrintable(text));
        QVERIFY2(edit->font().pointSizeF() <= designed, qPrintable(text));
        QVERIFY2(edit->font().pointSizeF() >= 7.0, qPrintable(text));
        QCOMPARE(edit->cursorPosition(), 0);
      }
      // A mode that fits at the designed size keeps it.
      modes->setEditText("by name");
      QCOMPARE(modes->lineEdit()->font().pointSizeF(), designed);
    }
    QDir::setCurrent(old);
  }

  void endBoxesLeaveTheirCaptionsRoom() {
    ResultGrid grid;
    PropertySelectionDialog dialog(grid);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const char* order[] = {"Check2_2", "Check2_0", "Check2_1"};  // 5' former, 3'former, blunt
    QRect before;
    for (const char* name : order) {
      auto* box = dialog.findChild<QCheckBox*>(name);
      QVERIFY(box);
      QVERIFY2(box->sizeHint().width() < box->width(), name);
      if (before.isValid()) QVERIFY2(before.right() < box->x(), name);
      QVERIFY2(box->geometry().right() < dialog.width(), name);
      before = box->geometry();
    }
    // The first box stays where it was designed.
    QCOMPARE(dialog.findChild<QCheckBox*>("Check2_2")->x(), platform::Twips(960));
  }

  void resultHeadersFitAndLongCellsShowWholeWhenPointedAt() {
    ResultWindow w;
    w.Grid().AddRow("AatII\tGACGTC\t6\tM\tMolecular Biology Resources - CHIMERx\t9.2", w.Grid().Rows() - 1);
    w.Grid().AddRow("AbsI\tCCTCGAGG\t3\tM\tAlpha\t31.28", w.Grid().Rows() - 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* grid = w.findChild<QTableView*>("Grid1");
    QHeaderView* header = grid->horizontalHeader();
    const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin);
    int widths = -1;
    for (int c = 0; c < header->count(); ++c) {
      const QString text = grid->model()->headerData(c, Qt::Horizontal).toString();
      QVERIFY2(TextWidth(header, text) + margin <= header->sectionSize(c), qPrintable(text));
      if (widths >= 0) QCOMPARE(header->sectionSize(c), widths);  // equal columns, as designed
      widths = header->sectionSize(c);
    }
    QVERIFY(w.width() >= platform::Twips(7860));

    // The long maker name, pointed at: its whole text; a short one: nothing.
    const auto tipAt = [&](int row, int column) {
      QToolTip::hideText();
      for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(10);
      const QRect cell = grid->visualRect(grid->model()->index(row, column));
      QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
      QApplication::sendEvent(grid->viewport(), &help);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(0, 4), QString("Molecular Biology Resources - CHIMERx"));
    QCOMPARE(tipAt(1, 4), QString());
  }
};

QTEST_MAIN(TextsFitTest)
#include "texts_fit_uitest.moc"
