#include "helixor/analysis/ui/features_window.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <set>

#include "helixor/core/genetic_codes.h"

namespace helixor {

namespace {

int NumberOf(const std::string* text, int fallback) {
  if (!text) return fallback;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size() ? value : -1;
}

// A cell that sorts by number.
QTableWidgetItem* NumberItem(qulonglong value) {
  auto* item = new QTableWidgetItem;
  item->setData(Qt::DisplayRole, value);
  return item;
}

// A value cut for a tip: a /translation is hundreds of letters.
QString Shortened(const std::string& value, size_t most) {
  if (value.size() <= most) return QString::fromStdString(value);
  return QString::fromStdString(value.substr(0, most)) + QString::fromUtf8("\u2026");
}

bool ContainsFolded(std::string_view hay, std::string_view needle) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                     [&](char a, char b) { return fold(a) == fold(b); }) != hay.end();
}

}  // namespace

QString FeatureDetails(const Feature& feature) {
  QString out = QString::fromStdString(feature.key) + " " + QString::fromStdString(feature.location);
  if (!feature.readable) out += "  (cannot be read)";
  for (size_t i = 0; i < feature.qualifiers.size(); ++i) {
    const auto& [name, value] = feature.qualifiers[i];
    out += "\n/" + QString::fromStdString(name);
    if (feature.FormOf(i) != QualifierForm::Flag) out += "=" + Shortened(value, 200);
  }
  return out;
}

bool FeatureMatches(const Feature& feature, const QString& text) {
  const std::string needle = text.toStdString();
  if (needle.empty()) return true;
  if (ContainsFolded(feature.key, needle) || ContainsFolded(feature.location, needle)) return true;
  for (const auto& [name, value] : feature.qualifiers)
    if (ContainsFolded(value, needle)) return true;
  return false;
}

std::string TranslateFeature(const Feature& feature, std::string_view sequence, std::string& why) {
  if (!feature.readable) {
    why = "The location cannot be read.";
    return {};
  }
  if (feature.HasRemoteParts()) {
    // Its letters are partly in another entry: a protein of the rest would be wrong.
    why = "Part of the location lies in another entry.";
    return {};
  }
  const int start = NumberOf(feature.Qualifier("codon_start"), 1);
  const int tableId = NumberOf(feature.Qualifier("transl_table"), 1);
  const GeneticCodeTable* table = tableId > 0 ? FindGeneticCode(tableId) : nullptr;
  if (start < 1 || start > 3) {
    why = "/codon_start is not 1, 2 or 3.";
    return {};
  }
  if (!table) {
    why = "/transl_table names no known table.";
    return {};
  }
  const std::string letters = FeatureSequence(feature, sequence);
  std::string cds = letters.size() > size_t(start - 1) ? letters.substr(size_t(start - 1)) : std::string();
  cds.resize(cds.size() - cds.size() % 3);  // a partial last codon codes for nothing
  why = "codon start " + std::to_string(start) + ", table " + std::to_string(table->id) + " (" +
        std::string(table->name) + "), " + std::to_string(cds.size()) + " bases";
  return TranslateCodingSequence(cds, *table);
}

FeaturesWindow::FeaturesWindow(OpenSequence& open, QWidget* parent) : QMainWindow(parent), open_(open) {
  setObjectName("Features");
  setWindowTitle("Features");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* filters = new QHBoxLayout;
  typeFilter_ = new QComboBox(central);
  typeFilter_->setObjectName("typeFilter");
  typeFilter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  textFilter_ = new QLineEdit(central);
  textFilter_->setObjectName("textFilter");
  textFilter_->setPlaceholderText("key, name, location or qualifier");
  textFilter_->setClearButtonEnabled(true);
  auto* typeLabel = new QLabel("&Type:", central);
  typeLabel->setBuddy(typeFilter_);
  auto* findLabel = new QLabel("&Find:", central);
  findLabel->setBuddy(textFilter_);
  filters->addWidget(typeLabel);
  filters->addWidget(typeFilter_);
  filters->addWidget(findLabel);
  filters->addWidget(textFilter_, 1);
  layout->addLayout(filters);
  list_ = new QTableWidget(0, ColumnCount, central);
  list_->setHorizontalHeaderLabels({"Key", "Name", "Start", "End", "Strand", "Length", "Location"});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  // Along the sequence at first; a click on a header sorts by that column.
  list_->horizontalHeader()->setSortIndicator(StartColumn, Qt::AscendingOrder);
  list_->setSortingEnabled(true);
  list_->setWordWrap(false);
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(list_, 1);
  auto* row = new QHBoxLayout;
  translate_ = new QPushButton("Translate feature", central);
  add_ = new QPushButton("Add...", central);
  add_->setToolTip("A feature over the bases selected in the sequence box");
  edit_ = new QPushButton("Edit...", central);
  delete_ = new QPushButton("Delete", central);
  status_ = new QLabel(central);
  row->addWidget(translate_);
  row->addWidget(add_);
  row->addWidget(edit_);
  row->addWidget(delete_);
  row->addWidget(status_, 1);
  layout->addLayout(row);
  protein_ = new QPlainTextEdit(central);
  protein_->setReadOnly(true);
  protein_->setMaximumHeight(120);
  layout->addWidget(protein_);
  // Under the list; made after the protein box, which stays the window's first text box.
  details_ = new QPlainTextEdit(central);
  details_->setObjectName("details");
  details_->setReadOnly(true);
  details_->setLineWrapMode(QPlainTextEdit::NoWrap);
  details_->setMaximumHeight(110);
  details_->setPlaceholderText("The chosen feature's location and qualifiers");
  layout->insertWidget(2, details_);
  setCentralWidget(central);
  resize(640, 480);

  connect(list_, &QTableWidget::cellActivated, this, [this](int r, int) { ChooseRow(r); });
  connect(list_, &QTableWidget::cellClicked, this, [this](int r, int) { ChooseRow(r); });
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
    UpdateButtons();
    ShowDetails();
  });
  connect(translate_, &QPushButton::clicked, this, [this] { TranslateCurrent(); });
  connect(add_, &QPushButton::clicked, this, [this] { AddCommand(); });
  connect(edit_, &QPushButton::clicked, this, [this] { EditRow(list_->currentRow()); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteRow(list_->currentRow()); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const int r = list_->rowAt(at.y());
    if (r >= 0) list_->setCurrentCell(r, KeyColumn);
    QMenu* menu = RowMenu(r);
    menu->exec(list_->viewport()->mapToGlobal(at));
    menu->deleteLater();
  });
  auto* deleteKey = new QAction(list_);
  deleteKey->setShortcut(QKeySequence::Delete);
  deleteKey->setShortcutContext(Qt::WidgetShortcut);
  list_->addAction(deleteKey);
  connect(deleteKey, &QAction::triggered, this, [this] { DeleteRow(list_->currentRow()); });
  connect(typeFilter_, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
  connect(textFilter_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  // The features move with the letters: the list follows once typing pauses.
  followEdits_ = new QTimer(this);
  followEdits_->setSingleShot(true);
  followEdits_->setInterval(150);
  connect(followEdits_, &QTimer::timeout, this, [this] { Refresh(); });
  EditListener edits;
  edits.textChanged = [this](const TextChange&) { followEdits_->start(); };
  edits.detached = [this] { modelAttached_ = false; };
  editListener_ = open_.model().Subscribe(std::move(edits));
  modelAttached_ = true;
  DocumentListener listener;
  listener.changed = [this](unsigned changes) {
    if (changes & (kHeaderChanged | kRecordsChanged)) Refresh();
  };
  listener.detached = [this] { attached_ = false; };
  listener_ = open_.Subscribe(std::move(listener));
  attached_ = true;
  Refresh();
}

FeaturesWindow::~FeaturesWindow() {
  if (attached_) open_.Unsubscribe(listener_);
  if (attached_ && modelAttached_) open_.model().Unsubscribe(editListener_);
}

void FeaturesWindow::Refresh() {
  features_ = open_.Features();
  list_->setSortingEnabled(false);
  list_->clearContents();
  list_->setRowCount(static_cast<int>(features_.size()));
  size_t unreadable = 0;
  for (size_t i = 0; i < features_.size(); ++i) {
    const Feature& f = features_[i];
    const int r = static_cast<int>(i);
    auto* key = new QTableWidgetItem(QString::fromStdString(f.key));
    key->setData(Qt::UserRole, static_cast<qulonglong>(i));
    key->setToolTip(FeatureDetails(f));
    list_->setItem(r, KeyColumn, key);
    list_->setItem(r, NameColumn, new QTableWidgetItem(QString::fromStdString(f.Name())));
    list_->setItem(r, LocationColumn, new QTableWidgetItem(QString::fromStdString(f.location)));
    if (!f.readable) {
      ++unreadable;
      list_->setItem(r, StartColumn, new QTableWidgetItem("unreadable"));
      list_->setItem(r, EndColumn, new QTableWidgetItem(QString::fromStdString(f.location)));
      continue;
    }
    if (f.ranges.empty()) {  // wholly in other entries: nothing here to select
      list_->setItem(r, StartColumn, new QTableWidgetItem("other entry"));
      list_->setItem(r, EndColumn, new QTableWidgetItem(QString::fromStdString(f.location)));
      continue;
    }
    list_->setItem(r, StartColumn, NumberItem(f.Start() + 1));
    list_->setItem(r, EndColumn, NumberItem(f.End()));
    list_->setItem(r, StrandColumn, new QTableWidgetItem(StrandText(f.FeatureStrand())));
    size_t length = 0;
    for (const auto& piece : f.ranges) length += piece.end - piece.start;
    list_->setItem(r, LengthColumn, NumberItem(length));
  }
  list_->setSortingEnabled(true);
  list_->resizeColumnsToContents();
  list_->setColumnWidth(NameColumn, std::min(list_->columnWidth(NameColumn), 240));
  protein_->clear();
  summary_ = (features_.empty() ? QString("The file's header holds no features.")
                   : unreadable ? QString("%1 features, %2 with a location that cannot be read")
                                      .arg(features_.size())
                                      .arg(unreadable)
                                : QString("%1 features").arg(features_.size()));
  FillTypes();
  ApplyFilter();
}

void FeaturesWindow::FillTypes() {
  const QString chosen = typeFilter_->currentIndex() > 0 ? typeFilter_->currentText() : QString();
  std::set<std::string> keys;
  for (const Feature& f : features_) keys.insert(f.key);
  const QSignalBlocker block(typeFilter_);
  typeFilter_->clear();
  typeFilter_->addItem("All types");
  for (const std::string& k : keys) typeFilter_->addItem(QString::fromStdString(k));
  // A type that is gone leaves the filter at all.
  typeFilter_->setCurrentIndex(std::max(0, chosen.isEmpty() ? 0 : typeFilter_->findText(chosen)));
}

void FeaturesWindow::ApplyFilter() {
  const std::string type = typeFilter_->currentIndex() > 0 ? typeFilter_->currentText().toStdString() : std::string();
  const QString text = textFilter_->text().trimmed();
  int shown = 0;
  for (int r = 0; r < list_->rowCount(); ++r) {
    const Feature* f = FeatureOfRow(r);
    const bool show = f && (type.empty() || f->key == type) && FeatureMatches(*f, text);
    list_->setRowHidden(r, !show);
    shown += show;
  }
  // Rows hidden above the view would leave the shown ones out of sight.
  const int current = list_->currentRow();
  if (current >= 0 && !list_->isRowHidden(current)) list_->scrollToItem(list_->item(current, KeyColumn));
  else list_->scrollToTop();
  const bool filtered = !type.empty() || !text.isEmpty();
  status_->setText(filtered ? QString("%1 of %2 shown").arg(shown).arg(features_.size()) : summary_);
  UpdateButtons();
  ShowDetails();
}

QString FeaturesWindow::StatusText() const { return status_->text(); }

QString FeaturesWindow::Details() const { return details_->toPlainText(); }

void FeaturesWindow::ShowDetails() {
  const int r = list_->currentRow();
  const Feature* f = r >= 0 && !list_->isRowHidden(r) ? FeatureOfRow(r) : nullptr;
  if (f) details_->setPlainText(FeatureDetails(*f));
  else details_->clear();
}

void FeaturesWindow::Report(const QString& why) {
  if (!why.isEmpty()) status_->setText(why);
}

void FeaturesWindow::AddCommand() {
  QString why;
  const size_t before = open_.Features().size();
  if (!AddFeatureByDialog(open_, this, runDialog_, why)) return Report(why);
  // The window heard of the change and is filled again: the new feature is the last.
  for (int r = 0; r < list_->rowCount(); ++r)
    if (IndexOfRow(r) == before) list_->setCurrentCell(r, KeyColumn);
  status_->setText("Feature added; Undo in the main window takes it away.");
}

void FeaturesWindow::EditRow(int row) {
  const Feature* f = FeatureOfRow(row);
  if (!f) return;
  const size_t index = IndexOfRow(row);
  QString why;
  if (!EditFeatureByDialog(open_, index, *f, this, runDialog_, why)) {
    if (!why.isEmpty()) Refresh();
    return Report(why);
  }
  for (int r = 0; r < list_->rowCount(); ++r)
    if (IndexOfRow(r) == index) list_->setCurrentCell(r, KeyColumn);
  status_->setText("Feature changed; Undo in the main window brings back what it was.");
}

void FeaturesWindow::DeleteRow(int row) {
  const Feature* f = FeatureOfRow(row);
  if (!f) return;
  const size_t index = IndexOfRow(row);
  const std::vector<Feature> now = open_.Features();
  if (index >= now.size() || !SameFeature(now[index], *f)) {
    Refresh();
    return Report("The features moved with an edit: choose the feature again.");
  }
  const QString what = QString::fromStdString(f->key + " " + f->Label());
  if (!open_.model().SequenceShown()) return Report(kDescriptionShownFeatureNote);
  if (!open_.RemoveFeature(index)) return Report("This file's layout has no feature table to write the change into.");
  status_->setText(what.trimmed() + " deleted; Undo in the main window brings it back.");
}

QMenu* FeaturesWindow::RowMenu(int row) {
  auto* menu = new QMenu(this);
  const bool feature = FeatureOfRow(row) != nullptr;
  QAction* edit = menu->addAction("Edit feature...", this, [this, row] { EditRow(row); });
  QAction* remove = menu->addAction("Delete feature", this, [this, row] { DeleteRow(row); });
  edit->setEnabled(feature && open_.HoldsFeatures());
  remove->setEnabled(feature && open_.HoldsFeatures());
  menu->addSeparator();
  menu->addAction("Add feature...", this, [this] { AddCommand(); })->setEnabled(open_.HoldsFeatures());
  return menu;
}

size_t FeaturesWindow::IndexOfRow(int row) const {
  if (row < 0 || row >= list_->rowCount()) return SIZE_MAX;
  const QTableWidgetItem* key = list_->item(row, KeyColumn);
  return key ? static_cast<size_t>(key->data(Qt::UserRole).toULongLong()) : SIZE_MAX;
}

const Feature* FeaturesWindow::FeatureOfRow(int row) const {
  const size_t i = IndexOfRow(row);
  return i < features_.size() ? &features_[i] : nullptr;
}

void FeaturesWindow::ChooseRow(int row) {
  const Feature* f = FeatureOfRow(row);
  if (!f || !f->readable || f->ranges.empty()) return;
  const size_t start = std::min(f->Start(), open_.Length());
  const size_t end = std::min(f->End(), open_.Length());
  // While the box shows the description there are no bases to select.
  if (!open_.Select({start, end - start})) status_->setText(kDescriptionShownNote);
}

QString FeaturesWindow::TranslateCurrent() {
  const Feature* f = FeatureOfRow(list_->currentRow());
  if (!f) return {};
  std::string why;
  const std::string protein = TranslateFeature(*f, open_.Sequence(), why);
  status_->setText(QString::fromStdString(f->key + " " + f->Name() + ": " + why));
  protein_->setPlainText(QString::fromStdString(protein));
  return QString::fromStdString(protein);
}

void FeaturesWindow::UpdateButtons() {
  const int r = list_->currentRow();
  const Feature* f = r >= 0 && !list_->isRowHidden(r) ? FeatureOfRow(r) : nullptr;
  translate_->setEnabled(f && f->readable && f->key == "CDS");
  const bool holds = open_.HoldsFeatures();
  add_->setEnabled(holds);
  edit_->setEnabled(f && holds);
  delete_->setEnabled(f && holds);
  const QString why = holds ? QString() : QString("This file's layout has no feature table: save it as GenBank or EMBL");
  add_->setToolTip(holds ? QString("A feature over the bases selected in the sequence box") : why);
}

}  // namespace helixor
