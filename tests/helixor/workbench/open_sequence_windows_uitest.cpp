// The tool windows and F5 over one open sequence: the same enzymes from a narrowed list, the
// sequence while the description is shown, and document changes reaching them at once.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>
#include <set>

#include "helixor/analysis/ui/digest_window.h"
#include "helixor/analysis/ui/feature_dialog.h"
#include "helixor/analysis/ui/features_window.h"
#include "helixor/analysis/ui/map_window.h"
#include "helixor/workbench/ui/editor_area.h"
#include "helixor/files/features.h"
#include "helixor/workbench/ui/main_window.h"
#include "tests/support/plain_files.h"
#include "tests/support/qt_files.h"
#include "tests/support/scratch_folder.h"

using helixor::DigestWindow;
using helixor::MainWindow;
using helixor::MapWindow;
using Names = std::set<std::string>;

namespace {

// The kept rows of a list: those cutbase did not mark "excepted" in the seventh field.
Names KeptNames(const std::string& list) {
  // A row counts as excepted only when it has at least seven fields and the seventh reads exactly
  // "excepted"; shorter rows are kept. The three-field row "EcoRI\tGAATTC\t2" would therefore give
  // EcoRI.
  Names names;
  size_t from = 0;
  while (from < list.size()) {
    size_t end = list.find("\r\n", from);
    if (end == std::string::npos) end = list.size();
    const std::string line = list.substr(from, end - from);
    // After a last line without CR LF this lands past the end of the list, which the loop
    // condition takes as finished.
    from = end + 2;
    if (line.empty()) continue;
    std::vector<std::string> cells;
    // Splits at each tab and keeps empty cells, so that blank fields earlier in the row do not
    // shift the seventh one away from index 6.
    for (size_t a = 0;;) {
      const size_t tab = line.find('\t', a);
      cells.push_back(line.substr(a, tab == std::string::npos ? std::string::npos : tab - a));
      if (tab == std::string::npos) break;
      a = tab + 1;
    }
    if (cells.size() < 7 || cells[6] != "excepted") names.insert(cells[0]);
  }
  return names;
}

// Collects the text before the first tab of each line of a result file. The set folds several
// lines of one enzyme into one name and drops their order, so it can be compared with the kept
// list directly. The tab search does not stop at the line end, so each line must hold a tab.
Names ResultNames(const QString& path) {
  Names names;
  const std::string res = hxtest::SlurpFile(path.toStdString());
  for (size_t from = 0; from < res.size();) {
    const size_t end = res.find("\r\n", from);
    names.insert(res.substr(from, res.find('\t', from) - from));
    from = end == std::string::npos ? res.size() : end + 2;
  }
  return names;
}

// With cuttingOnly false, enzymes that were counted but have no position are included too; with
// true, only those with at least one cut remain.
Names DigestNames(const DigestWindow& w, bool cuttingOnly) {
  Names names;
  for (const helixor::EnzymeCuts& c : w.Counts())
    if (!cuttingOnly || !c.positions.empty()) names.insert(c.enzyme->name);
  return names;
}

// Cuts the label at " (", so "PstI (2)" gives "PstI"; a label without a count has no " (" and is
// taken whole.
Names MapSiteNames(const MapWindow& w) {
  Names names;
  for (const helixor::MapItem& it : w.Map().items)
    if (it.kind == helixor::MapItemKind::Site) names.insert(it.label.substr(0, it.label.find(" (")));  // "PstI (2)"
  return names;
}

}  // namespace

// Each test gets its own scratch folder and main window, and reaches the tool windows through the
// menu entries as a user would.
class OpenSequenceWindowsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<hxtest::ScratchFolder> dir_;
  // Declared after the folder, so it is also destroyed before it if cleanup has not run.
  std::unique_ptr<MainWindow> w_;

  // Triggers the menu entry, then looks the window up among the main window's children by type and
  // object name. The reference is good only while w_ lives. QVERIFY returns without a value and so
  // cannot be used here; qFatal ends the run before a null pointer could be dereferenced.
  template <typename Window>
  Window& Open(const char* entry, const char* name) {
    w_->MenuAction(entry)->trigger();
    auto* window = w_->findChild<Window*>(name);
    if (!window) qFatal("no %s window", name);
    return *window;
  }

 private slots:
  // The data files and the settings that name the narrowed list are put in place before the main
  // window is created and started on ECOLAC.gb.
  void init() {
    dir_ = std::make_unique<hxtest::ScratchFolder>();
    QVERIFY(dir_->entered());
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/tests/data/narrowed.dat", dir_->filePath("narrowed.dat")));
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/data/ECOLAC.gb", dir_->filePath("ECOLAC.gb")));
    QVERIFY(hxtest::Spit(dir_->filePath("Helixor.dat"),
                         ("resenz file=" + dir_->filePath("narrowed.dat") + "\r\nresenz mode=0\r\nopen editor=0\r\n").toUtf8()));
    w_ = std::make_unique<MainWindow>();
    // Messages only go to the test log; one appearing does not fail a test by itself.
    w_->SetMessageHandler([](const QString& m) { qWarning("message: %s", qPrintable(m)); });
    w_->SetProgramStarter([](const helixor::ProgramStart&) { return false; });
    w_->Startup(dir_->filePath("ECOLAC.gb").toStdString());
  }
  // The window goes first, while the folder with its files still exists.
  void cleanup() {
    w_.reset();
    dir_.reset();
  }

  // Compares three independent routes to the enzyme list: the .res file F5 writes, the digest's
  // counts and the map's sites.
  void aNarrowedListIsTheSameToF5TheDigestAndTheMap() {
    const Names kept = KeptNames(hxtest::SlurpFile(dir_->filePath("narrowed.dat").toStdString()));
    QCOMPARE(kept.size(), size_t(49));
    w_->SearchRestrictionSitesCommand();
    QCOMPARE(ResultNames(dir_->filePath("ECOLAC.res")), kept);
    DigestWindow& digest = Open<DigestWindow>("digest", "Digest");
    QCOMPARE(DigestNames(digest, false), kept);
    QVERIFY(digest.Status().text().startsWith("49 enzymes of "));
    MapWindow& map = Open<MapWindow>("map", "Map");
    map.AllEnzymes().setChecked(true);
    // The map can only place enzymes that have a site, so it is held against the cutting ones and
    // not against all 49. The check for more than 20 keeps two empty sets from passing as equal.
    const Names cutting = DigestNames(digest, true);
    QVERIFY(cutting.size() > 20);
    QCOMPARE(MapSiteNames(map), cutting);
  }

  void theWindowsReadTheSequenceWhileTheDescriptionIsShown() {
    // Taken while the sequence is shown; a window that measured the description instead would
    // report another length below.
    const size_t length = w_->editModel().Size();
    w_->editorArea().toggleView();
    QVERIFY(!w_->editModel().SequenceShown());
    DigestWindow& digest = Open<DigestWindow>("digest", "Digest");
    QVERIFY(!w_->editModel().SequenceShown());  // the window does not switch the box back
    QVERIFY(digest.Status().text().contains(QString("on %1 bp").arg(length)));
    MapWindow& map = Open<MapWindow>("map", "Map");
    QCOMPARE(map.Map().length, length);
    auto& features = Open<helixor::FeaturesWindow>("features", "Features");
    QCOMPARE(features.List().rowCount(), 22);
    // A CDS translates from the sequence; a click selects nothing and says why.
    for (int r = 0; r < features.List().rowCount(); ++r)
      if (features.List().item(r, helixor::FeaturesWindow::KeyColumn)->text() == "CDS") {
        // Makes the first CDS row current, which is the row that TranslateCurrent and the later
        // ChooseRow work on.
        features.List().setCurrentCell(r, 0);
        break;
      }
    QVERIFY(!features.TranslateCurrent().isEmpty());
    // Remembered so that choosing a feature row can be shown to leave both the start and the
    // length as they were.
    const helixor::Selection before = w_->editModel().CurrentSelection();
    features.ChooseRow(features.List().currentRow());
    QCOMPARE(w_->editModel().CurrentSelection().start, before.start);
    QCOMPARE(w_->editModel().CurrentSelection().length, before.length);
  }

  // A feature added in the Features window: the map draws it at once, the file counts as
  // changed, the main window's Undo (Ctrl+Z) takes it away and brings it back, and Save writes
  // it into the file's feature table.
  void anAddedFeatureIsDrawnUndoneAndSaved() {
    // Both windows are open before the feature is added, so the checks below show that they follow
    // a change, not that they read the right state when opened.
    MapWindow& map = Open<MapWindow>("map", "Map");
    auto& features = Open<helixor::FeaturesWindow>("features", "Features");
    // Takes the place of the modal dialog: fills it in, accepts it and hands back its result, so
    // that AddCommand runs on without waiting for a user.
    features.SetDialogRunner([](helixor::FeatureDialog& d) {
      d.KeyChoice().setCurrentIndex(d.KeyChoice().findText("primer_bind"));
      d.NameBox().setText("M13 fwd here");
      d.accept();
      return d.result();
    });
    auto drawn = [&] {
      for (const helixor::MapItem& it : map.Map().items)
        if (it.kind == helixor::MapItemKind::Feature && it.label == "M13 fwd here") return true;
      return false;
    };
    QVERIFY(!w_->HasUnsavedChanges());
    // The selection counts from 0 and the feature table from 1 with both ends included: start 200
    // and length 24 become 201..224, as read back from the saved file.
    w_->editModel().SetSelection(200, 24);
    features.AddCommand();
    QVERIFY(drawn());
    QVERIFY(w_->HasUnsavedChanges());
    QAction* undo = w_->MenuAction("Undo");
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->trigger();
    QVERIFY(!drawn());
    QCOMPARE(features.List().rowCount(), 22);
    QVERIFY(!w_->HasUnsavedChanges());  // the header is as read again
    // A second Undo reverses the first, so the feature is back before saving.
    undo->trigger();
    QVERIFY(drawn());
    QVERIFY(w_->SaveCommand());
    const std::string saved = hxtest::SlurpFile(dir_->filePath("ECOLAC.gb").toStdString());
    // Only the text before the ORIGIN line is parsed. The 22 features of the original file plus
    // the new one make 23, with the new one last.
    const auto read = helixor::ReadFeatures(saved.substr(0, saved.find("\nORIGIN")), helixor::SeqFormat::GenBank);
    QCOMPARE(read.size(), size_t(23));
    QCOMPARE(read.back().key, std::string("primer_bind"));
    QCOMPARE(read.back().location, std::string("201..224"));
    QCOMPARE(*read.back().Qualifier("label"), std::string("M13 fwd here"));
    QVERIFY(!w_->HasUnsavedChanges());
    w_->CloseWithoutAsking();
  }

  // The three windows stay open throughout, and each step changes the document or its settings
  // from outside them.
  void documentChangesReachTheWindowsAtOnce() {
    DigestWindow& digest = Open<DigestWindow>("digest", "Digest");
    MapWindow& map = Open<MapWindow>("map", "Map");
    auto& features = Open<helixor::FeaturesWindow>("features", "Features");
    // Another file: the name in the map's title, the features of its header, its counts.
    QVERIFY(QFile::copy(HX_SOURCE_DIR "/data/AB031077.embl", dir_->filePath("AB031077.embl")));
    // The row count of ECOLAC.gb, needed to tell that the list was filled anew from the other
    // file's header.
    const int before = features.List().rowCount();
    w_->OpenRecentFile(dir_->filePath("AB031077.embl"));
    QVERIFY(map.windowTitle().contains("AB031077"));
    QVERIFY(features.List().rowCount() != before);
    QVERIFY(digest.Status().text().contains(QString("on %1 bp, circular").arg(w_->editModel().Size())));
    QVERIFY(map.Map().circular);
    // "Circular" switched off.
    w_->SetTopologyCommand(helixor::Topology::Linear);
    QVERIFY(!digest.Circular());
    QVERIFY(!map.Map().circular);
    // Another list in Setup counts at once when Setup closes (the notice it sends).
    QVERIFY(hxtest::Spit(dir_->filePath("one.dat"), "EcoRI\tGAATTC\t2\r\n"));
    // The setting is written straight into the settings object, so the notice has to be sent by
    // hand on the next line for the digest to count again.
    w_->settings().resenzFile = dir_->filePath("one.dat").toStdString();
    w_->openSequence().NoteChange(helixor::kSettingsChanged);
    // Asks for all counted enzymes, so EcoRI is expected whether or not it cuts this sequence.
    QCOMPARE(DigestNames(digest, false), (Names{"EcoRI"}));
    w_->CloseWithoutAsking();
  }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(OpenSequenceWindowsTest)
#include "open_sequence_windows_uitest.moc"
