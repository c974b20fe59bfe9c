#include "helixor/analysis/ui/digest_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <optional>

#include "helixor/analysis/gel_layout.h"
#include "helixor/analysis/map_layout.h"
#include "helixor/analysis/ui/gel_view.h"
#include "platform/atomic_file.h"
#include "platform/install_paths.h"
#include "platform/file_lookup.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/window_fit.h"

namespace helixor {

namespace {

// A cell that sorts by a number of its own; a cell without one sorts after all others.
class NumberItem : public QTableWidgetItem {
 public:
  NumberItem(const QString& text, std::optional<double> key)
      : QTableWidgetItem(text), key_(key ? *key : std::numeric_limits<double>::infinity()) {
    setData(Qt::UserRole + 1, key_);
  }
  bool operator<(const QTableWidgetItem& other) const override {
    return key_ < other.data(Qt::UserRole + 1).toDouble();
  }

 private:
  double key_;
};

QTableWidgetItem* CountItem(size_t n) { return new NumberItem(QString::number(n), static_cast<double>(n)); }

// Each cut as the 1-based base it follows (a cut at the origin of a circle follows the last
// base); a long run is cut short.
QString PositionsText(const std::vector<size_t>& positions, size_t length) {
  constexpr size_t kShown = 12;
  QStringList parts;
  for (size_t i = 0; i < positions.size() && i < kShown; ++i)
    parts << QString::number(positions[i] == 0 ? length : positions[i]);
  QString text = parts.join(", ");
  if (positions.size() > kShown) text += QStringLiteral(", ...");
  return text;
}

QString EndText(const std::string& names) {
  return names.empty() ? QStringLiteral("(end)") : platform::DecodeForDisplay(names);
}

}  // namespace

DigestWindow::DigestWindow(OpenSequence& open, QWidget* parent)
    : QMainWindow(parent), open_(open), model_(open.model()) {
  setObjectName("Digest");
  setWindowTitle("Digest");
  auto* split = new QSplitter(Qt::Horizontal, this);

  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  auto* filterRow = new QHBoxLayout;
  auto* filterLabel = new QLabel("&Show:", left);
  filter_ = new QComboBox(left);
  filter_->setObjectName("Filter");
  filter_->addItems({"all enzymes", "no cut", "cut once", "cut twice", "1-2 cuts", "1 to N cuts"});
  filterLabel->setBuddy(filter_);
  upTo_ = new QSpinBox(left);
  upTo_->setObjectName("UpTo");
  upTo_->setRange(1, 1000000);
  upTo_->setValue(3);
  upTo_->setPrefix("N = ");
  upTo_->setEnabled(false);
  cheapest_ = new QPushButton("C&heapest first", left);
  cheapest_->setObjectName("Cheapest");
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filter_);
  filterRow->addWidget(upTo_);
  filterRow->addStretch(1);
  filterRow->addWidget(cheapest_);
  leftLayout->addLayout(filterRow);

  auto* tables = new QSplitter(Qt::Vertical, left);
  enzymes_ = new QTableWidget(0, ColumnCount, tables);
  enzymes_->setObjectName("Enzymes");
  enzymes_->setHorizontalHeaderLabels(
      {"Enzyme", "Site", "Cuts", "Maker", "Price / unit", "Cuts after base", "Methylation"});
  enzymes_->horizontalHeaderItem(MethylationColumn)
      ->setToolTip("Sites the methylation of the host chosen in Setup blocks (not counted among the cuts, and not "
                   "cut in the digest) or impairs, as the base each cut would follow");
  enzymes_->horizontalHeaderItem(CutsColumn)->setToolTip("The cuts that will be made in the host chosen in Setup");
  enzymes_->horizontalHeaderItem(PriceColumn)
      ->setToolTip("The price of one unit as the enzyme list gives it, in the currency of the catalogue it came from "
                   "(the list does not name it).");
  enzymes_->horizontalHeaderItem(PositionsColumn)
      ->setToolTip("Each cut as the base it follows, counted from 1 (a .res file gives each site's first base "
                   "instead).");
  enzymes_->setSelectionBehavior(QAbstractItemView::SelectRows);
  enzymes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  enzymes_->verticalHeader()->hide();
  enzymes_->verticalHeader()->setDefaultSectionSize(enzymes_->fontMetrics().height() + 6);
  enzymes_->horizontalHeader()->setStretchLastSection(true);
  enzymes_->setWordWrap(false);
  // In list order at first (the name cells sort by it).
  enzymes_->horizontalHeader()->setSortIndicator(NameColumn, Qt::AscendingOrder);
  enzymes_->setSortingEnabled(true);
  enzymes_->setToolTip("Tick the enzymes to digest with; a click on a header sorts by it.");

  auto* lower = new QWidget(tables);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  digestStatus_ = new QLabel(lower);
  digestStatus_->setObjectName("DigestStatus");
  digestStatus_->setWordWrap(true);
  fragmentTable_ = new QTableWidget(0, FragmentColumnCount, lower);
  fragmentTable_->setObjectName("Fragments");
  fragmentTable_->setHorizontalHeaderLabels(
      {"Start", "End", "Length", "Left end", "Right end", "Left end type", "Right end type"});
  fragmentTable_->horizontalHeaderItem(StartColumn)->setToolTip("The fragment's first base, counted from 1.");
  fragmentTable_->horizontalHeaderItem(EndColumn)->setToolTip("The fragment's last base, counted from 1.");
  fragmentTable_->horizontalHeaderItem(LeftEndColumn)
      ->setToolTip("What the cut leaves: blunt, or a 5' or 3' overhang with its bases; \"?\" where the enzyme's "
                   "cut field does not say how the other strand is cut.");
  fragmentTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  fragmentTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  fragmentTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fragmentTable_->verticalHeader()->hide();
  fragmentTable_->verticalHeader()->setDefaultSectionSize(fragmentTable_->fontMetrics().height() + 6);
  fragmentTable_->horizontalHeader()->setStretchLastSection(true);
  fragmentTable_->setWordWrap(false);
  // Along the sequence at first; a click on a header sorts by that column.
  fragmentTable_->horizontalHeader()->setSortIndicator(StartColumn, Qt::AscendingOrder);
  fragmentTable_->setSortingEnabled(true);
  lowerLayout->addWidget(digestStatus_);
  lowerLayout->addWidget(fragmentTable_, 1);
  tables->addWidget(enzymes_);
  tables->addWidget(lower);
  tables->setStretchFactor(0, 3);
  tables->setStretchFactor(1, 2);
  leftLayout->addWidget(tables, 1);
  status_ = new QLabel(left);
  status_->setObjectName("Status");
  status_->setWordWrap(true);
  leftLayout->addWidget(status_);

  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  auto* gelRow = new QHBoxLayout;
  auto* ladderLabel = new QLabel("&Ladder:", right);
  ladder_ = new QComboBox(right);
  ladder_->setObjectName("Ladder");
  ladder_->addItems({"1 kb ladder", "100 bp ladder", "1 kb and 100 bp ladders"});
  ladderLabel->setBuddy(ladder_);
  saveGel_ = new QPushButton("Save &gel...", right);
  saveGel_->setObjectName("SaveGel");
  gelRow->addWidget(ladderLabel);
  gelRow->addWidget(ladder_);
  gelRow->addStretch(1);
  gelRow->addWidget(saveGel_);
  rightLayout->addLayout(gelRow);
  auto* partialRow = new QHBoxLayout;
  partial_ = new QCheckBox("&Partial digest, each site cut by", right);
  partial_->setObjectName("Partial");
  chance_ = new QSpinBox(right);
  chance_->setObjectName("Chance");
  chance_->setRange(1, 100);
  chance_->setValue(50);
  chance_->setSuffix(" %");
  chance_->setEnabled(false);
  partialRow->addWidget(partial_);
  partialRow->addWidget(chance_);
  partialRow->addStretch(1);
  rightLayout->addLayout(partialRow);
  gel_ = new GelView(right);
  gel_->setToolTip(QString());
  rightLayout->addWidget(gel_, 1);

  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setSizes({640, 460});
  setCentralWidget(split);
  platform::FitWindow(this, QSize(1100, 680), "Digest");  // cut to the screen, opened where last left

  recount_ = new QTimer(this);
  recount_->setSingleShot(true);
  recount_->setInterval(400);
  connect(recount_, &QTimer::timeout, this, [this] {
    if (isVisible()) Refresh();
  });
  EditListener listener;
  // An edit makes the counts stale; they are made again once typing pauses.
  listener.textChanged = [this](const TextChange&) {
    stale_ = true;
    recount_->start();
  };
  listener.detached = [this] { subscribed_ = false; };
  subscription_ = model_.Subscribe(std::move(listener));
  subscribed_ = true;
  DocumentListener document;
  // Another file, topology or list counts again at once when shown, else when next shown;
  // a new name or header alone changes no cut.
  document.changed = [this](unsigned changes) {
    if (!(changes & (kTopologyChanged | kRecordsChanged | kSettingsChanged))) return;
    stale_ = true;
    if (isVisible()) Refresh();
  };
  document.detached = [this] { documentSubscribed_ = false; };
  documentSubscription_ = open_.Subscribe(std::move(document));
  documentSubscribed_ = true;

  connect(filter_, &QComboBox::currentIndexChanged, this, [this](int i) {
    upTo_->setEnabled(i == UpToCuts);
    ApplyFilter();
  });
  connect(upTo_, &QSpinBox::valueChanged, this, [this] { ApplyFilter(); });
  connect(ladder_, &QComboBox::currentIndexChanged, this, [this] { UpdateDigest(); });
  connect(partial_, &QCheckBox::toggled, this, [this](bool on) {
    chance_->setEnabled(on);
    UpdateDigest();
  });
  connect(chance_, &QSpinBox::valueChanged, this, [this] { UpdateDigest(); });
  connect(cheapest_, &QPushButton::clicked, this, [this] { SortByPrice(); });
  connect(saveGel_, &QPushButton::clicked, this, [this] { SaveGelCommand(); });
  connect(enzymes_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || item->column() != NameColumn) return;
    ApplyFilter();
    UpdateDigest();
  });
  connect(fragmentTable_, &QTableWidget::cellClicked, this, [this](int r, int) { ChooseFragment(r); });
  connect(fragmentTable_, &QTableWidget::cellActivated, this, [this](int r, int) { ChooseFragment(r); });
  Refresh();
}

DigestWindow::~DigestWindow() {
  if (subscribed_) model_.Unsubscribe(subscription_);
  if (documentSubscribed_) open_.Unsubscribe(documentSubscription_);
}

void DigestWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (stale_) Refresh();
}

void DigestWindow::Refresh() {
  const std::vector<std::string> ticked = Chosen();
  EnzymeListRead read = open_.Enzymes();
  list_ = std::move(read.list);
  listMessage_ = std::move(read.message);
  const std::string note = std::move(read.note);
  const std::string path = read.path;
  counts_.clear();
  circular_ = open_.Circular();
  {
    const std::string& text = open_.Sequence();
    length_ = text.size();
    std::optional<platform::BusyCursor> busy;
    if (text.size() > 1000000) busy.emplace();
    counts_ = CountCuts(text, list_, circular_);
    // Only the cuts that will be made count: the host's methylation may block some sites.
    const Host host = HostFromIndex(open_.settings().hostMethylation).value_or(Host::EColiDamDcm);
    const HostMethylation marks = HostMethylation::Of(host, open_.settings().ecoKIMethylation);
    std::vector<std::string> notes;
    const MethylationTable table = marks.Any() ? ReadMethylationBeside(path, platform::DataDir(), notes)
                                               : MethylationTable{};
    methylation_ = KeepWhereItCuts(text, circular_, marks, table, counts_);
    hostNote_ = marks.Any() ? QString(", grown in %1: %2 sites blocked")
                                  .arg(QString::fromLatin1(HostText(host)))
                                  .arg(methylation_.Blocked())
                            : QString();
  }
  stale_ = false;
  FillEnzymes();
  SetChosen(ticked);
  listStatus_ = (listMessage_.empty()
                       ? QString("%1 enzymes of %2 on %3 bp, %4")
                             .arg(counts_.size())
                             .arg(platform::DecodeForDisplay(path))
                             .arg(length_)
                             .arg(circular_ ? "circular" : "linear") +
                             hostNote_
                       : platform::DecodeForDisplay(listMessage_));
  listNote_ = note.empty() ? QString() : "; " + platform::DecodeForDisplay(note);
  ReadLadders();
  ApplyFilter();
}

void DigestWindow::FillEnzymes() {
  filling_ = true;
  const int sortColumn = enzymes_->horizontalHeader()->sortIndicatorSection();
  const Qt::SortOrder sortOrder = enzymes_->horizontalHeader()->sortIndicatorOrder();
  enzymes_->setSortingEnabled(false);
  enzymes_->clearContents();
  enzymes_->setRowCount(static_cast<int>(counts_.size()));
  for (size_t i = 0; i < counts_.size(); ++i) {
    const DigestEnzyme& e = *counts_[i].enzyme;
    const int r = static_cast<int>(i);
    // The name cell sorts in list order and carries the tick.
    auto* name = new NumberItem(platform::DecodeForDisplay(e.name), static_cast<double>(i));
    name->setData(Qt::UserRole, static_cast<qulonglong>(i));
    name->setFlags(name->flags() | Qt::ItemIsUserCheckable);
    name->setCheckState(Qt::Unchecked);
    enzymes_->setItem(r, NameColumn, name);
    auto* site = new QTableWidgetItem(platform::DecodeForDisplay(e.site));
    site->setToolTip(site->text());
    enzymes_->setItem(r, SiteColumn, site);
    enzymes_->setItem(r, CutsColumn, CountItem(counts_[i].positions.size()));
    enzymes_->setItem(r, PositionsColumn, new QTableWidgetItem(PositionsText(counts_[i].positions, length_)));
    QStringList marks;
    if (i < methylation_.blocked.size() && !methylation_.blocked[i].empty())
      marks << "blocked " + PositionsText(methylation_.blocked[i], length_);
    if (i < methylation_.impaired.size() && !methylation_.impaired[i].empty())
      marks << "impaired " + PositionsText(methylation_.impaired[i], length_);
    enzymes_->setItem(r, MethylationColumn, new QTableWidgetItem(marks.join("; ")));
    auto* maker = new QTableWidgetItem(platform::DecodeForDisplay(e.maker));
    maker->setToolTip(maker->text());
    enzymes_->setItem(r, MakerColumn, maker);
    // A price the list writes "23." reads as the amount it is.
    enzymes_->setItem(r, PriceColumn,
                      new NumberItem(e.price ? QString::number(*e.price, 'f', 2) : platform::DecodeForDisplay(e.priceText), e.price));
  }
  enzymes_->setColumnHidden(MakerColumn, !list_.hasPrices);
  enzymes_->setColumnHidden(PriceColumn, !list_.hasPrices);
  cheapest_->setEnabled(list_.hasPrices);
  enzymes_->setSortingEnabled(true);
  if (sortColumn >= 0 && sortColumn < ColumnCount) enzymes_->sortItems(sortColumn, sortOrder);
  enzymes_->resizeColumnsToContents();
  // A long maker's name or site is cut short (its tip holds it whole), so the cut positions
  // are in sight when the window opens.
  const int cap = enzymes_->fontMetrics().averageCharWidth() * 22;
  for (int c : {SiteColumn, MakerColumn})
    if (enzymes_->columnWidth(c) > cap) enzymes_->setColumnWidth(c, cap);
  filling_ = false;
  ApplyFilter();
}

const DigestEnzyme* DigestWindow::EnzymeOfRow(int row) const {
  const QTableWidgetItem* name = enzymes_->item(row, NameColumn);
  if (!name) return nullptr;
  const size_t i = name->data(Qt::UserRole).toULongLong();
  return i < counts_.size() ? counts_[i].enzyme : nullptr;
}

void DigestWindow::ApplyFilter() {
  const int filter = filter_->currentIndex();
  const size_t upTo = static_cast<size_t>(upTo_->value());
  int shown = 0;
  for (int r = 0; r < enzymes_->rowCount(); ++r) {
    const QTableWidgetItem* name = enzymes_->item(r, NameColumn);
    const size_t i = name ? name->data(Qt::UserRole).toULongLong() : counts_.size();
    const size_t n = i < counts_.size() ? counts_[i].positions.size() : 0;
    bool keep = true;
    switch (filter) {
      case NoCut: keep = n == 0; break;
      case CutOnce: keep = n == 1; break;
      case CutTwice: keep = n == 2; break;
      case OneOrTwoCuts: keep = n == 1 || n == 2; break;
      case UpToCuts: keep = n >= 1 && n <= upTo; break;
      default: break;
    }
    if (name && name->checkState() == Qt::Checked) keep = true;
    enzymes_->setRowHidden(r, !keep);
    shown += keep;
  }
  enzymes_->setProperty("shownRows", shown);
  // What the list holds, then what of it is shown and ticked.
  if (!listStatus_.isEmpty() && listMessage_.empty()) {
    int ticked = 0;
    for (int r = 0; r < enzymes_->rowCount(); ++r)
      if (const QTableWidgetItem* name = enzymes_->item(r, NameColumn); name && name->checkState() == Qt::Checked) ++ticked;
    status_->setText(listStatus_ + QString("; %1 shown, %2 ticked").arg(shown).arg(ticked) + listNote_);
  } else {
    status_->setText(listStatus_);
  }
}

void DigestWindow::SetFilter(Filter filter, int upTo) {
  upTo_->setValue(upTo);
  filter_->setCurrentIndex(filter);
  ApplyFilter();
}

void DigestWindow::SetLadder(LadderChoice choice) { ladder_->setCurrentIndex(choice); }

void DigestWindow::SetPartial(bool on, int percent) {
  chance_->setValue(percent);
  partial_->setChecked(on);
  UpdateDigest();
}

void DigestWindow::SetChosen(const std::vector<std::string>& names) {
  filling_ = true;
  for (int r = 0; r < enzymes_->rowCount(); ++r) {
    const DigestEnzyme* e = EnzymeOfRow(r);
    const bool on = e && std::find(names.begin(), names.end(), e->name) != names.end();
    enzymes_->item(r, NameColumn)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
  ApplyFilter();
  UpdateDigest();
}

std::vector<std::string> DigestWindow::Chosen() const {
  // In list order, whatever the table's sort.
  std::vector<std::pair<size_t, std::string>> on;
  for (int r = 0; r < enzymes_->rowCount(); ++r) {
    const QTableWidgetItem* name = enzymes_->item(r, NameColumn);
    const DigestEnzyme* e = EnzymeOfRow(r);
    if (e && name->checkState() == Qt::Checked) on.emplace_back(name->data(Qt::UserRole).toULongLong(), e->name);
  }
  std::sort(on.begin(), on.end());
  std::vector<std::string> names;
  for (auto& [i, n] : on) names.push_back(std::move(n));
  return names;
}

void DigestWindow::SortByPrice() { enzymes_->sortItems(PriceColumn, Qt::AscendingOrder); }

void DigestWindow::UpdateDigest() {
  std::vector<const EnzymeCuts*> chosen;
  for (int r = 0; r < enzymes_->rowCount(); ++r) {
    const QTableWidgetItem* name = enzymes_->item(r, NameColumn);
    if (!name || name->checkState() != Qt::Checked) continue;
    const size_t i = name->data(Qt::UserRole).toULongLong();
    if (i < counts_.size()) chosen.push_back(&counts_[i]);
  }
  std::sort(chosen.begin(), chosen.end());  // list order: counts_ is in list order
  std::vector<EnzymeCuts> all;
  for (const EnzymeCuts* c : chosen) all.push_back(*c);
  fragments_.clear();
  if (!chosen.empty()) fragments_ = DigestFragments(length_, all, circular_);

  fragmentTable_->setSortingEnabled(false);
  fragmentTable_->clearContents();
  const int listed = static_cast<int>(std::min<size_t>(fragments_.size(), kListedFragments));
  fragmentTable_->setRowCount(listed);
  for (int r = 0; r < listed; ++r) {
    const Fragment& f = fragments_[static_cast<size_t>(r)];
    auto* start = CountItem(f.start);
    start->setData(Qt::UserRole, r);
    fragmentTable_->setItem(r, StartColumn, start);
    fragmentTable_->setItem(r, EndColumn, CountItem(f.end));
    fragmentTable_->setItem(r, LengthColumn, CountItem(f.length));
    fragmentTable_->setItem(r, LeftColumn, new QTableWidgetItem(f.circle ? QString("(uncut circle)") : EndText(f.left)));
    fragmentTable_->setItem(r, RightColumn, new QTableWidgetItem(f.circle ? QString("(uncut circle)") : EndText(f.right)));
    if (!f.circle) {
      const std::string& text = open_.Sequence();
      fragmentTable_->setItem(r, LeftEndColumn, new QTableWidgetItem(EndKindText(f.left, f.start - 1, text)));
      fragmentTable_->setItem(r, RightEndColumn, new QTableWidgetItem(EndKindText(f.right, f.end % length_, text)));
    }
  }
  fragmentTable_->setSortingEnabled(true);
  fragmentTable_->resizeColumnsToContents();

  ShowDigestStatus(chosen.size());

  // A lane per ticked enzyme, one for all of them together, and the ladders at the sides.
  std::vector<GelLaneInput> lanes;
  const int ladder = ladder_->currentIndex();
  const std::vector<Ladder>& ladders = GelLadders();
  auto ladderLane = [&](const Ladder& l) {
    GelLaneInput lane;
    lane.title = l.name;
    lane.lengths = l.sizes;
    lane.ladder = true;
    return lane;
  };
  const bool partial = partial_->isChecked();
  const double chance = chance_->value() / 100.0;
  size_t tooMany = 0;
  auto digestLane = [&](const std::string& title, const std::vector<Fragment>& fragments,
                        const std::vector<const EnzymeCuts*>& by) {
    GelLaneInput lane;
    lane.title = title;
    std::vector<size_t> cuts;
    for (const EnzymeCuts* c : by) cuts.insert(cuts.end(), c->positions.begin(), c->positions.end());
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    if (partial && cuts.size() <= kMaxPartialCuts && !cuts.empty()) {
      for (const PartialPiece& piece : PartialDigest(length_, cuts, circular_, chance)) {
        lane.lengths.push_back(piece.length);
        lane.amounts.push_back(piece.amount);
      }
      return lane;
    }
    if (partial && cuts.size() > kMaxPartialCuts) tooMany = std::max(tooMany, cuts.size());
    for (const Fragment& f : fragments) lane.lengths.push_back(f.length);
    lane.circle = fragments.size() == 1 && fragments[0].circle;
    return lane;
  };
  if (ladder > BothLadders && size_t(ladder - BothLadders - 1) < ownLadders_.size()) {
    lanes.push_back(ladderLane(ownLadders_[size_t(ladder - BothLadders - 1)]));
  } else {
    lanes.push_back(ladderLane(ladders[ladder == HundredBpLadder ? 1 : 0]));
  }
  std::string together;
  for (const EnzymeCuts* c : chosen) {
    // One enzyme alone is the digest already made.
    lanes.push_back(
        digestLane(c->enzyme->name, chosen.size() == 1 ? fragments_ : DigestFragments(length_, {*c}, circular_), {c}));
    together += (together.empty() ? "" : "+") + c->enzyme->name;
  }
  if (chosen.size() > 1) lanes.push_back(digestLane(together, fragments_, chosen));
  if (tooMany > 0)
    digestStatus_->setText(digestStatus_->text() +
                           QString("; %1 cut places are too many for a partial digest (at most %2): the gel shows "
                                   "the complete digest")
                               .arg(tooMany)
                               .arg(kMaxPartialCuts));
  else if (partial && !chosen.empty())
    digestStatus_->setText(digestStatus_->text() +
                           QString("; the gel shows a partial digest, each site cut by %1 %").arg(chance_->value()));
  if (ladder == BothLadders) lanes.push_back(ladderLane(ladders[1]));
  gel_->SetLanes(std::move(lanes));
  saveGel_->setEnabled(!counts_.empty());
}

void DigestWindow::ShowDigestStatus(size_t ticked) {
  if (ticked == 0) {
    digestStatus_->setText("Tick one or more enzymes to digest with.");
    return;
  }
  const int listed = fragmentTable_->rowCount();
  QString text = ticked == 1 ? QString("1 enzyme ticked: ") : QString("%1 enzymes ticked: ").arg(ticked);
  text += fragments_.size() == 1 ? QString("1 fragment") : QString("%1 fragments").arg(fragments_.size());
  if (fragments_.size() > static_cast<size_t>(listed)) text += QString(", the first %1 listed").arg(listed);
  digestStatus_->setText(text);
}

QString DigestWindow::EndKindText(const std::string& names, size_t cut, const std::string& text) const {
  if (names.empty()) return QString();  // a linear end
  // Two enzymes cutting at one place ("A/B") each say what they leave.
  QStringList parts;
  size_t from = 0;
  while (from <= names.size()) {
    const size_t slash = std::min(names.find('/', from), names.size());
    const std::string name = names.substr(from, slash - from);
    const auto e = std::find_if(list_.enzymes.begin(), list_.enzymes.end(), [&](const DigestEnzyme& d) { return d.name == name; });
    const std::string kind = e == list_.enzymes.end() ? "?" : EndDescription(EndAt(*e, text, cut, circular_));
    if (!parts.contains(QString::fromStdString(kind))) parts << QString::fromStdString(kind);
    from = slash + 1;
  }
  return parts.join(" / ");
}

void DigestWindow::ReadLadders() {
  const std::string path = platform::ResolveIgnoringCase(open_.DataDir(), kLaddersFile);
  QFile file(QFile::decodeName(path.c_str()));
  LaddersRead read;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    read = ParseLadders(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  }
  // The built-in markers keep their places in the list; the file's others come after them.
  ownLadders_.clear();
  for (Ladder& l : read.ladders) {
    const bool builtIn = std::any_of(GelLadders().begin(), GelLadders().end(), [&](const Ladder& b) { return b.name == l.name; });
    if (!builtIn) ownLadders_.push_back(std::move(l));
  }
  const QString current = ladder_->currentText();
  const QSignalBlocker block(ladder_);
  while (ladder_->count() > BothLadders + 1) ladder_->removeItem(ladder_->count() - 1);
  for (const Ladder& l : ownLadders_) ladder_->addItem(platform::DecodeForDisplay(l.name));
  const int again = ladder_->findText(current);
  ladder_->setCurrentIndex(again >= 0 ? again : OneKbLadder);
  if (!read.problems.empty())
    listNote_ += QString("; %1 %2").arg(platform::DecodeForDisplay(path), platform::DecodeForDisplay(read.problems.front())) +
                 (read.problems.size() > 1 ? QString(" (and %1 more lines)").arg(read.problems.size() - 1) : QString());
}

QString DigestWindow::GelTitle() const {
  const std::vector<std::string> chosen = Chosen();
  QStringList names;
  for (const std::string& n : chosen) names << platform::DecodeForDisplay(n);
  return QString("%1 (%2 bp, %3), %4%5; %6")
      .arg(QString::fromStdString(MapName(open_.document())))
      .arg(length_)
      .arg(circular_ ? "circular" : "linear")
      .arg(names.isEmpty() ? QString("no enzyme") : names.join(", "))
      .arg(partial_->isChecked() ? QString(", partial (each site cut by %1 %)").arg(chance_->value()) : QString())
      .arg(QDate::currentDate().toString(Qt::ISODate));
}

QString DigestWindow::SuggestedGelName() const {
  QString name = QString::fromStdString(MapName(open_.document()));
  for (const std::string& n : Chosen()) name += "_" + platform::DecodeForDisplay(n);
  // Only letters, digits and a few marks: an enzyme or record name holds no folder or option.
  for (QChar& c : name)
    if (!c.isLetterOrNumber() && c != '_' && c != '-' && c != '.') c = '_';
  return QString::fromStdString(open_.document().fileDir) + name + "_gel.png";
}

void DigestWindow::ChooseFragment(int row) {
  const QTableWidgetItem* start = fragmentTable_->item(row, StartColumn);
  if (!start || stale_) return;
  if (!model_.SequenceShown()) {
    status_->setText(kDescriptionShownNote);
    return;
  }
  const size_t i = start->data(Qt::UserRole).toULongLong();
  if (i >= fragments_.size()) return;
  const Fragment& f = fragments_[i];
  const size_t size = model_.Size();
  const size_t from = std::min(f.start - 1, size);
  // Across the origin the box cannot hold the two pieces as one selection: the piece up to
  // the end is selected.
  const size_t to = f.end >= f.start ? std::min(f.end, size) : size;
  open_.Select({from, to - from});
}

bool DigestWindow::SaveGel(const QString& path, QString& error, int width, int height) {
  gel_->SetTitle(GelTitle());
  if (path.endsWith(".svg", Qt::CaseInsensitive)) return gel_->SaveSvg(path, width, height, error);
  return gel_->SavePng(path, width, height, error);
}

void DigestWindow::SaveGelCommand() {
  QString filter;
  QString path =
      QFileDialog::getSaveFileName(this, "Save gel", SuggestedGelName(), "PNG image (*.png);;SVG drawing (*.svg)", &filter);
  if (path.isEmpty()) return;
  // A name without its type gets the one chosen in the dialog.
  if (!path.endsWith(".png", Qt::CaseInsensitive) && !path.endsWith(".svg", Qt::CaseInsensitive))
    path += filter.contains("svg") ? ".svg" : ".png";
  QString error;
  if (!SaveGel(path, error, std::max(gel_->width(), 480), std::max(gel_->height(), 400)))
    QMessageBox::warning(this, "Digest", QString("%1 could not be written: %2").arg(path, error));
}

}  // namespace helixor
