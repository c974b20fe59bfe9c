#pragma once
// The Save dialog ("Save as"): name, folder and layout of the file to write. OK writes the
// sequence and makes the written file the current one.
#include <QDialog>
#include <functional>

#include <string>

#include "helixor/core/document.h"
#include "helixor/files/ui/file_browser.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace helixor {

// What the dialog needs of the main window, whose headers it does not see.
struct SaveDialogHooks {
  std::function<QString()> nameBoxText;                // the main window's file name box
  std::function<void(const QString&)> setNameBox;      // sets it, running its change behaviour
  std::function<void(const std::string&)> setNameBoxBytes;  // the same with a name as bytes; used when set
  std::function<const std::string&()> sequence;        // the letters to write
  // Whether the letters were edited since they were read or saved; unset counts as not.
  std::function<bool()> edited;
};

class SaveDialog : public QDialog {
  Q_OBJECT
 public:
  SaveDialog(Document& document, SaveDialogHooks hooks, QWidget* parent = nullptr);

  // Shows `format` in the Format list without the list's leave step (after a read).
  void selectFormat(SeqFormat format);

  void ok();
  void reject() override;  // Cancel, Esc and the close button

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void showStartPlace();
  void chooseDrive(const QString& root);
  void nameBoxLeft();
  std::string nameBytes(const QString& text) const;
  bool formatListLeft();
  void selectNameBox();

  Document& document_;
  SaveDialogHooks hooks_;
  bool shown_ = false;
  ArrowWhileShown arrow_;
  Document atOpen_;  // what Cancel goes back to
  bool formatRefused_ = false;  // the last layout change failed; the next OK waits

  QLineEdit* txtFileName_ = nullptr;
  FileList* filF_ = nullptr;
  DriveList* drvF_ = nullptr;
  DirList* dirF_ = nullptr;
  QComboBox* cboFileType_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLabel* lblRecords_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace helixor
