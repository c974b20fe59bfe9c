#pragma once
// Shows a ResultGrid in a QTableView: model row r is grid row r + 1, the grid's header row
// is the view's horizontal header. Every change of the grid, whoever makes it, reaches the
// view through the grid's listener.
#include <QAbstractTableModel>

#include "cutbase/results/result_grid.h"

namespace cutbase {

class ResultGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ResultGridModel(ResultGrid& grid, QObject* parent = nullptr);
  ~ResultGridModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  ResultGrid& Grid() { return grid_; }

 signals:
  // The grid's own selection was changed (not through the view).
  void gridSelectionChanged();

 private:
  void OnGridChange(GridChange change, int first, int last);

  ResultGrid& grid_;
};

// The header text as shown: the stored 0x5C of "Price(\/U)" drawn as the yen sign, as the
// Japanese system font did.
QString HeaderForDisplay(const std::string& text);

}  // namespace cutbase
