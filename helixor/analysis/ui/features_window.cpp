#include "helixor/analysis/ui/features_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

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

}  // namespace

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
  list_ = new QTableWidget(0, ColumnCount, central);
  list_->setHorizontalHeaderLabels({"Key", "Name", "Start", "End", "Strand", "Length"});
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
  status_ = new QLabel(central);
  row->addWidget(translate_);
  row->addWidget(status_, 1);
  layout->addLayout(row);
  protein_ = new QPlainTextEdit(central);
  protein_->setReadOnly(true);
  protein_->setMaximumHeight(120);
  layout->addWidget(protein_);
  setCentralWidget(central);
  resize(640, 480);

  connect(list_, &QTableWidget::cellActivated, this, [this](int r, int) { ChooseRow(r); });
  connect(list_, &QTableWidget::cellClicked, this, [this](int r, int) { ChooseRow(r); });
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(translate_, &QPushButton::clicked, this, [this] { TranslateCurrent(); });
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
    list_->setItem(r, KeyColumn, key);
    list_->setItem(r, NameColumn, new QTableWidgetItem(QString::fromStdString(f.Name())));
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
  status_->setText(features_.empty() ? QString("The file's header holds no features.")
                   : unreadable ? QString("%1 features, %2 with a location that cannot be read")
                                      .arg(features_.size())
                                      .arg(unreadable)
                                : QString("%1 features").arg(features_.size()));
  UpdateButtons();
}

const Feature* FeaturesWindow::FeatureOfRow(int row) const {
  if (row < 0 || row >= list_->rowCount()) return nullptr;
  const QTableWidgetItem* key = list_->item(row, KeyColumn);
  if (!key) return nullptr;
  const size_t i = key->data(Qt::UserRole).toULongLong();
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
  const Feature* f = FeatureOfRow(list_->currentRow());
  translate_->setEnabled(f && f->readable && f->key == "CDS");
}

}  // namespace helixor
