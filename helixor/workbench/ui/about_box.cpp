#include "helixor/workbench/ui/about_box.h"

#include <QLabel>
#include <QPushButton>

#include "helixor/workbench/ui/workbench_icons.h"
#include "platform/licence.h"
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

  // Under the picture and the version, above the button.
  auto* licence = new QLabel(QString::fromUtf8(platform::kLicenceLine.data(), int(platform::kLicenceLine.size())), this);
  licence->setObjectName("Label2");
  QFont small("Times New Roman");
  small.setPointSize(9);
  licence->setFont(small);
  licence->setAlignment(Qt::AlignCenter);
  platform::PlaceTwips(licence, 240, 1000, 3720, 280);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  platform::PlaceTwips(ok, 1560, 1320, 1095, 480);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  platform::CentreOnScreen(this);
}

}  // namespace helixor
