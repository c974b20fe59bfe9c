#include "cutbase/results/ui/about_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "cutbase/results/cutbase_version.h"
#include "cutbase/results/ui/cutbase_icons.h"
#include "platform/licence.h"
#include "platform/ui/twips.h"

namespace cutbase {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("About Cutbase");
  setWindowIcon(WindowIcon());
  auto* picture = new QLabel(this);
  picture->setObjectName("Picture1");
  picture->setPixmap(AboutPicture().scaled(64, 64));
  auto* version = new QLabel(QString("Cutbase ver ") + kCutbaseVersion, this);
  version->setObjectName("Label1");
  QFont f("Times New Roman");
  f.setPointSizeF(12);
  version->setFont(f);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("cmdOK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);  // accept() hides the dialog

  auto* licence = new QLabel(QString::fromUtf8(platform::kLicenceLine.data(), int(platform::kLicenceLine.size())), this);
  licence->setObjectName("Label2");
  QFont small("Times New Roman");
  small.setPointSizeF(9);
  licence->setFont(small);

  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addSpacing(platform::Twips(240));
  auto* words = new QVBoxLayout;
  words->addWidget(version);
  words->addWidget(licence);
  top->addLayout(words, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  note_ = new QLabel(this);
  note_->setObjectName("Label3");
  note_->setWordWrap(true);
  note_->setTextFormat(Qt::PlainText);
  note_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(note_);
  layout->addLayout(buttons);
  setFixedSize(platform::Twips(4500), platform::Twips(2200));
}

void AboutBox::SetNote(const QString& text) {
  note_->setText(text);
  note_->setVisible(!text.isEmpty());
  if (text.isEmpty()) {
    setFixedSize(platform::Twips(4500), platform::Twips(2200));
    return;
  }
  // Wide enough for a provenance line, tall enough for all of them.
  const int width = platform::Twips(6000);
  note_->setFixedWidth(width - platform::Twips(400));
  setFixedSize(width, platform::Twips(2200) + note_->heightForWidth(note_->width()) + platform::Twips(120));
}

}  // namespace cutbase
