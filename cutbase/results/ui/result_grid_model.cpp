#include "cutbase/results/ui/result_grid_model.h"

#include "platform/ui/text_codec.h"

namespace cutbase {

QString HeaderForDisplay(const std::string& text) {
  QString shown = platform::DecodeForDisplay(text);
  shown.replace(QChar('\\'), QChar(0x00A5));
  return shown;
}

ResultGridModel::ResultGridModel(ResultGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
  grid_.SetChangeListener([this](GridChange c, int first, int last) { OnGridChange(c, first, last); });
}

ResultGridModel::~ResultGridModel() { grid_.SetChangeListener(nullptr); }

int ResultGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.Rows() - 1;
}

int ResultGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGridColumns; }

QVariant ResultGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return platform::DecodeForDisplay(grid_.Cell(index.row() + 1, index.column()));
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return HeaderForDisplay(grid_.Cell(0, section));
  return section + 1;
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex& index) const {
  // Cells are not edited by typing.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ResultGridModel::OnGridChange(GridChange change, int first, int last) {
  switch (change) {
    case GridChange::BeforeInsertRows:
      beginInsertRows({}, first - 1, last - 1);
      break;
    case GridChange::AfterInsertRows:
      endInsertRows();
      emit gridSelectionChanged();  // the view moved its selection with the rows; the grid did not
      break;
    case GridChange::BeforeRemoveRows:
      beginRemoveRows({}, first - 1, last - 1);
      break;
    case GridChange::AfterRemoveRows:
      endRemoveRows();
      emit gridSelectionChanged();
      break;
    case GridChange::BeforeReset:
      beginResetModel();
      break;
    case GridChange::AfterReset:
      endResetModel();
      emit gridSelectionChanged();
      break;
    case GridChange::CellsChanged:
      if (first == 0) emit headerDataChanged(Qt::Horizontal, 0, kGridColumns - 1);
      if (last >= 1) emit dataChanged(index(std::max(first, 1) - 1, 0), index(last - 1, kGridColumns - 1));
      break;
    case GridChange::SelectionChanged:
      emit gridSelectionChanged();
      break;
  }
}

}  // namespace cutbase
