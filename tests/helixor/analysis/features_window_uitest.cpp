#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "helixor/analysis/ui/feature_dialog.h"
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

  // The dialog filled in as a user would, then OK; `accepted` says whether it closed.
  struct Answer {
    QString key, name, qualifiers;
    int strand = -1;
    bool keepQualifiers = false;
  };
  int dialogs_ = 0;
  QString dialogMessage_;
  void Answering(const Answer& a) {
    window_->SetDialogRunner([this, a](helixor::FeatureDialog& d) {
      ++dialogs_;
      if (!a.key.isEmpty()) d.KeyChoice().setCurrentIndex(d.KeyChoice().findText(a.key));
      if (!a.name.isNull()) d.NameBox().setText(a.name);
      if (a.strand >= 0) d.StrandChoice().setCurrentIndex(a.strand);
      if (!a.keepQualifiers) d.QualifierBox().setPlainText(a.qualifiers);
      d.accept();
      dialogMessage_ = d.Message().text();
      return d.result();
    });
  }
  void Trigger(int row, const QString& text) {
    std::unique_ptr<QMenu> menu(window_->RowMenu(row));
    for (QAction* a : menu->actions())
      if (a->text() == text) {
        QVERIFY(a->isEnabled());
        a->trigger();
        return;
      }
    QFAIL(qPrintable("no " + text));
  }
  int Shown() {
    int n = 0;
    for (int r = 0; r < window_->List().rowCount(); ++r) n += !window_->List().isRowHidden(r);
    return n;
  }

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
    dialogs_ = 0;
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

  // Added over the selection: in the list at once, with its location and qualifiers; the
  // editor's Undo takes it away and a second Undo (Repeat) brings it back.
  void addOverTheSelectionThenUndo() {
    model_->SetSelection(100, 30);
    Answering({"regulatory", "p1", "regulatory_class=promoter\nnote=\"made here\"\npseudo", 1});
    QPushButton* add = nullptr;
    for (QPushButton* b : window_->findChildren<QPushButton*>())
      if (b->text() == "Add...") add = b;
    QVERIFY(add && add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(dialogs_, 1);
    QCOMPARE(window_->List().rowCount(), 23);
    const helixor::Feature added = open_->Features().back();
    QCOMPARE(added.key, std::string("regulatory"));
    QCOMPARE(added.location, std::string("complement(101..130)"));
    QCOMPARE(added.qualifiers, (std::vector<std::pair<std::string, std::string>>{
                                   {"label", "p1"}, {"regulatory_class", "promoter"}, {"note", "made here"}, {"pseudo", ""}}));
    QCOMPARE(added.FormOf(3), helixor::QualifierForm::Flag);
    // The new row is the current one, its parts and qualifiers in the details pane.
    const int row = window_->List().currentRow();
    QCOMPARE(window_->List().item(row, FeaturesWindow::LocationColumn)->text(), QString("complement(101..130)"));
    QCOMPARE(window_->Details(),
             QString("regulatory complement(101..130)\n/label=p1\n/regulatory_class=promoter\n/note=made here\n/pseudo"));
    QCOMPARE(window_->List().item(row, FeaturesWindow::KeyColumn)->toolTip(), window_->Details());

    model_->Undo();
    QCOMPARE(window_->List().rowCount(), 22);
    model_->Undo();  // Repeat
    QCOMPARE(window_->List().rowCount(), 23);
  }

  // What stops an addition says why, and nothing is added.
  void addRefusalsSayWhy() {
    model_->SetSelection(5, 0);
    Answering({"misc_feature", "x", ""});
    window_->AddCommand();
    QCOMPARE(dialogs_, 0);
    QVERIFY(window_->StatusText().contains("Select the bases"));
    // A qualifier line the table could not hold keeps the dialog open with the reason.
    model_->SetSelection(5, 10);
    Answering({"misc_feature", "x", "bad name=1"});
    window_->AddCommand();
    QCOMPARE(dialogs_, 1);
    QVERIFY2(dialogMessage_.contains("no qualifier name"), qPrintable(dialogMessage_));
    QCOMPARE(open_->Features().size(), size_t(22));
    // While the box shows the description, which is written back over the header, nothing
    // is changed: the change would be lost.
    model_->ToggleView();
    window_->AddCommand();
    QVERIFY(window_->StatusText().contains("show the sequence to change features"));
    window_->DeleteRow(RowOf("CDS", "lacY"));
    QVERIFY(window_->StatusText().contains("show the sequence to change features"));
    QCOMPARE(dialogs_, 1);
    QCOMPARE(open_->Features().size(), size_t(22));
    model_->ToggleView();
    // A FASTA file has no feature table to keep it in.
    open_->document().seqFormat = helixor::SeqFormat::Fasta;
    window_->Refresh();
    window_->AddCommand();
    QCOMPARE(dialogs_, 1);
    QVERIFY(window_->StatusText().contains("no feature table"));
    QCOMPARE(open_->Features().size(), size_t(22));
  }

  // Edited from the row's menu: the name becomes /label, qualifiers left alone keep their
  // form (a bare /codon_start stays bare), the strand turns a join round; Undo restores it.
  void editKeepsWhatWasNotChanged() {
    const int row = RowOf("CDS", "lacZ");
    QVERIFY(row >= 0);
    const size_t index = window_->List().item(row, 0)->data(Qt::UserRole).toULongLong();
    const helixor::Feature before = open_->Features()[index];
    Answering({"CDS", "lacZ alpha", {}, -1, true});
    Trigger(row, "Edit feature...");
    const helixor::Feature after = open_->Features()[index];
    QCOMPARE(after.qualifiers.front(), (std::pair<std::string, std::string>{"label", "lacZ alpha"}));
    QCOMPARE(std::vector(after.qualifiers.begin() + 1, after.qualifiers.end()), before.qualifiers);
    const std::string& header = open_->document().seqHeader;
    QVERIFY(header.find("/codon_start=1") != std::string::npos);
    QVERIFY(header.find("/codon_start=\"1\"") == std::string::npos);
    QVERIFY(header.find("/label=\"lacZ alpha\"") != std::string::npos);
    QCOMPARE(after.location, before.location);
    model_->Undo();
    QCOMPARE(open_->Features()[index].qualifiers, before.qualifiers);

    // The strand of a join: its parts turn round with it, and back.
    helixor::Feature join;
    join.key = "mRNA";
    join.parts = {{0, 10, helixor::Strand::Forward}, {19, 30, helixor::Strand::Forward}};
    join.PartsChanged();
    helixor::FeatureDialog dialog(join, false);
    dialog.StrandChoice().setCurrentIndex(int(helixor::Strand::Reverse));
    helixor::Feature turned;
    QVERIFY(dialog.Build(turned));
    QCOMPARE(turned.location, std::string("complement(join(1..10,20..30))"));
    QCOMPARE(turned.ranges.front().start, size_t(19));  // the reverse strand's order
    dialog.StrandChoice().setCurrentIndex(int(helixor::Strand::Forward));
    QVERIFY(dialog.Build(turned));
    QCOMPARE(turned.location, std::string("join(1..10,20..30)"));
  }

  // Deleted from the row's menu; Undo puts it back where it stood.
  void deleteThenUndo() {
    const int row = RowOf("CDS", "lacY");
    const size_t index = window_->List().item(row, 0)->data(Qt::UserRole).toULongLong();
    Trigger(row, "Delete feature");
    QCOMPARE(window_->List().rowCount(), 21);
    QCOMPARE(RowOf("CDS", "lacY"), -1);
    QVERIFY(window_->StatusText().contains("deleted"));
    model_->Undo();
    QCOMPARE(window_->List().rowCount(), 22);
    QCOMPARE(open_->Features()[index].Name(), std::string("lacY"));
  }

  // A row the list shows after keystrokes it has not followed yet is not acted on.
  void aStaleRowIsNotActedOn() {
    const int row = RowOf("CDS", "lacY");
    model_->ApplyEdit({0, 0, "a"});  // every feature moves; the list follows after a pause
    Trigger(row, "Delete feature");
    QCOMPARE(open_->Features().size(), size_t(22));
    QVERIFY(window_->StatusText().contains("choose the feature again"));
  }

  void filtersByTypeAndText() {
    QComboBox& type = window_->TypeFilter();
    QCOMPARE(type.itemText(0), QString("All types"));
    QStringList types;
    for (int i = 1; i < type.count(); ++i) types << type.itemText(i);
    QCOMPARE(types, (QStringList{"CDS", "gene", "mRNA", "misc_signal", "source", "variation"}));
    int cds = 0;
    for (const helixor::Feature& f : open_->Features()) cds += f.key == "CDS";
    const struct {
      const char* type;
      const char* text;
      int shown;
    } cases[] = {
        {"CDS", "", cds},
        {"", "LACZ", 3},                      // gene, CDS and an mRNA's /note; case ignored
        {"CDS", "lacz", 1},
        {"", "repressor", 3},                 // /note values
        {"", "complement(", 0},               // no feature of ECOLAC is reversed
        {"", "4410..5663", 2},                // a location
        {"", "AAA24052", 1},                  // /protein_id
        {"variation", "zz-no-such", 0},
    };
    for (const auto& c : cases) {
      type.setCurrentIndex(*c.type ? type.findText(c.type) : 0);
      window_->TextFilter().setText(c.text);
      QCOMPARE(Shown(), c.shown);
      for (int r = 0; r < window_->List().rowCount(); ++r)
        if (!window_->List().isRowHidden(r) && *c.type)
          QCOMPARE(window_->List().item(r, 0)->text(), QString(c.type));
      QCOMPARE(window_->StatusText(), QString("%1 of 22 shown").arg(c.shown));
    }
    // The filter holds over a refresh; cleared, every row is back.
    type.setCurrentIndex(type.findText("CDS"));
    window_->TextFilter().clear();
    window_->Refresh();
    QCOMPARE(type.currentText(), QString("CDS"));
    QCOMPARE(Shown(), cds);
    type.setCurrentIndex(0);
    QCOMPARE(Shown(), 22);
    QCOMPARE(window_->StatusText(), QString("22 features"));
  }

  void qualifierLinesAreRead() {
    const struct {
      const char* text;
      bool ok;
      std::vector<std::pair<std::string, std::string>> qualifiers;
      std::vector<helixor::QualifierForm> forms;
    } cases[] = {
        {"note=a b\n\n /gene = lacZ \n", true, {{"note", "a b"}, {"gene", "lacZ"}},
         {helixor::QualifierForm::Quoted, helixor::QualifierForm::Quoted}},
        {"codon_start=2\ntransl_table=11\nnote=\"quoted\"", true,
         {{"codon_start", "2"}, {"transl_table", "11"}, {"note", "quoted"}},
         {helixor::QualifierForm::Bare, helixor::QualifierForm::Bare, helixor::QualifierForm::Quoted}},
        {"pseudo\nnote=", true, {{"pseudo", ""}, {"note", ""}},
         {helixor::QualifierForm::Flag, helixor::QualifierForm::Quoted}},
        {"=value", false, {}, {}},
        {"two words=x", false, {}, {}},
    };
    for (const auto& c : cases) {
      std::vector<std::pair<std::string, std::string>> q;
      std::vector<helixor::QualifierForm> forms;
      std::string why;
      QCOMPARE(helixor::ParseQualifierLines(c.text, q, forms, why), c.ok);
      if (!c.ok) {
        QVERIFY(!why.empty());
        continue;
      }
      QCOMPARE(q, c.qualifiers);
      QCOMPARE(forms, c.forms);
    }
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
