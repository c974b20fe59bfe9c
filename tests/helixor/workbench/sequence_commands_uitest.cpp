#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/sequence_view.h"

using helixor::MainWindow;

// "Complementary Seq." and "Translate" through the real window: shortcut, menu entry and
// button, with the selection rules and Undo.
class SequenceCommandsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString home_;

  std::unique_ptr<MainWindow> Start(const char* text) {
    auto w = std::make_unique<MainWindow>();
    w->SetMessageHandler([](const QString&) {});
    w->SetProgramStarter([](const helixor::ProgramStart&) { return false; });
    w->Startup("");
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get())) qWarning("window not active");
    w->editorArea().setEditorText(text);
    return w;
  }
  static std::string Text(MainWindow& w) { return w.editModel().Text(); }

 private slots:
  void init() {
    home_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(dir_->path()));
  }
  void cleanup() {
    QDir::setCurrent(home_);
    dir_.reset();
  }

  void complementByShortcutKeepsTheCaret() {
    auto w = Start("ATGC");
    w->editorArea().text1()->setSelection(1, 0);
    QTest::keyClick(w->editorArea().text1(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(Text(*w), std::string("GCAT"));
    QCOMPARE(w->editModel().SelStart(), size_t(1));
    QCOMPARE(w->editModel().SelLength(), size_t(0));
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void complementOfASelectionKeepsItSelectedAndUndoes() {
    auto w = Start("AAAACCCC");
    w->editorArea().text1()->setSelection(2, 4);
    w->MenuAction("Compl")->trigger();
    QCOMPARE(Text(*w), std::string("AAGGTTCC"));
    QCOMPARE(w->editModel().SelStart(), size_t(2));
    QCOMPARE(w->editModel().SelLength(), size_t(4));
    w->MenuAction("Compl")->trigger();
    QCOMPARE(Text(*w), std::string("AAAACCCC"));
    w->MenuAction("Undo")->trigger();
    QCOMPARE(Text(*w), std::string("AAGGTTCC"));
  }

  void translateByButtonAndInLetterMode() {
    auto w = Start("ATGGCCTAA");
    QTest::mouseClick(w->PictureButton(5), Qt::LeftButton);
    QCOMPARE(Text(*w), std::string("MA*"));
    w->MenuAction("Undo")->trigger();
    QCOMPARE(Text(*w), std::string("ATGGCCTAA"));

    w->editorArea().combo1()->setCurrentIndex(1);  // "letter"
    w->editorArea().setEditorText("CCATGGCCTAA");
    w->editorArea().text1()->setSelection(2, 6);
    QTest::keyClick(w->editorArea().text1(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(Text(*w), std::string("MA"));
  }

  void complementButtonFromTheDescriptionWorksOnTheSequence() {
    auto w = Start("ATGC");
    QTest::mouseClick(w->PictureButton(3), Qt::LeftButton);  // to the description
    QVERIFY(!w->editModel().SequenceShown());
    QTest::mouseClick(w->PictureButton(4), Qt::LeftButton);
    QVERIFY(w->editModel().SequenceShown());
    QCOMPARE(Text(*w), std::string("GCAT"));
  }
};

QTEST_MAIN(SequenceCommandsTest)
#include "sequence_commands_uitest.moc"
