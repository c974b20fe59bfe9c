#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "helixor/analysis/ui/search_key_dialog.h"
#include "helixor/core/edit_model.h"

using helixor::SearchKeyDialog;
using helixor::EditModel;

class SearchKeyDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<EditModel> model_;
  std::unique_ptr<SearchKeyDialog> dialog_;
  QStringList messages_;

  template <typename T>
  T* Control(const char* name) {
    T* w = dialog_->findChild<T*>(name);
    if (!w) qFatal("no control %s", name);
    return w;
  }
  void TypeKey(const QString& text) {
    QLineEdit* edit = dialog_->keyBox()->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  void Use(const char* text, size_t selStart = 0) {
    model_->SetTextRaw(text);
    model_->SetSelection(selStart, 0);
  }

 private slots:
  void init() {
    model_ = std::make_unique<EditModel>();
    dialog_ = std::make_unique<SearchKeyDialog>(*model_);
    messages_.clear();
    dialog_->SetMessageHandler([this](const QString& m) { messages_ << m; });
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
  }
  void cleanup() {
    dialog_.reset();
    model_.reset();
  }

  void controlsCarryTheirCaptions() {
    QCOMPARE(dialog_->windowTitle(), QString("find..."));
    QCOMPARE(dialog_->objectName(), QString("SearchKey"));
    const struct {
      const char* name;
      const char* caption;
    } buttons[] = {{"Command1_0", ">"}, {"Command1_1", "<"},   {"Command4_0", "AMINO"},
                   {"Command4_1", "NUC"}, {"Command3", "Clear"}, {"Command2", "Cancel"}};
    for (const auto& b : buttons) QCOMPARE(Control<QPushButton>(b.name)->text(), QString(b.caption));
    QVERIFY(Control<QToolButton>("Picture1_2"));
    QVERIFY(Control<QToolButton>("Picture1_3"));
    QMenuBar* bar = dialog_->findChild<QMenuBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->actions().value(0)->text(), QString("Clear &Buffer"));
  }

  void typedKeyIsUpperCasedAndTrimmed() {
    TypeKey("gaattc");
    QCOMPARE(dialog_->keyBox()->currentText(), QString("GAATTC"));
    QCOMPARE(dialog_->search().key, std::string("GAATTC"));
    TypeKey(" ga");
    QCOMPARE(dialog_->keyBox()->currentText(), QString("GA"));
    QCOMPARE(dialog_->keyBox()->lineEdit()->cursorPosition(), 2);
  }

  void enterFindsFirstThenNextRepeatsOnceAndMovesOn() {
    Use("acgtACGT");
    QSignalSpy selected(dialog_.get(), &SearchKeyDialog::selectionChanged);
    QSignalSpy focus(dialog_.get(), &SearchKeyDialog::focusEditorRequested);
    TypeKey("cgt");
    QTest::keyClick(dialog_->keyBox()->lineEdit(), Qt::Key_Return);
    QCOMPARE(model_->SelStart(), size_t(1));
    QCOMPARE(model_->SelLength(), size_t(3));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(focus.count(), 1);
    QVERIFY(dialog_->isVisible());

    auto* next = Control<QPushButton>("Command1_0");
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(model_->SelStart(), size_t(1));
    QVERIFY(dialog_->search().keyRepeatSkip);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(model_->SelStart(), size_t(5));
    QVERIFY(messages_.isEmpty());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(messages_, QStringList{"It is Not found!"});
    QCOMPARE(model_->SelStart(), size_t(5));
    QCOMPARE(selected.count(), 3);
    QCOMPARE(focus.count(), 4);
  }

  void previousAndFindFirstPicture() {
    Use("AAAA", 3);
    TypeKey("aa");
    QTest::mouseClick(Control<QPushButton>("Command1_1"), Qt::LeftButton);
    QCOMPARE(model_->SelStart(), size_t(1));
    QCOMPARE(model_->SelLength(), size_t(2));
    Control<QToolButton>("Picture1_3")->click();
    QCOMPARE(model_->SelStart(), size_t(0));
  }

  void reversePictureTurnsTheKeyAndSearchesNothing() {
    Use("TGGATCC", 2);
    QSignalSpy focus(dialog_.get(), &SearchKeyDialog::focusEditorRequested);
    TypeKey("ggatcca");
    Control<QToolButton>("Picture1_2")->click();
    QCOMPARE(dialog_->keyBox()->currentText(), QString("TGGATCC"));
    QCOMPARE(model_->SelStart(), size_t(2));
    QCOMPARE(model_->SelLength(), size_t(0));
    QCOMPARE(focus.count(), 0);
    QVERIFY(messages_.isEmpty());
  }

  void codedSearches() {
    Use("CATGGCC");
    TypeKey("ma");
    QTest::mouseClick(Control<QPushButton>("Command4_0"), Qt::LeftButton);
    QCOMPARE(model_->SelStart(), size_t(1));
    QCOMPARE(model_->SelLength(), size_t(6));

    Use("MAK");
    TypeKey("atggcc");
    QTest::mouseClick(Control<QPushButton>("Command4_1"), Qt::LeftButton);
    QCOMPARE(model_->SelStart(), size_t(0));
    QCOMPARE(model_->SelLength(), size_t(2));

    TypeKey("tttttt");
    QTest::mouseClick(Control<QPushButton>("Command4_1"), Qt::LeftButton);
    QCOMPARE(messages_, QStringList{"It is NOT found!"});
  }

  void historyIsNewestFirstAndTheBufferEntryEmptiesIt() {
    Use("ACGT");
    TypeKey("ac");
    QTest::keyClick(dialog_->keyBox()->lineEdit(), Qt::Key_Return);
    TypeKey("gt");
    QTest::keyClick(dialog_->keyBox(), Qt::Key_Enter);
    QTest::keyClick(dialog_->keyBox(), Qt::Key_Return);
    QComboBox* box = dialog_->keyBox();
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(0), QString("GT"));
    QCOMPARE(box->itemText(1), QString("AC"));
    QCOMPARE(box->currentText(), QString("GT"));

    // Choosing an old key from the list makes it the key.
    box->setCurrentIndex(1);
    QCOMPARE(dialog_->search().key, std::string("AC"));

    QMenuBar* bar = dialog_->findChild<QMenuBar*>();
    bar->actions().value(0)->trigger();
    QCOMPARE(box->count(), 0);
    QCOMPARE(box->currentText(), QString("AC"));
  }

  void clearEmptiesTheKeyAndCancelHides() {
    TypeKey("acgt");
    QTest::mouseClick(Control<QPushButton>("Command3"), Qt::LeftButton);
    QCOMPARE(dialog_->keyBox()->currentText(), QString());
    QCOMPARE(dialog_->search().key, std::string());
    QTest::mouseClick(Control<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(!dialog_->isVisible());
  }

  void searchReadsTheTextTheModelHoldsWhenItRuns() {
    Use("");
    TypeKey("gaattc");
    // The text changes after the dialog was made and the key typed.
    model_->SetTextRaw("TTGAATTC");
    QTest::keyClick(dialog_->keyBox()->lineEdit(), Qt::Key_Return);
    QCOMPARE(model_->SelStart(), size_t(2));
    QVERIFY(messages_.isEmpty());
  }
};

QTEST_MAIN(SearchKeyDialogTest)
#include "search_key_dialog_uitest.moc"
