/*
 * Builds the window that plans how to put an insert into the open sequence and shows the plans
 * found. Plan takes a fresh copy of the vector, reads the enzyme list and tables, gathers the
 * form's choices into request_ and hands that to PlanCloning; FillPlans turns result_ into table
 * rows. A change of the current row leads to ChoosePlan, which digests vector and insert again for
 * the text and the gel. SaveProduct ligates the current row's plan from the same request_. The
 * request points into list_ and tables_, so those members must stay unchanged while request_ is in
 * use.
 */
#include "helixor/analysis/ui/cloning_plan_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "helixor/analysis/gel_layout.h"
#include "helixor/analysis/ui/gel_view.h"
#include "helixor/files/sequence_file.h"
#include "platform/install_paths.h"
#include "platform/text_rules.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/text_codec.h"

namespace helixor {

namespace {

QString Text(const std::string& s) { return platform::DecodeForDisplay(s); }

// A missing price is kept apart from a price of zero: no value gives "no price", 0 gives "0.00"
// and 23 gives "23.00".
QString Price(const std::optional<double>& price) {
  return price ? QString::number(*price, 'f', 2) : QStringLiteral("no price");
}

// Takes one character per buffer and joins their names with a slash; an empty string gives an
// empty cell.
QString BufferLetters(const std::string& numbers) {
  QStringList letters;
  for (char c : numbers) letters << Text(BufferName(c));
  return letters.join('/');
}

// An end without overhang bases shows its kind alone; otherwise the bases follow the kind after a
// blank.
QString EndText(const CutEnd& end) {
  return end.overhang.empty() ? QString::fromLatin1(end.Kind())
                              : QString("%1 %2").arg(QString::fromLatin1(end.Kind()), Text(end.overhang));
}

// The fragments of a molecule cut where `enzymes` will cut it (blocked sites left out).
std::vector<Fragment> Digest(const std::string& upper, bool circular, const std::vector<const DigestEnzyme*>& enzymes,
                             const MethylatedBases* marks, const MethylationTable* table) {
  // One entry per enzyme, in the order given, even when an enzyme has no cut left. Impaired sites
  // still count as cuts here; only the blocked ones drop out. Without a table the sensitivity
  // passed on is null.
  std::vector<EnzymeCuts> cuts;
  for (const DigestEnzyme* e : enzymes) {
    EnzymeCuts c;
    c.enzyme = e;
    for (const CutEnd& end : EnzymeCutEnds(upper, circular, *e, marks, table ? table->Find(e->name) : nullptr))
      if (end.state != SiteCut::Blocked) c.positions.push_back(static_cast<size_t>(end.top));
    // std::unique removes only neighbours that are equal, so the sort has to come first.
    // Afterwards a place stands once in the enzyme's list, in rising order: 700, 200, 700 becomes
    // 200, 700.
    std::sort(c.positions.begin(), c.positions.end());
    c.positions.erase(std::unique(c.positions.begin(), c.positions.end()), c.positions.end());
    cuts.push_back(std::move(c));
  }
  return DigestFragments(upper.size(), cuts, circular);
}

// One line per fragment with its first and last base, its length and the enzymes at its two sides.
// A side that names no enzyme is written as "end".
QString FragmentsText(const std::vector<Fragment>& fragments) {
  QStringList lines;
  for (const Fragment& f : fragments)
    lines << QString("  %1..%2  %3 bp  (%4 | %5)")
                 .arg(f.start)
                 .arg(f.end)
                 .arg(f.length)
                 .arg(f.left.empty() ? QStringLiteral("end") : Text(f.left),
                      f.right.empty() ? QStringLiteral("end") : Text(f.right));
  return lines.join('\n');
}

// Keeps the order of the fragments, one length for each, as the gel lanes take them.
std::vector<size_t> Lengths(const std::vector<Fragment>& fragments) {
  std::vector<size_t> out;
  for (const Fragment& f : fragments) out.push_back(f.length);
  return out;
}

}  // namespace

// Lays out the form, the plan table, the details and the gel, then connects them. Child widgets
// get a parent here or through the layouts, so Qt deletes them with the window.
CloningPlanWindow::CloningPlanWindow(OpenSequence& open, QWidget* parent) : QMainWindow(parent), open_(open) {
  setObjectName("CloningPlan");
  setWindowTitle("Cloning plan");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  auto* form = new QGridLayout;
  vectorLabel_ = new QLabel(central);
  vectorLabel_->setObjectName("Vector");
  region_ = new QComboBox(central);
  region_->setObjectName("Region");
  region_->setToolTip("Where the vector may be opened");
  auto* regionLabel = new QLabel("&Open the vector in:", central);
  regionLabel->setBuddy(region_);
  form->addWidget(new QLabel("Vector:", central), 0, 0);
  form->addWidget(vectorLabel_, 0, 1, 1, 3);
  form->addWidget(regionLabel, 1, 0);
  form->addWidget(region_, 1, 1, 1, 3);

  insertLabel_ = new QLabel("(none)", central);
  insertLabel_->setObjectName("InsertName");
  auto* fromFile = new QPushButton("&File...", central);
  fromFile->setObjectName("InsertFile");
  auto* fromClipboard = new QPushButton("&Clipboard", central);
  fromClipboard->setObjectName("InsertClipboard");
  auto* fromSelection = new QPushButton("&Selection", central);
  fromSelection->setObjectName("InsertSelection");
  fromSelection->setToolTip("The selected letters of the open sequence");
  auto* insertButtons = new QHBoxLayout;
  insertButtons->addWidget(insertLabel_, 1);
  insertButtons->addWidget(fromFile);
  insertButtons->addWidget(fromClipboard);
  insertButtons->addWidget(fromSelection);
  form->addWidget(new QLabel("Insert:", central), 2, 0);
  form->addLayout(insertButtons, 2, 1, 1, 3);

  keep_ = new QLineEdit(central);
  keep_->setObjectName("Keep");
  keep_->setPlaceholderText("the whole insert");
  keep_->setToolTip("The part of the insert to clone, as C..D (1-based)");
  auto* keepLabel = new QLabel("&Keep:", central);
  keepLabel->setBuddy(keep_);
  host_ = new QComboBox(central);
  host_->setObjectName("Host");
  // The entries are added in the order of the Host values, so that the list index is the host's
  // number. SetHost and Plan both convert between the two by that rule.
  for (size_t i = 0; i < kHostCount; ++i) host_->addItem(QString::fromLatin1(HostText(static_cast<Host>(i))));
  // A stored number outside the list is moved to the nearest entry, so the box never starts
  // without a host.
  host_->setCurrentIndex(std::clamp(open_.settings().hostMethylation, 0, static_cast<int>(kHostCount) - 1));
  ecoKI_ = new QCheckBox("EcoKI", central);
  ecoKI_->setObjectName("EcoKI");
  ecoKI_->setChecked(open_.settings().ecoKIMethylation);
  twoStep_ = new QCheckBox("&Two buffers too", central);
  twoStep_->setObjectName("TwoStep");
  twoStep_->setToolTip("Also list pairs that share no buffer, after the others");
  maxPrice_ = new QLineEdit(central);
  maxPrice_->setObjectName("MaxPrice");
  maxPrice_->setPlaceholderText("any price");
  auto* plan = new QPushButton("&Plan", central);
  plan->setObjectName("PlanButton");
  plan->setDefault(true);
  auto* options = new QHBoxLayout;
  options->addWidget(keep_, 1);
  options->addWidget(new QLabel("Host:", central));
  options->addWidget(host_);
  options->addWidget(ecoKI_);
  options->addWidget(twoStep_);
  options->addWidget(new QLabel("Up to:", central));
  options->addWidget(maxPrice_);
  options->addWidget(plan);
  form->addWidget(keepLabel, 3, 0);
  form->addLayout(options, 3, 1, 1, 3);
  layout->addLayout(form);

  auto* split = new QSplitter(Qt::Vertical, central);
  // Starts without rows; FillPlans sets their number. The header labels below must stay in the
  // order of the Column constants, as must the cells made in FillPlans.
  plans_ = new QTableWidget(0, ColumnCount, split);
  plans_->setObjectName("Plans");
  plans_->setHorizontalHeaderLabels({"Enzymes", "Price", "Makers", "Direction", "Buffer", "Vector cut after base",
                                     "Insert cut after base", "How", "Notes"});
  plans_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One plan at a time: the details, the gel and the saved product all belong to a single current
  // row.
  plans_->setSelectionMode(QAbstractItemView::SingleSelection);
  plans_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  plans_->verticalHeader()->hide();
  plans_->horizontalHeader()->setStretchLastSection(true);
  plans_->setWordWrap(false);
  plans_->setToolTip("Cheapest first; cuts are given as \"after base N\", counted from 1");
  auto* lower = new QSplitter(Qt::Horizontal, split);
  details_ = new QPlainTextEdit(lower);
  details_->setObjectName("Details");
  details_->setReadOnly(true);
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::Monospace);
  details_->setFont(fixed);
  gel_ = new GelView(lower);
  gel_->setObjectName("Gel");
  lower->setStretchFactor(0, 3);
  lower->setStretchFactor(1, 2);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  status_ = new QLabel(central);
  status_->setObjectName("Status");
  status_->setWordWrap(true);
  saveProduct_ = new QPushButton("Save p&roduct...", central);
  saveProduct_->setObjectName("SaveProduct");
  saveProduct_->setToolTip("Write the chosen plan's product as a GenBank file, its features carried over");
  // Nothing can be saved until a plan is current; ChoosePlan switches the button on and off.
  saveProduct_->setEnabled(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(saveProduct_);
  layout->addLayout(bottom);
  setCentralWidget(central);

  connect(fromFile, &QPushButton::clicked, this, [this] { ChooseInsertFile(); });
  connect(fromClipboard, &QPushButton::clicked, this, [this] { InsertFromClipboard(); });
  connect(fromSelection, &QPushButton::clicked, this, [this] { InsertFromSelection(); });
  connect(plan, &QPushButton::clicked, this, [this] { Plan(); });
  // Follows the current cell, not clicks, so the arrow keys and the selectRow call in Plan update
  // the details as well. When the table loses its rows the row arrives as -1.
  connect(plans_, &QTableWidget::currentCellChanged, this, [this](int row) { ChoosePlan(row); });
  connect(saveProduct_, &QPushButton::clicked, this, [this] { SaveProductCommand(); });
  resize(980, 640);
  // Comes last because it fills the vector label and the region list, which must exist by now.
  Refresh();
}

CloningPlanWindow::~CloningPlanWindow() = default;

// Takes the vector's letters and features from the open sequence and builds the region list anew.
// The letters are a copy in upper case, so later edits show up only after another call; Plan makes
// one before it starts.
void CloningPlanWindow::Refresh() {
  vector_ = platform::UpperAsciiCopy(open_.Sequence());
  vectorFeatures_ = open_.Features();
  const QString name = Text(open_.document().shortName);
  vectorLabel_->setText(QString("%1, %2 bp, taken as circular%3")
                            .arg(name.isEmpty() ? QStringLiteral("(no name)") : name)
                            .arg(vector_.size())
                            .arg(open_.Circular() ? QString() : QStringLiteral(" (the file says linear)")));
  // Clearing the list loses the current entry, so its index is noted first and set again at the
  // end.
  const int chosen = region_->currentIndex();
  region_->clear();
  region_->addItem("the whole vector");
  region_->addItem("the selection");
  for (const Feature& f : vectorFeatures_) {
    // A feature that could not be read or has no range gives no place to open the vector in, so it
    // gets no entry. List positions and feature indexes can therefore differ, which is why the
    // entry carries the feature's index as its data.
    if (!f.readable || f.ranges.empty()) continue;
    const std::string label = f.Name();
    region_->addItem(QString("%1 %2..%3%4")
                         .arg(Text(f.key))
                         .arg(f.Start() + 1)
                         .arg(f.End())
                         .arg(label.empty() ? QString() : " " + Text(label)),
                     QVariant::fromValue(static_cast<qulonglong>(&f - vectorFeatures_.data())));
  }
  // The choice is restored by position. If the list has become shorter than that, or nothing was
  // chosen yet, the whole vector is taken.
  region_->setCurrentIndex(chosen >= 0 && chosen < region_->count() ? chosen : WholeVector);
}

// Reads into local objects first, so a file that fails leaves the former insert as it was. The
// reason goes both to the caller and to the status line. On success the header decides whether the
// insert is circular and supplies its features.
bool CloningPlanWindow::LoadInsert(const QString& path, QString& error) {
  Document document;
  std::string letters;
  const FileResult read = ReadSequenceFile(platform::EncodeFromDisplay(path), document, letters);
  if (!read) {
    error = Text(read.message);
    status_->setText(error);
    return false;
  }
  SetInsert(letters, QFileInfo(path).fileName(), HeaderSaysCircular(document.seqHeader, document.seqFormat),
            ReadFeatures(document.seqHeader, document.seqFormat));
  return true;
}

// The one place where the insert's letters, name, shape and features are set, so they change
// together. The letters are stored in upper case like the vector's. A caller that gives neither
// shape nor features gets a linear insert with none.
void CloningPlanWindow::SetInsert(const std::string& letters, const QString& name, bool circular,
                                  std::vector<Feature> features) {
  insert_ = platform::UpperAsciiCopy(letters);
  insertName_ = name;
  insertCircular_ = circular;
  insertFeatures_ = std::move(features);
  insertLabel_->setText(QString("%1, %2 bp%3").arg(name).arg(insert_.size()).arg(circular ? ", circular" : ""));
}

// Keeps only ASCII letters, so line breaks, blanks and position numbers in the copied text fall
// away: "1 acgt 5 ttga" becomes "acgtttga". If nothing is left, the former insert stays.
void CloningPlanWindow::InsertFromClipboard() {
  std::string letters;
  for (QChar c : QApplication::clipboard()->text())
    if (c.isLetter() && c.unicode() < 128) letters += static_cast<char>(c.unicode());
  if (letters.empty()) {
    status_->setText("The clipboard holds no letters");
    return;
  }
  SetInsert(letters, "clipboard");
}

// Copies the selected letters, so the insert does not follow later edits or another selection. An
// empty selection, or one that starts past the end, only sets the status.
void CloningPlanWindow::InsertFromSelection() {
  const Selection s = open_.model().CurrentSelection();
  const std::string& text = open_.Sequence();
  if (s.length == 0 || s.start >= text.size()) {
    status_->setText("Select the insert's letters in the sequence first");
    return;
  }
  // The name counts from 1: a selection that starts at 99 and is 50 long is called "selection
  // 100..149".
  SetInsert(text.substr(s.start, s.length), QString("selection %1..%2").arg(s.start + 1).arg(s.start + s.length));
}

void CloningPlanWindow::ChooseInsertFile() {
  const QString path = QFileDialog::getOpenFileName(this, "Insert");
  if (path.isEmpty()) return;
  QString error;
  // The error text needs no further handling here, as LoadInsert has already put it in the status
  // line.
  LoadInsert(path, error);
}

void CloningPlanWindow::SetRegion(int choice) { region_->setCurrentIndex(choice); }
void CloningPlanWindow::SetKeep(const QString& text) { keep_->setText(text); }
void CloningPlanWindow::SetHost(Host host) { host_->setCurrentIndex(static_cast<int>(host)); }
void CloningPlanWindow::SetTwoStep(bool on) { twoStep_->setChecked(on); }

// Checks the inputs one by one and stops at the first that cannot be used, with the reason in the
// status line. It returns true once PlanCloning has run, even if that found no plan;
// result_.message is then shown instead of a count.
bool CloningPlanWindow::Plan() {
  // Lives until the function returns, so the early returns restore the cursor too.
  platform::BusyCursor busy;
  Refresh();
  // The old result is dropped before the rows. Removing rows can move the current cell and so call
  // ChoosePlan, which must then find no plan to show. It also means a failed check below leaves no
  // outdated plans on view.
  result_ = PlanResult{};
  plans_->setRowCount(0);
  details_->clear();
  gel_->SetLanes({});
  if (vector_.empty()) {
    status_->setText("The open sequence holds no letters to take as the vector");
    return false;
  }
  if (insert_.empty()) {
    status_->setText("Choose the insert: a file, the clipboard or the selection");
    return false;
  }
  const EnzymeListRead read = open_.Enzymes();
  if (!read.found || read.list.enzymes.empty()) {
    status_->setText(Text(read.message));
    return false;
  }
  // The window keeps its own list: request_ holds its address, and ChoosePlan later looks up
  // enzymes in it and takes pointers to them.
  list_ = read.list;
  const Host host = HostFromIndex(host_->currentIndex()).value_or(Host::EColiDamDcm);
  request_ = PlanRequest{};
  request_.host = HostMethylation::Of(host, ecoKI_->isChecked());
  tables_ = ReadPlanTables(read.path, platform::DataDir(), request_.host.Any());
  request_.vector = vector_;
  request_.insert = insert_;
  request_.insertCircular = insertCircular_;
  request_.enzymes = &list_;
  request_.methylation = &tables_.methylation;
  // A null pointer tells the planner that no buffer table was found, as opposed to a table that is
  // there but empty.
  request_.buffers = tables_.haveBuffers ? &tables_.buffers : nullptr;
  request_.twoStep = twoStep_->isChecked();
  const int region = region_->currentIndex();
  // The whole vector needs no branch: request_ was made new above, and its region is then left as
  // it was created.
  if (region == SelectedRegion) {
    const Selection s = open_.model().CurrentSelection();
    if (s.length == 0) {
      status_->setText("Select the region to open the vector in first");
      return false;
    }
    // Spans are half-open and count from 0. The end is held to the vector's length: a start of 900
    // and a length of 200 in 1000 bases give 900 to 1000.
    request_.region = Span{s.start, std::min(vector_.size(), s.start + s.length)};
  } else if (region >= FirstFeature) {
    // Reads the feature's index from the entry's data, since the entry's position is shifted by
    // the fixed choices and by skipped features.
    const size_t index = static_cast<size_t>(region_->currentData().toULongLong());
    if (index < vectorFeatures_.size())
      request_.region = Span{vectorFeatures_[index].Start(), vectorFeatures_[index].End()};
  }
  std::string why;
  // The whole insert is the default; the parser overwrites it only when the field holds text, and
  // a text it rejects ends the planning.
  request_.keep = Span{0, insert_.size()};
  const QString keep = keep_->text().trimmed();
  if (!keep.isEmpty() && !ParseSpanText(keep.toStdString(), insert_.size(), insertCircular_, request_.keep, why)) {
    status_->setText("Keep: " + Text(why));
    return false;
  }
  // On a linear insert an empty span would keep nothing, so it is taken as the whole insert. On a
  // circular one equal ends are passed on as they are.
  if (request_.keep.start == request_.keep.end && !insertCircular_) request_.keep = Span{0, insert_.size()};
  const QString limit = maxPrice_->text().trimmed();
  // An empty field sets no limit, which differs from a limit of 0. Text that is not a number, or a
  // negative one, stops the planning.
  if (!limit.isEmpty()) {
    bool ok = false;
    const double value = limit.toDouble(&ok);
    if (!ok || value < 0) {
      status_->setText("Up to: \"" + limit + "\" is not a price");
      return false;
    }
    request_.maxPrice = value;
  }
  result_ = PlanCloning(request_);
  FillPlans();
  QStringList notes;
  for (const std::string& note : tables_.notes) notes << Text(note);
  if (!read.note.empty()) notes << Text(read.note);
  const QString count = result_.plans.empty() ? Text(result_.message)
                                              : QString("%1 plans from %2 enzymes of %3")
                                                    .arg(result_.plans.size())
                                                    .arg(list_.enzymes.size())
                                                    .arg(Text(read.path));
  status_->setText(notes.isEmpty() ? count : count + "; " + notes.join("; "));
  // Making the first row current triggers ChoosePlan through the table's signal, so the first
  // plan's details and gel appear without a click.
  if (!result_.plans.empty()) plans_->selectRow(0);
  return true;
}

// Writes result_.plans to the table in their own order. Row i is plan i, and ChoosePlan and
// SaveProduct rely on that when they use the row as an index.
void CloningPlanWindow::FillPlans() {
  plans_->setRowCount(static_cast<int>(result_.plans.size()));
  const size_t n = vector_.size();
  for (size_t i = 0; i < result_.plans.size(); ++i) {
    const CloningPlan& p = result_.plans[i];
    QStringList names, makers;
    for (const PlanEnzyme& e : p.enzymes) {
      names << Text(e.name);
      makers << Text(e.maker);
    }
    QStringList vectorCuts{QString::number(CutAfterBase(p.vectorLeft, n))};
    // With a single enzyme the vector is opened by one cut, so the right end would only repeat the
    // left; two enzymes show both places.
    if (p.enzymes.size() == 2) vectorCuts << QString::number(CutAfterBase(p.vectorRight, n));
    // Insert positions refer to the molecule that is really cut: the primed product when the plan
    // uses PCR, otherwise the insert itself. The length must come from the same molecule.
    const size_t m = p.pcr ? p.pcrInsert.size() : insert_.size();
    const QStringList insertCuts{QString::number(CutAfterBase(p.insertLeft, m)),
                                 QString::number(CutAfterBase(p.insertRight, m))};
    QStringList notes;
    for (const std::string& note : p.notes) notes << Text(note);
    const QString cells[ColumnCount] = {
        names.join(", "),
        Price(p.price),
        makers.join(", "),
        p.directional ? (p.insertReversed ? "directional, insert reversed" : "directional") : "either way",
        p.twoStep ? "two steps" : BufferLetters(p.buffer),
        vectorCuts.join(", "),
        insertCuts.join(", ") + (p.pcr ? " (primed)" : ""),
        p.pcr ? QString("PCR: primers add %1, %2").arg(Text(p.primerSites[0]), Text(p.primerSites[1])) : "digest",
        notes.join("; ")};
    // The table takes ownership of the new items.
    for (int c = 0; c < ColumnCount; ++c) plans_->setItem(static_cast<int>(i), c, new QTableWidgetItem(cells[c]));
  }
  plans_->resizeColumnsToContents();
}

// Rebuilds the details and the gel for one row from request_, the plan and the letters. A row
// outside the result, such as -1 when the table is emptied, clears both and switches saving off.
void CloningPlanWindow::ChoosePlan(int row) {
  saveProduct_->setEnabled(row >= 0 && static_cast<size_t>(row) < result_.plans.size());
  if (row < 0 || static_cast<size_t>(row) >= result_.plans.size()) {
    details_->clear();
    gel_->SetLanes({});
    return;
  }
  const CloningPlan& p = result_.plans[static_cast<size_t>(row)];
  std::vector<const DigestEnzyme*> enzymes;
  for (const PlanEnzyme& e : p.enzymes)
    for (const DigestEnzyme& d : list_.enzymes)
      if (d.name == e.name && d.maker == e.maker && d.site == e.site) {
        // A plan carries its enzyme's name, maker and site, not a pointer, and all three must
        // agree because a list may hold one name from several makers. The break takes the first
        // match only, so an enzyme enters the digest once.
        enzymes.push_back(&d);
        break;
      }
  // The vector is marked and cut as a circle here whatever its file says, in line with the label
  // set by Refresh.
  const MethylatedBases vectorMarks(vector_, true, request_.host);
  const std::string& insertLetters = p.pcr ? p.pcrInsert : insert_;
  // A PCR product is a linear piece even if its template was a circle, and copies made in a tube
  // carry no methylation from a host. Both facts change which sites are cut, so the digest below
  // gets them.
  const bool insertCircular = !p.pcr && insertCircular_;
  const MethylatedBases insertMarks(insertLetters, insertCircular, p.pcr ? HostMethylation{} : request_.host);
  const std::vector<Fragment> vectorFragments = Digest(vector_, true, enzymes, &vectorMarks, &tables_.methylation);
  const std::vector<Fragment> insertFragments =
      Digest(insertLetters, insertCircular, enzymes, &insertMarks, &tables_.methylation);
  // Ligated here for the product's size, the number of features carried over and the names of
  // those dropped; SaveProduct makes it again for the file.
  const Product product = LigateProduct(request_, p, vectorFeatures_, insertFeatures_);

  QStringList lines;
  QStringList names;
  for (const PlanEnzyme& e : p.enzymes) names << Text(e.name) + " (" + Text(e.site) + ", " + Price(e.price) + ")";
  lines << names.join(" + ");
  lines << QString("Vector ends: %1 | %2").arg(EndText(p.vectorLeft), EndText(p.vectorRight));
  lines << QString("Insert ends: %1 | %2%3")
               .arg(EndText(p.insertLeft), EndText(p.insertRight),
                    p.insertReversed ? QStringLiteral(" (goes in reversed)") : QString());
  if (p.pcr)
    lines << QString("Primers add %1 before the kept part and %2 after it")
                 .arg(Text(p.primerSites[0]), Text(p.primerSites[1]));
  lines << "" << QString("Vector digest (%1 bp, circular):").arg(vector_.size()) << FragmentsText(vectorFragments);
  lines << QString("Insert digest (%1 bp%2):").arg(insertLetters.size()).arg(p.pcr ? ", the primed product" : "")
        << FragmentsText(insertFragments);
  lines << "" << QString("Product: %1 bp, circular, %2 features carried over")
                     .arg(product.sequence.size())
                     .arg(product.features.size());
  for (const std::string& d : product.dropped) lines << "  not carried: " + Text(d);
  for (const std::string& note : p.notes) lines << "Note: " + Text(note);
  details_->setPlainText(lines.join('\n'));

  std::vector<GelLaneInput> lanes;
  const Ladder& ladder = GelLadders().front();
  // The last two values say whether the lane is a ladder and whether it holds an uncut circle. The
  // digest lanes set the latter only if the sole fragment is still a circle.
  lanes.push_back(GelLaneInput{ladder.name, ladder.sizes, true, false});
  lanes.push_back(GelLaneInput{"vector", Lengths(vectorFragments), false,
                               vectorFragments.size() == 1 && vectorFragments[0].circle});
  lanes.push_back(GelLaneInput{p.pcr ? "PCR insert" : "insert", Lengths(insertFragments), false,
                               insertFragments.size() == 1 && insertFragments[0].circle});
  gel_->SetLanes(std::move(lanes));
}

// Writes the plan of the table's current row, so a plan has to be current first. The error is set
// on both ways of failing, and the status line is left to the caller.
bool CloningPlanWindow::SaveProduct(const QString& path, QString& error) {
  const int row = plans_->currentRow();
  if (row < 0 || static_cast<size_t>(row) >= result_.plans.size()) {
    error = "Choose a plan first";
    return false;
  }
  const CloningPlan& plan = result_.plans[static_cast<size_t>(row)];
  // Uses the stored request_, not the form, so changes of host, region or price limit made since
  // the last Plan do not alter the product's making.
  const Product product = LigateProduct(request_, plan, vectorFeatures_, insertFeatures_);
  ProductNames names;
  names.vector = open_.document().shortName;
  // The name was kept as display text and is turned back to the encoding that files and headers
  // use.
  names.insert = platform::EncodeFromDisplay(insertName_);
  names.keep = keep_->text().trimmed().toStdString();
  const std::string header = ProductHeader(request_, plan, product, names);
  const FileResult written =
      WriteSequenceFile(SeqFormat::GenBank, header, product.sequence, platform::EncodeFromDisplay(path));
  if (!written) {
    error = Text(written.message);
    return false;
  }
  return true;
}

// Cancelling the dialog ends the command without a message. The offer to open the product appears
// only after a successful write and only if SetOpenElsewhere has supplied a function.
void CloningPlanWindow::SaveProductCommand() {
  const QString path = QFileDialog::getSaveFileName(this, "Save product", "product.gb", "GenBank (*.gb *.gbk)");
  if (path.isEmpty()) return;
  QString error;
  if (!SaveProduct(path, error)) {
    QMessageBox::warning(this, "Save product", error);
    return;
  }
  status_->setText("The product is written to " + path);
  if (openElsewhere_ &&
      QMessageBox::question(this, "Save product", "Open the product in another helixor?") == QMessageBox::Yes)
    openElsewhere_(platform::EncodeFromDisplay(path));
}

}  // namespace helixor
