#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

#include "helixor/workbench/ui/editor_area.h"
#include "platform/ui/fit_text.h"

// The file name box renames the current file when it is left within the window, but a
// focus that goes to another window (the Load dialog, which sets the current file itself)
// leaves the record alone.
class NameBoxTest : public QObject {
  Q_OBJECT
 private slots:
  void leavingTheBoxForAnotherWindowKeepsTheCurrentFile() {
    helixor::Document state;
    helixor::EditModel model;
    QWidget host;
    helixor::EditorArea area(state, model, &host);
    state.fileDir = "/data/";
    area.setFileName("old.seq");
    QCOMPARE(QString::fromStdString(state.currentPath), QString("/data/old.seq"));

    // What a confirmed Load leaves before the window puts the new name into the box.
    state.fileDir = "/other/";
    state.shortName = "new.gb";
    state.currentPath = "/other/new.gb";
    QFocusEvent toDialog(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(area.text3(), &toDialog);
    QCOMPARE(QString::fromStdString(state.currentPath), QString("/other/new.gb"));

    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(area.text3(), &tabbedAway);
    QCOMPARE(QString::fromStdString(state.currentPath), QString("/other/old.seq"));
  }

  // A name wider than the designed box is set smaller and shown from its start; a short one
  // keeps the size FS gives it (as far as the box's height allows); the name is unchanged.
  void aLongNameIsShownWhole() {
    helixor::Document state;
    helixor::EditModel model;
    QWidget host;
    helixor::EditorArea area(state, model, &host);
    host.resize(800, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QLineEdit* box = area.text3();
    const QRect designed = box->geometry();
    area.setFileName("x.nuc");
    const double usual = box->font().pointSizeF();
    QVERIFY(usual > 7);
    struct Case {
      const char* name;
      bool smaller;
    };
    for (const Case& c : {Case{"ab.nuc", false}, Case{"J01636.embl", true}, Case{"ECOLAC_embl.embl", true},
                          Case{"a_much_longer_name_than_any_box.embl", true}, Case{"a.seq", false}}) {
      area.setFileName(c.name);
      QCOMPARE(box->text(), QString(c.name));
      QCOMPARE(box->geometry(), designed);
      QCOMPARE(box->cursorPosition(), 0);  // its start in view, not its end
      QCOMPARE(box->font().pointSizeF() < usual, c.smaller);
      QVERIFY(box->font().pointSizeF() >= 7);
      // Whole in the box, or at the smallest size with the whole name when pointed at.
      const bool fits = QFontMetrics(box->font()).horizontalAdvance(c.name) <= platform::LineEditTextWidth(box);
      if (fits) {
        QCOMPARE(box->toolTip(), QString());
      } else {
        QCOMPARE(box->font().pointSizeF(), 7.0);
        QCOMPARE(box->toolTip(), QString(c.name));
      }
    }
    // Typing is not disturbed: the size follows when the box is left.
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, "J01636.embl");
    QCOMPARE(box->font().pointSizeF(), usual);  // from "a.seq"
    box->clearFocus();
    QTRY_VERIFY(box->font().pointSizeF() < usual);
    QVERIFY(QFontMetrics(box->font()).horizontalAdvance(box->text()) <= platform::LineEditTextWidth(box));
  }
};

QTEST_MAIN(NameBoxTest)
#include "name_box_uitest.moc"
