#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "helixor/analysis/ui/features_window.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/sequence_file.h"
#include "tests/support/plain_files.h"

using helixor::FeaturesWindow;

class FeaturesWindowTest : public QObject {
  Q_OBJECT

  helixor::Settings settings_;
  std::unique_ptr<helixor::OpenSequence> open_;
  helixor::EditModel* model_ = nullptr;
  std::unique_ptr<FeaturesWindow> window_;

  int RowOf(const QString& key, const QString& name) {
    QTableWidget& list = window_->List();
    for (int r = 0; r < list.rowCount(); ++r)
      if (list.item(r, FeaturesWindow::KeyColumn)->text() == key &&
          list.item(r, FeaturesWindow::NameColumn)->text() == name)
        return r;
    return -1;
  }

 private slots:
  void init() {
    std::string sequence;
    open_ = std::make_unique<helixor::OpenSequence>(settings_, "");
    helixor::Document& document = open_->document();
    helixor::ParseSequenceFile(hxtest::SlurpFile(HX_SOURCE_DIR "/data/ECOLAC.gb"), document.seqFormat,
                               document.seqHeader, sequence);
    model_ = &open_->model();
    model_->ToggleView();  // the sequence shown, as after startup
    model_->LoadText(sequence);
    window_ = std::make_unique<FeaturesWindow>(*open_);
  }
  void cleanup() {
    window_.reset();
    model_ = nullptr;
    open_.reset();
  }

  void listsEveryFeatureAndSortsByNumber() {
    QTableWidget& list = window_->List();
    QCOMPARE(list.rowCount(), 22);
    QCOMPARE(list.horizontalHeaderItem(FeaturesWindow::LengthColumn)->text(), QString("Length"));
    list.sortItems(FeaturesWindow::StartColumn, Qt::DescendingOrder);
    // By number, not by text: 5727 comes before 1284 and "16" sorts last but one.
    QCOMPARE(list.item(0, FeaturesWindow::StartColumn)->text(), QString("5727"));
    QCOMPARE(list.item(20, FeaturesWindow::StartColumn)->text(), QString("16"));
    QCOMPARE(list.item(21, FeaturesWindow::StartColumn)->text(), QString("1"));
  }

  void choosingSelectsTheSpanAfterSorting() {
    window_->List().sortItems(FeaturesWindow::NameColumn, Qt::AscendingOrder);
    const int row = RowOf("CDS", "lacZ");
    QVERIFY(row >= 0);
    QCOMPARE(window_->List().item(row, FeaturesWindow::LengthColumn)->text(), QString("3075"));
    window_->ChooseRow(row);
    QCOMPARE(model_->CurrentSelection(), (helixor::Selection{1283, 3075}));
    // While the box shows the description there is nothing to select.
    model_->SetSelection(0, 0);
    model_->ToggleView();
    window_->ChooseRow(row);
    QCOMPARE(model_->CurrentSelection(), (helixor::Selection{0, 0}));
  }

  void translationUsesTheFeaturesOwnCode() {
    const int row = RowOf("CDS", "lacI");
    QVERIFY(row >= 0);
    auto* button = window_->findChild<QPushButton*>();
    window_->List().setCurrentCell(row, 0);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // lacI starts with GTG: read as M under its /transl_table=11, as the entry says.
    const helixor::Feature& lacI = window_->Features()[4];
    QCOMPARE(lacI.Name(), std::string("lacI"));
    const QString shown = window_->findChild<QPlainTextEdit*>()->toPlainText();
    QCOMPARE(shown, QString::fromStdString(*lacI.Qualifier("translation")));
    QVERIFY(shown.startsWith("MKPVTLYDVA"));
    // Not a coding feature: nothing to translate.
    window_->List().setCurrentCell(RowOf("source", ""), 0);
    QVERIFY(!button->isEnabled());
  }

  void badCodeQualifiersAreReported() {
    helixor::Feature f;
    f.key = "CDS";
    bool order = false;
    QVERIFY(helixor::ParseLocation("1..9", f.ranges, order));
    f.qualifiers = {{"codon_start", "2"}, {"transl_table", "2"}};
    std::string why;
    // From the second base, table 2: TGA reads as W; the last two letters make no codon.
    QCOMPARE(helixor::TranslateFeature(f, "ATGATGAAA", why), std::string("WW"));
    f.qualifiers = {{"codon_start", "4"}};
    QCOMPARE(helixor::TranslateFeature(f, "ATGAAATAA", why), std::string());
    QVERIFY(why.find("codon_start") != std::string::npos);
    f.qualifiers = {{"transl_table", "99"}};
    QCOMPARE(helixor::TranslateFeature(f, "ATGAAATAA", why), std::string());
    QVERIFY(why.find("transl_table") != std::string::npos);
    // Some of its letters lie in another entry: no protein of the rest.
    QVERIFY(helixor::ParseLocation("join(1..6,X1.1:1..3)", f.ranges, order, &f.parts));
    f.qualifiers.clear();
    QCOMPARE(helixor::TranslateFeature(f, "ATGATGAAA", why), std::string());
    QVERIFY(why.find("another entry") != std::string::npos);
  }
};

QTEST_MAIN(FeaturesWindowTest)
#include "features_window_uitest.moc"
