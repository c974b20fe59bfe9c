#include "cutbase/database/ui/cutting_sites_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "cutbase/database/cutting_sites.h"
#include "cutbase/database/enzyme_list_file.h"
#include "cutbase/database/list_building.h"
#include "cutbase/database/ui/selection_dialogs.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/twips.h"

namespace cutbase {

CuttingSitesDialog::CuttingSitesDialog(ResultGrid& grid, QWidget* parent)
    : QDialog(parent), grid_(grid) {
  setObjectName("FrmLig");
  setWindowTitle("Cutting Sites");
  setModal(false);
  SizeWindow(this, 1785, 2235, 4635, 1695);
  auto* label = new QLabel("Key enzyme:", this);
  label->setObjectName("Label1");
  platform::PlaceTwips(label, 120, 360, 2775, 255);
  key_ = new QLineEdit("KpnI", this);
  key_->setObjectName("Text1");
  platform::PlaceTwips(key_, 120, 720, 2775, 405);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command1");
  ok->setDefault(true);
  platform::PlaceTwips(ok, 3240, 120, 1095, 495);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Command2");
  cancel->setAutoDefault(false);
  platform::PlaceTwips(cancel, 3240, 960, 1095, 495);
  key_->setFocus();
  connect(ok, &QPushButton::clicked, this, &CuttingSitesDialog::Accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

void CuttingSitesDialog::Accept() {
  KeyEnzyme key;
  KeySearch found;
  {
    platform::BusyCursor busy;
    found = FindKeyEnzyme(EnzymeListPath(), key_->text().toStdString(), key);
  }
  if (found == KeySearch::FileMissing) {
    QMessageBox::information(this, windowTitle(),
                             QString::fromUtf8(kEnzymeListNotFound));
    return;
  }
  if (found == KeySearch::NotFound) {
    QMessageBox::information(this, windowTitle(), "No entry is hit!");
    return;
  }
  CuttingSitePass pass;
  {
    platform::BusyCursor busy;
    pass = SelectByCuttingSites(grid_, key);
  }
  if (pass == CuttingSitePass::KeyCutUnusable) {
    QMessageBox::warning(this, windowTitle(),
                         QString("The cutting position %1 of %2 lies outside its site %3, so its "
                                 "ends cannot be compared. The list was not changed.")
                             .arg(QString::fromStdString(key.cut), QString::fromStdString(key.name),
                                  QString::fromStdString(key.site)));
    return;
  }
  if (pass == CuttingSitePass::RanToEnd) hide();
}

}  // namespace cutbase
