#pragma once
// The File menu's commands for the main window: Load, Save, Save as, the recent-file entry
// and Quit, the Load and Save dialogs they run, and the question asked before unsaved edits
// are lost, with the mark of what was last read or saved that it goes by.
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "helixor/core/document.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/sequence_file.h"

class QAction;
class QMessageBox;
class QWidget;

namespace helixor {

class EditorArea;
class LoadDialog;
class SaveDialog;

class FileCommands {
 public:
  // What the commands need of the window around them.
  struct WindowHooks {
    QWidget* window = nullptr;  // the dialogs and boxes stand over it
    std::function<void(const QString&)> warn;
    std::function<void()> focusSequenceBox;
    // The document changed (another file, its names, header or records), with the
    // DocumentChange flags of what.
    std::function<void(unsigned changes)> documentChanged;
    // Before a save: the header takes in what the features became.
    std::function<void()> beforeSave;
  };
  // `save` is the "Save" menu entry, enabled once the file has a name.
  FileCommands(Document& document, EditModel& model, EditorArea& editor, QAction& save, WindowHooks hooks);
  ~FileCommands();
  FileCommands(const FileCommands&) = delete;
  FileCommands& operator=(const FileCommands&) = delete;

  // Startup: reads the document's current path if there is such a file, then marks the
  // text as saved whatever came of it.
  void OpenStartupFile();
  void Load();
  // Returns whether the file was written.
  bool Save();
  void SaveAs(bool fromMenu);
  // A recent-file entry: opens the file its caption names, as a confirmed Load does.
  void OpenRecent(const QString& caption);
  void Quit();
  // "Quit" ends the program without the shutdown files.
  bool quitting() const { return quitting_; }

  // Whether the editor holds edits not read from or saved to a file since.
  bool HasUnsavedChanges() const;
  // The same for the letters alone.
  bool TextEdited() const;
  // Before unsaved edits are lost: asks whether to save them. False when they must stay
  // (the user cancelled, or the save failed or was cancelled).
  bool MaySetEditsAside();
  // A signal came: the open question is closed and none is asked again.
  void StopAsking();
  bool asking() const { return askBeforeClosing_; }

 private:
  // What was last read or saved, as a fingerprint: compared only when the model announced
  // a change since, so an edit costs nothing and a close costs one pass over the text.
  struct SavedMark {
    size_t size = 0;
    size_t text = 0;
    size_t header = 0;
  };
  SavedMark MarkNow() const;
  void MarkSaved();
  bool ReadStartupFile(ReadReport* report);
  // After a read: the record in the title, and the dropped-characters notice.
  void TellAboutRead(const ReadReport& report);
  // After every file command: the name box shows the file, and "Save" is there once it has a path.
  void ShowFileName();
  // Each shows its dialog modally over the window and returns whether the user confirmed.
  bool RunLoadDialog();
  bool RunSaveDialog();
  // Makes `path` the current file and reads it; a file that is there but no sequence is
  // refused and the current file stays what it was.
  void ReadRecent(const std::string& path, ReadReport& report, bool& read, QString& refused);
  void Changed(unsigned changes) const;

  Document& document_;
  EditModel& model_;
  EditorArea& editor_;
  QAction& save_;
  WindowHooks hooks_;
  std::unique_ptr<LoadDialog> loadDialog_;  // created on first opening, then only hidden
  std::unique_ptr<SaveDialog> saveDialog_;
  bool quitting_ = false;
  bool askBeforeClosing_ = true;
  QMessageBox* question_ = nullptr;  // the save question while it is open
  bool touched_ = false;             // the model announced a text change since the mark
  size_t subscription_ = 0;
  bool modelAlive_ = true;
  SavedMark saved_;
};

}  // namespace helixor
