#include "helixor/files/ui/file_browser.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>
#include <climits>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "helixor/files/file_dialog_rules.h"
#include "platform/ui/text_codec.h"

namespace helixor {
namespace {

QString FromBytes(const std::string& s) { return QString::fromStdString(s); }
std::string ToBytes(const QString& s) { return s.toStdString(); }

// Folder names are bytes: a name that is not UTF-8 must still open.
bool IsReadableFolder(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (::access(dir.c_str(), R_OK | X_OK) != 0) return false;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  ::closedir(d);
  return true;
}

std::string LastComponent(const std::string& folder) {
  if (folder == "/") return folder;
  const size_t slash = folder.rfind('/');
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

// `dir` made absolute against the working folder, with ".", ".." and doubled separators
// taken out, as QDir::cleanPath does for text.
std::string CleanAbsolute(const std::string& dir) {
  std::string full = dir;
  if (full.empty() || full[0] != '/') {
    full = WorkingFolder() + "/" + full;
  }
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= full.size()) {
    size_t next = full.find('/', at);
    if (next == std::string::npos) next = full.size();
    const std::string part = full.substr(at, next - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = next + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

constexpr int kPathRole = Qt::UserRole;
constexpr int kNameBytesRole = Qt::UserRole + 1;  // a file's name as the folder holds it

}  // namespace

std::string WorkingFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::vector<Volume> MountedVolumes() {
  std::vector<Volume> vols;
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
    if (!s.isValid()) continue;
    QString root = s.rootPath();
    if (std::any_of(vols.begin(), vols.end(), [&](const Volume& v) { return v.root == root; })) continue;
    QString label = s.displayName() != root ? s.displayName() : QString();
    vols.push_back({root, label});
  }
  std::sort(vols.begin(), vols.end(), [](const Volume& a, const Volume& b) {
    if ((a.root == "/") != (b.root == "/")) return a.root == "/";
    return a.root < b.root;
  });
  if (vols.empty() || vols.front().root != "/") vols.insert(vols.begin(), Volume{QStringLiteral("/"), {}});
  return vols;
}

// ---- DriveList ----

DriveList::DriveList(QWidget* parent) : QComboBox(parent), source_(MountedVolumes) {
  reread();
  connect(this, &QComboBox::activated, this, [this](int) { emit driveChosen(drive()); });
}

void DriveList::setVolumeSource(std::function<std::vector<Volume>()> source) {
  source_ = std::move(source);
  reread();
}

void DriveList::reread() {
  QString keep = drive();
  QSignalBlocker block(this);
  clear();
  for (const Volume& v : source_()) {
    QString text = v.label.isEmpty() ? v.root : v.root + QStringLiteral(" [") + v.label + QStringLiteral("]");
    addItem(text, v.root);
  }
  int at = keep.isEmpty() ? 0 : findData(keep);
  setCurrentIndex(at >= 0 ? at : 0);
}

QString DriveList::drive() const { return currentData().toString(); }

void DriveList::showDriveOf(const QString& path) {
  std::vector<std::string> roots;
  for (int i = 0; i < count(); ++i) roots.push_back(ToBytes(itemData(i).toString()));
  std::string root = VolumeOf(ToBytes(path), roots);
  int at = findData(FromBytes(root));
  QSignalBlocker block(this);
  if (at >= 0) setCurrentIndex(at);
}

void DriveList::focusInEvent(QFocusEvent* e) {
  // A volume may have been mounted or removed since the list was filled.
  if (e->reason() != Qt::PopupFocusReason) reread();
  QComboBox::focusInEvent(e);
}

// ---- DirList ----

DirList::DirList(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Every level is always open, so the expand arrows would only mislead.
  setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
  setIndentation(12);
  setUniformRowHeights(true);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { openItem(item); });
}

QString DirList::path() const { return FromBytes(path_); }

bool DirList::setPath(const QString& dir) { return setPathBytes(ToBytes(dir)); }

bool DirList::setPathBytes(const std::string& dirIn) {
  const std::string dir = CleanAbsolute(dirIn);
  if (!IsReadableFolder(dir)) return false;
  clear();
  QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  QTreeWidgetItem* parentItem = nullptr;
  for (const std::string& folder : FolderChain(dir)) {
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
    item->setText(0, platform::DecodeForDisplay(LastComponent(folder)));
    item->setIcon(0, open);
    item->setData(0, kPathRole, QByteArray::fromStdString(folder));
    parentItem = item;
  }
  for (const std::string& sub : ListSubfolders(dir)) {
    auto* item = new QTreeWidgetItem(parentItem);
    item->setText(0, platform::DecodeForDisplay(sub));
    item->setIcon(0, closed);
    item->setData(0, kPathRole, QByteArray::fromStdString(JoinDirAndName(dir, sub)));
  }
  expandAll();
  setCurrentItem(parentItem);
  scrollToItem(parentItem);
  path_ = dir;
  emit pathChanged(path());
  return true;
}

void DirList::openItem(QTreeWidgetItem* item) {
  if (!item) return;
  const std::string target = item->data(0, kPathRole).toByteArray().toStdString();
  if (target != path_) setPathBytes(target);
}

void DirList::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    openItem(currentItem());
    e->accept();  // Enter opens the folder; it does not press the dialog's default button
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

// ---- FileList ----

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    QString name = selectedName();
    if (!name.isEmpty()) emit fileClicked(name);
  });
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (item) emit fileChosen(item->text());
  });
}

void FileList::setFilter(const QString& filter) {
  filter_ = filter;
  refresh();
}

QString FileList::path() const { return FromBytes(path_); }

void FileList::setPath(const QString& dir) { setPathBytes(ToBytes(dir)); }

void FileList::setPathBytes(const std::string& dir) {
  path_ = dir;
  refresh();
}

void FileList::refresh() {
  QSignalBlocker block(this);
  clear();
  if (path_.empty()) return;
  for (const std::string& name : ListMatchingFiles(path_, ToBytes(filter_))) {
    auto* item = new QListWidgetItem(platform::DecodeForDisplay(name), this);
    item->setData(kNameBytesRole, QByteArray::fromStdString(name));
  }
}

std::string FileList::selectedNameBytes() const {
  auto items = selectedItems();
  return items.isEmpty() ? std::string() : items.front()->data(kNameBytesRole).toByteArray().toStdString();
}

QString FileList::selectedName() const {
  auto items = selectedItems();
  return items.isEmpty() ? QString() : items.front()->text();
}

std::string FileList::nameBytesOf(const QString& name) const {
  auto hits = findItems(name, Qt::MatchExactly);
  return hits.isEmpty() ? std::string() : hits.front()->data(kNameBytesRole).toByteArray().toStdString();
}

bool FileList::selectName(const QString& name) {
  auto hits = findItems(name, Qt::MatchExactly);
  if (hits.isEmpty()) return false;
  setCurrentItem(hits.front());
  hits.front()->setSelected(true);
  return true;
}

void FileList::focusInEvent(QFocusEvent* e) {
  // The view would mark its first file as current on taking the focus; with no file chosen
  // that looks like a choice the name box does not show, so nothing is marked. The first
  // arrow key still chooses the first file.
  const bool hadCurrent = currentIndex().isValid();
  QListWidget::focusInEvent(e);
  if (!hadCurrent && selectedItems().isEmpty())
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void FileList::keyPressEvent(QKeyEvent* e) {
  if (enterChooses_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    QString name = selectedName();
    e->accept();
    if (!name.isEmpty()) emit fileChosen(name);
    return;
  }
  // With nothing chosen yet, the first arrow key chooses the item under the focus frame
  // instead of moving past it (a one-file list would otherwise never get a choice).
  static const int kMoves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
  if (selectedItems().isEmpty() && count() > 0 && std::find(std::begin(kMoves), std::end(kMoves), e->key()) != std::end(kMoves)) {
    QListWidgetItem* item = currentItem() ? currentItem() : this->item(0);
    setCurrentItem(item);
    item->setSelected(true);
    e->accept();
    return;
  }
  QListWidget::keyPressEvent(e);
}

}  // namespace helixor

namespace helixor {

QFont DialogFont(const QString& family, double points) {
  QFont f(family);
  f.setPointSizeF(points);
  return f;
}

void ArrowWhileShown::shown() {
  if (pushed_) return;
  QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  pushed_ = true;
}

void ArrowWhileShown::hidden() {
  if (!pushed_) return;
  QApplication::restoreOverrideCursor();
  pushed_ = false;
}

QString MinchoFamily() { return QString::fromUtf8("\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D"); }

}  // namespace helixor
