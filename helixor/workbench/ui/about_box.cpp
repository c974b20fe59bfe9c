#include "helixor/workbench/ui/about_box.h"

#include <QLabel>
#include <QPushButton>

#include "helixor/workbench/ui/workbench_icons.h"
#include "platform/ui/twips.h"

namespace helixor {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About Helixor");
  setModal(true);
  setFixedSize(platform::Twips(4200), platform::Twips(2100));

  auto* icon = new QLabel(this);
  icon->setObjectName("Image1");
  platform::PlaceTwips(icon, 240, 240, 720, 720);
  icon->setPixmap(ProgramIcon().pixmap(icon->size()));

  auto* version = new QLabel("Helixor ver 0.09", this);
  version->setObjectName("Label1");
  QFont times("Times New Roman");
  times.setPointSize(14);
  version->setFont(times);
  platform::PlaceTwips(version, 1200, 360, 2880, 480);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  platform::PlaceTwips(ok, 1560, 1320, 1095, 480);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  platform::CentreOnScreen(this);
}

}  // namespace helixor
