#include "cutbase/results/ui/save_list_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "cutbase/results/list_files.h"
#include "platform/file_lookup.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/twips.h"

namespace cutbase {
namespace {

namespace fs = std::filesystem;
using platform::PlaceTwips;

// A caption in the labels' own font.
platform::LabelOptions InFont(const QFont& font) {
  platform::LabelOptions o;
  o.font = font;
  return o;
}

// A readable folder: the old "drive not ready" is a folder we cannot list.
bool CanList(const std::string& path) {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  return !ec;
}

bool CanOpenForReading(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

bool MatchesFilter(const QString& filter, const std::string& name) {
  for (const QString& part : filter.split(';', Qt::SkipEmptyParts)) {
    if (platform::WildcardMatch(part.trimmed().toStdString(), name)) return true;
  }
  return false;
}

}  // namespace

SaveListDialog::SaveListDialog(ResultGrid& grid, QWidget* parent) : QDialog(parent), grid_(grid) {
  setObjectName("frmFA");
  setWindowTitle("Save as");
  setModal(false);
  // The design size serves as the client area; the lists use the old small system font.
  setFixedSize(platform::Twips(6120), platform::Twips(5295));
  QFont small("Liberation Sans");
  small.setPointSizeF(8.25);
  setFont(small);

  QFont labelFont("Times New Roman");
  labelFont.setPointSizeF(9.75);
  QFont buttonFont("Courier");
  buttonFont.setPointSizeF(9.75);

  auto* nameLabel = platform::MakeLabel(this, "File Name (&N):", 240, 240, 2175, 375, InFont(labelFont));
  nameBox_ = new QLineEdit(this);
  nameBox_->setObjectName("txtFileName");
  PlaceTwips(nameBox_, 240, 600, 1695, 405);
  nameLabel->setBuddy(nameBox_);
  fileList_ = new QListWidget(this);
  fileList_->setObjectName("filF");
  PlaceTwips(fileList_, 240, 1080, 1965, 3150);

  auto* dirCaption = platform::MakeLabel(this, "Directory (&D):", 2280, 240, 1575, 375, InFont(labelFont));
  dirLabel_ = platform::MakeLabel(this, "", 2160, 720, 2655, 375, InFont(labelFont));
  dirLabel_->setObjectName("lblDirName");
  dirLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // the directory list overlaps its foot
  dirList_ = new QListWidget(this);
  dirList_->setObjectName("dirF");
  PlaceTwips(dirList_, 2280, 960, 2145, 3180);
  dirCaption->setBuddy(dirList_);

  auto* typeCaption = platform::MakeLabel(this, "Type (&T):", 240, 4560, 2775, 375, InFont(labelFont));
  typeList_ = new QComboBox(this);
  typeList_->setObjectName("cboFileType");
  typeList_->setEditable(false);
  PlaceTwips(typeList_, 240, 4920, 2055, 300);
  typeCaption->setBuddy(typeList_);
  auto* driveCaption = platform::MakeLabel(this, "Drive (&V):", 2400, 4560, 2535, 375, InFont(labelFont));
  driveList_ = new QComboBox(this);
  driveList_->setObjectName("drvF");
  driveList_->setEditable(false);
  PlaceTwips(driveList_, 2400, 4920, 2055, 330);
  driveCaption->setBuddy(driveList_);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("cmdOK");
  ok->setFont(buttonFont);
  ok->setDefault(true);
  PlaceTwips(ok, 4440, 240, 1455, 495);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  cancel->setFont(buttonFont);
  cancel->setAutoDefault(false);
  PlaceTwips(cancel, 4440, 840, 1455, 495);
  auto* preinstalled = new QPushButton("Make pre-installed file", this);
  preinstalled->setObjectName("Command1");
  preinstalled->setFont(labelFont);
  preinstalled->setAutoDefault(false);
  PlaceTwips(preinstalled, 3780, 4290, 2265, 495);

  // Load: the current directory, the three types with the first chosen.
  std::error_code ec;
  dirPath_ = fs::current_path(ec).string();
  if (ec || dirPath_.empty()) dirPath_ = std::string(1, '/');
  typeList_->addItems({kSiteListType, kTextExportType, kAllFilesType});
  typeList_->setCurrentIndex(0);
  filter_ = typeList_->currentText();
  FillDriveList();
  FillDirectoryList();
  FillFileList();

  connect(typeList_, &QComboBox::currentIndexChanged, this,
          [this](int) { SetFilter(typeList_->currentText()); });
  connect(driveList_, &QComboBox::currentIndexChanged, this, &SaveListDialog::DriveChosen);
  connect(dirList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    SetDirectory(item->data(Qt::UserRole).toByteArray().toStdString());
  });
  connect(fileList_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { nameBox_->setText(item->text()); });
  // A choice by the arrow keys counts as a click; the list taking the focus does not.
  connect(fileList_, &QListWidget::itemSelectionChanged, this, [this] {
    const auto chosen = fileList_->selectedItems();
    if (!chosen.isEmpty()) nameBox_->setText(chosen.first()->text());
  });
  connect(fileList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    nameBox_->setText(item->text());
    SaveResultList();
  });
  connect(ok, &QPushButton::clicked, this, &SaveListDialog::SaveResultList);
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
  connect(preinstalled, &QPushButton::clicked, this, &SaveListDialog::MakePreinstalledList);
  nameBox_->installEventFilter(this);
  nameBox_->setFocus();

  platform::CentreOnScreen(this);
}

void SaveListDialog::FillDriveList() {
  filling_ = true;
  driveList_->clear();
  QStringList roots;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (v.isValid() && !roots.contains(v.rootPath())) roots << v.rootPath();
  }
  if (!roots.contains("/")) roots << "/";
  std::sort(roots.begin(), roots.end(), [](const QString& a, const QString& b) {
    if (a == "/" || b == "/") return a == "/" && b != "/";
    return a < b;
  });
  // The drive shown is the volume that holds the current directory.
  int current = 0;
  int best = -1;
  const QString dir = QString::fromStdString(dirPath_);
  for (int i = 0; i < roots.size(); ++i) {
    driveList_->addItem(roots[i], roots[i]);
    const QString prefix = roots[i].endsWith('/') ? roots[i] : roots[i] + '/';
    if ((dir == roots[i] || dir.startsWith(prefix)) && roots[i].size() > best) {
      best = roots[i].size();
      current = i;
    }
  }
  driveList_->setCurrentIndex(current);
  driveIndex_ = current;
  filling_ = false;
}

void SaveListDialog::FillDirectoryList() {
  dirList_->clear();
  dirLabel_->setText(platform::DecodeForDisplay(dirPath_));
  // The path from the root, one open level per line, then the folders inside it.
  fs::path path(dirPath_);
  std::vector<fs::path> levels;
  for (fs::path p = path; !p.empty(); p = p.parent_path()) {
    levels.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::reverse(levels.begin(), levels.end());
  int depth = 0;
  for (const fs::path& p : levels) {
    // Folder names are bytes, shown decoded: one that is not UTF-8 must still open.
    QString name = platform::DecodeForDisplay(depth == 0 ? p.string() : p.filename().string());
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + name, dirList_);
    item->setData(Qt::UserRole, QByteArray::fromStdString(p.string()));
    ++depth;
  }
  dirList_->setCurrentRow(dirList_->count() - 1);
  std::vector<std::string> subdirs;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tec;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (it->is_directory(tec)) subdirs.push_back(name);
  }
  std::sort(subdirs.begin(), subdirs.end(), LessIgnoringCase);
  for (const std::string& name : subdirs) {
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + platform::DecodeForDisplay(name), dirList_);
    item->setData(Qt::UserRole, QByteArray::fromStdString((path / name).string()));
  }
}

void SaveListDialog::FillFileList() {
  fileList_->blockSignals(true);
  fileList_->clear();
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(dirPath_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tec;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.' || it->is_directory(tec)) continue;
    if (MatchesFilter(filter_, name)) files.push_back(name);
  }
  std::sort(files.begin(), files.end(), LessIgnoringCase);
  for (const std::string& name : files) {
    auto* item = new QListWidgetItem(platform::DecodeForDisplay(name), fileList_);
    item->setData(Qt::UserRole, QByteArray::fromStdString(name));
  }
  fileList_->blockSignals(false);
}

void SaveListDialog::SetFilter(const QString& filter) {
  filter_ = filter;
  FillFileList();
}

bool SaveListDialog::SetDirectory(const std::string& path) {
  if (!CanList(path)) return false;
  // Lexically, so a folder reached through a link keeps the name the user chose.
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  std::string normal = (ec ? fs::path(path) : absolute).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  dirPath_ = normal;
  FillDirectoryList();
  FillFileList();
  return true;
}

void SaveListDialog::DriveChosen(int index) {
  if (filling_ || index < 0) return;
  const std::string root = driveList_->itemData(index).toString().toStdString();
  while (!SetDirectory(root)) {
    auto answer = QMessageBox::warning(this, windowTitle(),
                                       QString::fromUtf8("ディスクの準備ができていません"),
                                       QMessageBox::Retry | QMessageBox::Cancel);
    // Cancel leaves the directory where it was; the drive list keeps the new drive.
    if (answer != QMessageBox::Retry) break;
  }
  driveIndex_ = index;
}

void SaveListDialog::showEvent(QShowEvent* event) {
  // Files may have come and gone while the dialog was hidden.
  FillDirectoryList();
  FillFileList();
  QDialog::showEvent(event);
}

void SaveListDialog::FocusNameBox() {
  nameBox_->setFocus(Qt::OtherFocusReason);
  nameBox_->selectAll();
}

bool SaveListDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == nameBox_) {
    if (event->type() == QEvent::FocusIn) {
      // After the click that gave the focus has placed the caret.
      QTimer::singleShot(0, nameBox_, [this] { nameBox_->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
      auto reason = static_cast<QFocusEvent*>(event)->reason();
      bool leftWithinDialog = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                              reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
      if (leftWithinDialog && HasWildcard(nameBox_->text().toStdString())) {
        SetFilter(nameBox_->text());
        QTimer::singleShot(0, nameBox_, [this] { nameBox_->setFocus(Qt::OtherFocusReason); });
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void SaveListDialog::SaveResultList() {
  // A name shown by the file list stands for that file's bytes.
  std::string name = platform::EncodeFromDisplay(nameBox_->text());
  if (const auto hits = fileList_->findItems(nameBox_->text(), Qt::MatchExactly); !hits.isEmpty())
    name = hits.front()->data(Qt::UserRole).toByteArray().toStdString();
  if (HasWildcard(name)) {
    SetFilter(nameBox_->text());
    FocusNameBox();
    return;
  }
  if (nameBox_->text().trimmed().isEmpty()) {
    QMessageBox::information(this, windowTitle(), "Type the name of the file to write.");
    FocusNameBox();
    return;
  }
  const std::string type = typeList_->currentText().toStdString();
  const std::string path = SaveListPath(dirPath_, name, type);
  if (CanOpenForReading(path)) {
    auto answer = QMessageBox::question(
        this, windowTitle(), QString::fromUtf8("指定されたファイルはすでに存在します。上書きしますか？"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok) {
      FocusNameBox();
      return;
    }
  }
  platform::WriteResult written;
  {
    platform::BusyCursor busy;
    written = WriteResultList(path, type, grid_);
  }
  if (!written) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(written.message));
    FocusNameBox();
    return;
  }
  FillFileList();
  hide();
}

void SaveListDialog::MakePreinstalledList() {
  platform::WriteResult written;
  {
    platform::BusyCursor busy;
    written = WritePreinstalledList(grid_);
  }
  if (!written) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(written.message));
    return;
  }
  hide();
}

}  // namespace cutbase
