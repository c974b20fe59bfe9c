#pragma once
// The drive list, directory list and file list that both sequence file dialogs are built
// from. Drives are the mounted volumes, "/" first; a volume that cannot be read is a drive
// that is not ready.
#include <QComboBox>
#include <QFont>
#include <QListWidget>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

namespace helixor {

struct Volume {
  QString root;   // mount point
  QString label;  // shown after the root when it says more than the root does
};

// The working folder as bytes ("/" when it is gone).
std::string WorkingFolder();

// The mounted volumes as the platform reports them, "/" first.
std::vector<Volume> MountedVolumes();

class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);

  // Where the volumes come from (tests put in their own).
  void setVolumeSource(std::function<std::vector<Volume>()> source);
  void reread();

  QString drive() const;  // root of the chosen volume
  // Chooses the volume that holds `path`, without announcing it as the user's choice.
  void showDriveOf(const QString& path);

 signals:
  void driveChosen(const QString& root);  // the user picked a volume

 protected:
  void focusInEvent(QFocusEvent* e) override;

 private:
  std::function<std::vector<Volume>()> source_;
};

class DirList : public QTreeWidget {
  Q_OBJECT
 public:
  explicit DirList(QWidget* parent = nullptr);

  QString path() const;
  // The open folder as the file system names it: bytes, which need not be UTF-8.
  const std::string& pathBytes() const { return path_; }
  // Opens `dir`: its ancestors above it, its sub-folders below. False, and nothing changes,
  // when it is not a folder that can be read.
  bool setPath(const QString& dir);
  bool setPathBytes(const std::string& dir);

 signals:
  void pathChanged(const QString& dir);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void openItem(QTreeWidgetItem* item);
  std::string path_;
};

class FileList : public QListWidget {
  Q_OBJECT
 public:
  explicit FileList(QWidget* parent = nullptr);

  QString filter() const { return filter_; }
  QString path() const;
  const std::string& pathBytes() const { return path_; }
  void setFilter(const QString& filter);
  void setPath(const QString& dir);
  void setPathBytes(const std::string& dir);
  void refresh();

  QString selectedName() const;  // "" when no file is selected
  // The selected file's name as the folder holds it: bytes, which need not be UTF-8.
  std::string selectedNameBytes() const;
  bool selectName(const QString& name);
  // The bytes of the listed file shown as `name`; empty when none is.
  std::string nameBytesOf(const QString& name) const;
  // With false, Enter is left to the dialog (its default button) instead of choosing.
  void setEnterChooses(bool on) { enterChooses_ = on; }

 signals:
  void fileClicked(const QString& name);  // selection moved onto a file
  void fileChosen(const QString& name);   // double-click or Enter

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  QString filter_ = QStringLiteral("*.*");
  std::string path_;
  bool enterChooses_ = true;
};

}  // namespace helixor

namespace helixor {

// Family names are kept as designed; the program registers the substitutes.
inline constexpr double kDialogPoints = 9.75;
QFont DialogFont(const QString& family, double points = kDialogPoints);
QString MinchoFamily();  // "ＭＳ 明朝"

// The commands that open the file dialogs hold the hourglass around them; while a dialog
// waits for the user the pointer is the ordinary arrow, and the hourglass comes back when
// it is hidden.
class ArrowWhileShown {
 public:
  ~ArrowWhileShown() { hidden(); }
  void shown();
  void hidden();

 private:
  bool pushed_ = false;
};

}  // namespace helixor
