#include "helixor/files/ui/load_dialog.h"

#include <filesystem>

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QHideEvent>
#include <QShowEvent>

#include "helixor/files/assembled_entry.h"
#include "helixor/files/file_dialog_rules.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/sequence_formats.h"
#include "helixor/files/ui/file_browser.h"
#include "helixor/files/ui/record_chooser.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/twips.h"

#include <sys/stat.h>

namespace helixor {

LoadDialog::LoadDialog(Document& document, QWidget* parent) : QDialog(parent), document_(document) {
  setObjectName("fload");
  setWindowTitle("Load Seq.");
  setModal(true);
  // A fixed layout: no maximize or minimize, only the title and the close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(platform::Twips(5655), platform::Twips(5520));
  if (auto* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().topLeft() + QPoint(platform::Twips(3000), platform::Twips(1095)));

  const QFont mincho = DialogFont(MinchoFamily());
  const QFont times = DialogFont("Times New Roman");
  const QFont courier = DialogFont("Courier New");

  command1_ = new QPushButton("OK", this);
  command1_->setObjectName("Command1");
  command1_->setFont(courier);
  command1_->setDefault(true);
  platform::PlaceTwips(command1_, 120, 120, 735, 375);

  command2_ = new QPushButton("CANCEL", this);
  command2_->setObjectName("Command2");
  command2_->setFont(courier);
  platform::PlaceTwips(command2_, 120, 600, 735, 375);

  text1_ = new QLineEdit("*.nuc", this);
  text1_->setObjectName("Text1");
  text1_->setFont(mincho);
  platform::PlaceTwips(text1_, 960, 120, 1695, 405);

  file1_ = new FileList(this);
  file1_->setObjectName("File1");
  file1_->setFont(mincho);
  file1_->setFilter(QString::fromStdString(FileTypeList(DialogKind::Load).front()));
  platform::PlaceTwips(file1_, 960, 600, 1695, 3540);

  drive1_ = new DriveList(this);
  drive1_->setObjectName("Drive1");
  drive1_->setFont(mincho);
  platform::PlaceTwips(drive1_, 2760, 120, 2535, 315);

  dir1_ = new DirList(this);
  dir1_->setObjectName("Dir1");
  dir1_->setFont(mincho);
  platform::PlaceTwips(dir1_, 2760, 720, 2535, 3630);

  auto* typeLabel = new QLabel("Type", this);
  typeLabel->setObjectName("Label1");
  typeLabel->setFont(times);
  platform::PlaceTwips(typeLabel, 240, 4560, 855, 375);

  combo1_ = new QComboBox(this);
  combo1_->setObjectName("Combo1");
  combo1_->setFont(mincho);
  platform::PlaceTwips(combo1_, 960, 4560, 4455, 405);

  auto* fontLabel = new QLabel("Font", this);
  fontLabel->setObjectName("Label2");
  fontLabel->setFont(times);
  platform::PlaceTwips(fontLabel, 240, 5040, 855, 375);

  text2_ = new QLineEdit("9.75", this);
  text2_->setObjectName("Text2");
  text2_->setFont(mincho);
  platform::PlaceTwips(text2_, 960, 5040, 1095, 435);

  setTabOrder(command1_, command2_);
  setTabOrder(command2_, text1_);
  setTabOrder(text1_, file1_);
  setTabOrder(file1_, drive1_);
  setTabOrder(drive1_, dir1_);
  setTabOrder(dir1_, combo1_);
  setTabOrder(combo1_, text2_);

  connect(file1_, &FileList::fileClicked, text1_, &QLineEdit::setText);
  connect(file1_, &FileList::fileChosen, this, [this](const QString&) { ok(); });
  connect(dir1_, &DirList::pathChanged, file1_, [this] { file1_->setPathBytes(dir1_->pathBytes()); });
  connect(drive1_, &DriveList::driveChosen, this, &LoadDialog::chooseDrive);
  connect(combo1_, &QComboBox::currentTextChanged, file1_, &FileList::setFilter);
  connect(text1_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (HasWildcard(t.toStdString())) file1_->setFilter(t);
  });
  connect(text2_, &QLineEdit::editingFinished, this, &LoadDialog::applyFontSize);
  connect(command1_, &QPushButton::clicked, this, &LoadDialog::ok);
  connect(command2_, &QPushButton::clicked, this, &QDialog::reject);

  // Until a file is current, the dialog starts in the working folder.
  if (dir1_->setPathBytes(WorkingFolder())) drive1_->showDriveOf(dir1_->path());
  for (const std::string& type : FileTypeList(DialogKind::Load)) combo1_->addItem(QString::fromStdString(type));
  combo1_->setCurrentIndex(0);
  file1_->setFilter(combo1_->currentText());
}

void LoadDialog::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (!e->spontaneous()) arrow_.hidden();
}

void LoadDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  arrow_.shown();
  // The window has a fixed size, so it is "resized" only when it first appears.
  if (!shown_) {
    shown_ = true;
    showStartPlace();
  } else {
    // Files may have come or gone since the last opening; the name box and the highlighted
    // file show the same file again.
    dir1_->setPathBytes(dir1_->pathBytes());
    file1_->refresh();
    if (!file1_->selectName(text1_->text())) file1_->setCurrentRow(-1);
  }
}

void LoadDialog::showStartPlace() {
  if (!document_.currentPath.empty()) {
    std::string dir = document_.fileDir;
    if (dir.empty()) dir = WorkingFolder();  // a bare name lives in the working folder
    if (dir1_->setPathBytes(dir)) drive1_->showDriveOf(dir1_->path());
    QString name = platform::DecodeForDisplay(document_.shortName);
    text1_->setText(name);
    file1_->selectName(name);
  }
  file1_->setFocus();
}

void LoadDialog::chooseDrive(const QString& root) {
  if (!dir1_->setPath(root)) drive1_->showDriveOf(dir1_->path());  // not ready: back, silently
}

void LoadDialog::applyFontSize() {
  bool number = false;
  double points = text2_->text().toDouble(&number);
  if (!number || points <= 0) {
    text2_->setText(QString::number(fontPoints_));
    return;
  }
  fontPoints_ = points;
  for (QWidget* w : {static_cast<QWidget*>(file1_), static_cast<QWidget*>(dir1_), static_cast<QWidget*>(drive1_),
                     static_cast<QWidget*>(text1_)}) {
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
  }
}

// The file OK opens: the name box names it (a click in the list puts the name there). A name
// shown by the list stands for the listed file's bytes; a typed one is taken as typed, from
// the open folder unless it holds a path of its own.
bool LoadDialog::chosenFile(std::string& dir, std::string& name) const {
  const QString typed = text1_->text();
  if (typed.isEmpty() || typed.contains('*') || HasWildcard(typed.toStdString())) return false;
  dir = WithTrailingSeparator(dir1_->pathBytes());
  name = typed == file1_->selectedName() ? file1_->selectedNameBytes() : file1_->nameBytesOf(typed);
  if (name.empty() && typed == platform::DecodeForDisplay(document_.shortName)) name = document_.shortName;
  if (name.empty()) name = platform::EncodeFromDisplay(typed);
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
    dir = name[0] == '/' ? name.substr(0, slash + 1) : dir + name.substr(0, slash + 1);
    name = name.substr(slash + 1);
  }
  return !name.empty();
}

void LoadDialog::ok() {
  std::string dir, name;
  if (!chosenFile(dir, name)) return;
  // A typed folder is opened in the folder list, as a double-click would.
  if (struct stat st {}; ::stat(JoinDirAndName(dir, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (dir1_->setPathBytes(JoinDirAndName(dir, name))) {
      drive1_->showDriveOf(dir1_->path());
      text1_->setText(combo1_->currentText());
    }
    return;
  }

  FileResult result;
  {
    platform::BusyCursor busy;
    // Read into a copy so that a failed read leaves the current sequence as it was.
    Document next = document_;
    next.fileDir = dir;
    next.shortName = name;
    next.currentPath = JoinDirAndName(next.fileDir, next.shortName);
    std::string letters;
    ReadReport report;
    result = ReadSequenceFile(next.currentPath, next, letters, 0, &report);
    if (result && next.records.size() > 1) {
      // A file of several records: the user picks one; Cancel leaves everything as it was.
      const std::optional<size_t> record = ChooseRecord(next.shortName, next.records, this);
      if (!record) return;
      if (*record != 0) result = ReadSequenceFile(next.currentPath, next, letters, *record, &report);
    }
    if (result) {
      std::string why = AssembledEntryRefusal(next, letters, next.currentPath);
      if (!why.empty()) result = FileResult::Failure(std::move(why));
    }
    if (result) {
      DeriveOutputNames(next);
      document_ = std::move(next);
      sequence_ = std::move(letters);
      report_ = report;
    }
  }
  if (result) {
    accept();
    return;
  }
  QString why = QString::fromStdString(result.message);
  if (why.isEmpty()) why = QString("Cannot read \"%1\".").arg(platform::DecodeForDisplay(JoinDirAndName(dir, name)));
  QMessageBox::warning(this, windowTitle(), why);
  file1_->refresh();  // the file may have gone
  file1_->selectName(text1_->text());
}

}  // namespace helixor
