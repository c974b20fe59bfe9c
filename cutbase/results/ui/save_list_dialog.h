#pragma once
// "Save as" (frmFA): saves the result list as a site list (".CBL") or a text export (".TXT",
// "*.*"), or writes the pre-installed list. Modeless, and only hidden when it closes, so
// drive, directory, type and typed name carry over to the next opening.
#include <QDialog>
#include <QStringList>
#include <string>

#include "cutbase/results/result_grid.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace cutbase {

class SaveListDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SaveListDialog(ResultGrid& grid, QWidget* parent = nullptr);

  std::string DirectoryPath() const { return dirPath_; }
  QString FileFilter() const { return filter_; }
  // Moves the directory list to `path`; false (and nothing changed) when it cannot be read.
  bool SetDirectory(const std::string& path);

  // OK and "Make pre-installed file".
  void SaveResultList();
  void MakePreinstalledList();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FillDriveList();
  void FillDirectoryList();
  void FillFileList();
  void SetFilter(const QString& filter);
  void DriveChosen(int index);
  void FocusNameBox();

  ResultGrid& grid_;
  std::string dirPath_;
  QString filter_;
  int driveIndex_ = -1;
  bool filling_ = false;

  QLineEdit* nameBox_ = nullptr;    // txtFileName
  QListWidget* fileList_ = nullptr; // filF
  QLabel* dirLabel_ = nullptr;      // lblDirName
  QListWidget* dirList_ = nullptr;  // dirF
  QComboBox* typeList_ = nullptr;   // cboFileType
  QComboBox* driveList_ = nullptr;  // drvF
};

}  // namespace cutbase
