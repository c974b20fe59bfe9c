#include "helixor/files/ui/record_chooser.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "helixor/files/sequence_file.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/twips.h"

namespace helixor {

RecordChooser::RecordChooser(const std::string& fileName, const std::vector<RecordSummary>& records,
                             QWidget* parent)
    : QDialog(parent) {
  setObjectName("RecordChooser");
  setWindowTitle("Choose a record");
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(
      QString("\"%1\" holds %2 records. Which one do you want to open?")
          .arg(platform::DecodeForList(fileName))
          .arg(records.size()),
      this);
  label->setObjectName("lblRecords");
  label->setWordWrap(true);
  layout->addWidget(label);

  table_ = new QTableWidget(static_cast<int>(records.size()), 3, this);
  table_->setObjectName("tblRecords");
  table_->setHorizontalHeaderLabels({"Name", "Length", "Description"});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(true);  // the 1-based record numbers
  table_->horizontalHeader()->setStretchLastSection(true);
  for (size_t i = 0; i < records.size(); ++i) {
    const int row = static_cast<int>(i);
    table_->setItem(row, 0, new QTableWidgetItem(platform::DecodeForList(records[i].name)));
    auto* length = new QTableWidgetItem(QString::number(records[i].length));
    length->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(row, 1, length);
    table_->setItem(row, 2, new QTableWidgetItem(platform::DecodeForList(records[i].description)));
  }
  table_->resizeColumnsToContents();
  layout->addWidget(table_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("buttons");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept(); });
  layout->addWidget(buttons);

  choose(0);
  resize(platform::Twips(7200), platform::Twips(4200));
}

size_t RecordChooser::chosen() const {
  const int row = table_->currentRow();
  return row < 0 ? 0 : static_cast<size_t>(row);
}

void RecordChooser::choose(size_t record) {
  table_->setCurrentCell(static_cast<int>(record), 0);
  table_->selectRow(static_cast<int>(record));
}

std::optional<size_t> ChooseRecord(const std::string& fileName, const std::vector<RecordSummary>& records,
                                   QWidget* parent) {
  RecordChooser chooser(fileName, records, parent);
  // The arrow while the user chooses, whatever hourglass the caller holds.
  struct Arrow {
    Arrow() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~Arrow() { QApplication::restoreOverrideCursor(); }
  } arrow;
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  return chooser.chosen();
}

}  // namespace helixor
