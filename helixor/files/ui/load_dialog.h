#pragma once
// The Load dialog ("Load Seq."): the user picks a sequence file by drive, folder and file
// list; OK reads it into the workbench record. exec() returns Accepted when a file was read.
#include <QDialog>

#include <string>

#include "helixor/core/document.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/ui/file_browser.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace helixor {

class LoadDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LoadDialog(Document& document, QWidget* parent = nullptr);

  // OK: reads the file the name box names (the selected one, or a typed name or path) into
  // the document; a typed folder is opened instead. On a failed read the document stays as
  // it was, a message names the file and the reason, and the dialog stays open.
  void ok();
  // The letters of the file read by the last OK (moved out, so taken once).
  std::string takeSequence() { return std::move(sequence_); }
  // What the last OK's read found (dropped characters, gzip).
  const ReadReport& lastReport() const { return report_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void showStartPlace();
  void chooseDrive(const QString& root);
  void applyFontSize();
  bool chosenFile(std::string& dir, std::string& name) const;

  Document& document_;
  std::string sequence_;
  ReadReport report_;
  bool shown_ = false;
  ArrowWhileShown arrow_;
  double fontPoints_ = 9.75;

  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QLineEdit* text1_ = nullptr;
  FileList* file1_ = nullptr;
  DriveList* drive1_ = nullptr;
  DirList* dir1_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLineEdit* text2_ = nullptr;
};

}  // namespace helixor
