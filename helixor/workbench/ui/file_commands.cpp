#include "helixor/workbench/ui/file_commands.h"

#include "helixor/analysis/open_sequence.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "helixor/files/assembled_entry.h"
#include "helixor/files/entry_header.h"
#include "helixor/files/record_rules.h"
#include "helixor/files/sequence_formats.h"
#include "helixor/files/ui/load_dialog.h"
#include "helixor/files/ui/save_dialog.h"
#include "helixor/workbench/startup.h"
#include "helixor/workbench/ui/editor_area.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/text_codec.h"

namespace helixor {

FileCommands::FileCommands(Document& document, EditModel& model, EditorArea& editor, QAction& save,
                           WindowHooks hooks)
    : document_(document), model_(model), editor_(editor), save_(save), hooks_(std::move(hooks)) {
  EditListener touch;
  touch.textChanged = [this](const TextChange&) { touched_ = true; };
  touch.detached = [this] { modelAlive_ = false; };
  subscription_ = model_.Subscribe(std::move(touch));
}

FileCommands::~FileCommands() {
  if (modelAlive_) model_.Unsubscribe(subscription_);
}

void FileCommands::OpenStartupFile() {
  ReadReport report;
  if (ReadStartupFile(&report)) {
    ShowFileName();
    TellAboutRead(report);
  }
  MarkSaved();
}

bool FileCommands::ReadStartupFile(ReadReport* report) {
  {
    std::ifstream probe(document_.currentPath, std::ios::binary);
    if (!probe) return false;
  }
  platform::BusyCursor busy;
  std::string letters;
  const Document before = document_;
  if (FileResult r = ReadSequenceFile(document_.currentPath, document_, letters, 0, report); !r) {
    // What could not be read shows as an empty box; the undo text stays as it was. The file
    // is there, so why it was refused is said, as Load says it.
    model_.SetTextRaw({});
    editor_.reloadDescription();
    if (!r.message.empty()) hooks_.warn(platform::DecodeForDisplay(r.message));
    return false;
  }
  if (const std::string why = AssembledEntryRefusal(document_, letters, document_.currentPath); !why.empty()) {
    document_ = before;
    model_.SetTextRaw({});
    editor_.reloadDescription();
    hooks_.warn(platform::DecodeForDisplay(why));
    return false;
  }
  editor_.loadSequence(std::move(letters));
  DeriveOutputNames(document_);
  Changed(kEverythingChanged);
  return true;
}

void FileCommands::Changed(unsigned changes) const {
  if (hooks_.documentChanged) hooks_.documentChanged(changes);
}

void FileCommands::ShowFileName() {
  editor_.setFileNameBytes(document_.shortName);
  if (!document_.currentPath.empty()) save_.setEnabled(true);
}

void FileCommands::Load() {
  // Asked before the dialog: its OK already makes the chosen file the current one.
  if (!MaySetEditsAside()) return;
  bool confirmed;
  {
    platform::BusyCursor busy;
    confirmed = RunLoadDialog();
  }
  if (confirmed) {
    editor_.loadSequence(loadDialog_->takeSequence());
    MarkSaved();
    Changed(kEverythingChanged);
  }
  ShowFileName();
  if (confirmed) TellAboutRead(loadDialog_->lastReport());
  hooks_.focusSequenceBox();
}

void FileCommands::TellAboutRead(const ReadReport& report) {
  // The record of a file of several is named in the title; the name box keeps the file's name.
  const std::string suffix = RecordTitleSuffix(document_);
  if (!suffix.empty()) editor_.showTitle(platform::DecodeForDisplay(document_.shortName + suffix));
  // Said once, so that nobody saves a text that lost more than its layout without knowing.
  if (report.droppedCharacters > 0)
    hooks_.warn(platform::DecodeForDisplay(DroppedNotice(report.droppedCharacters, document_.shortName)));
  if (!report.warning.empty()) hooks_.warn(platform::DecodeForDisplay(report.warning));
  if (!report.note.empty()) hooks_.warn(QString::fromStdString(report.note));
}

void FileCommands::OpenRecent(const QString& caption) {
  if (!MaySetEditsAside()) return;
  ReadReport report;
  bool read = false;
  QString refused;
  {
    platform::BusyCursor busy;
    ReadRecent(platform::EncodeFromDisplay(caption), report, read, refused);
  }
  ShowFileName();
  if (read) TellAboutRead(report);
  if (!refused.isEmpty()) hooks_.warn(refused);
  hooks_.focusSequenceBox();
}

void FileCommands::ReadRecent(const std::string& path, ReadReport& report, bool& read, QString& refused) {
  const Document before = document_;
  document_.currentPath = path;
  SplitCurrentPath(document_);
  std::string letters;
  FileResult r = ReadSequenceFile(document_.currentPath, document_, letters, 0, &report);
  if (r) {
    if (std::string why = AssembledEntryRefusal(document_, letters, document_.currentPath); !why.empty())
      r = FileResult::Failure(std::move(why));
  }
  if (r) {
    DeriveOutputNames(document_);
    editor_.loadSequence(std::move(letters));
    MarkSaved();
    read = true;
    Changed(kEverythingChanged);
  } else if (std::filesystem::is_regular_file(document_.currentPath)) {
    // The file is there but is no sequence: said, and the current file stays what it was,
    // so that Save never writes the letters over the refused file.
    refused = platform::DecodeForDisplay(r.message);
    document_ = before;
  } else {
    // As after any command: the box refilters what it holds.
    model_.Refilter();
    editor_.reloadDescription();
    Changed(kPathChanged);
  }
}

bool FileCommands::Save() {
  // A file read in a layout that is never written is saved as another, named in the dialog.
  if (!IsWritable(document_.seqFormat)) return RunSaveDialog();
  // A file of several records is never replaced by the one in the editor without asking.
  const std::string question = ReplaceRecordsQuestion(document_, document_.currentPath);
  if (!question.empty() &&
      QMessageBox::warning(hooks_.window, "Helixor", platform::DecodeForDisplay(question),
                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
    return false;
  if (hooks_.beforeSave) hooks_.beforeSave();
  FileResult r;
  {
    platform::BusyCursor busy;
    // Edited letters get a LOCUS or ID line that states their length; an unedited file keeps
    // the bytes it was read with.
    if (TextEdited())
      document_.seqHeader = StateLength(std::move(document_.seqHeader), document_.seqFormat, model_.Text());
    r = WriteSequenceFile(document_.seqFormat, document_.seqHeader, model_.Text(), document_.currentPath);
  }
  // A write that failed left the old file as it was; say so rather than pretend it saved,
  // with the pointer back so the message can be read and answered.
  if (!r) hooks_.warn(platform::DecodeForDisplay(r.message));
  if (r) {
    KeepOnlyCurrentRecord(document_);
    MarkSaved();
    Changed(kRecordsChanged);
  }
  return static_cast<bool>(r);
}

void FileCommands::SaveAs(bool fromMenu) {
  {
    platform::BusyCursor busy;
    RunSaveDialog();
  }
  if (fromMenu && !document_.currentPath.empty()) save_.setEnabled(true);
  hooks_.focusSequenceBox();
}

void FileCommands::Quit() {
  quitting_ = true;
  QCoreApplication::exit(0);
}

bool FileCommands::RunLoadDialog() {
  if (!loadDialog_) loadDialog_ = std::make_unique<LoadDialog>(document_, hooks_.window);
  return loadDialog_->exec() == QDialog::Accepted;
}

bool FileCommands::RunSaveDialog() {
  if (hooks_.beforeSave) hooks_.beforeSave();
  if (!saveDialog_) {
    SaveDialogHooks hooks;
    hooks.nameBoxText = [this] { return editor_.text3()->text(); };
    hooks.setNameBox = [this](const QString& name) { editor_.setFileName(name); };
    hooks.setNameBoxBytes = [this](const std::string& name) { editor_.setFileNameBytes(name); };
    hooks.sequence = [this]() -> const std::string& { return model_.Text(); };
    hooks.edited = [this] { return TextEdited(); };
    saveDialog_ = std::make_unique<SaveDialog>(document_, std::move(hooks), hooks_.window);
  }
  const bool written = saveDialog_->exec() == QDialog::Accepted;
  if (written) MarkSaved();
  // Names and the layout change as the dialog's boxes are left, confirmed or not.
  Changed(kPathChanged | kHeaderChanged | kRecordsChanged);
  return written;
}

FileCommands::SavedMark FileCommands::MarkNow() const {
  const std::string& text = model_.Text();
  return {text.size(), std::hash<std::string_view>{}(text), std::hash<std::string_view>{}(document_.seqHeader)};
}

void FileCommands::MarkSaved() {
  saved_ = MarkNow();
  touched_ = false;
}

bool FileCommands::TextEdited() const {
  const SavedMark now = MarkNow();
  return now.size != saved_.size || now.text != saved_.text;
}

bool FileCommands::HasUnsavedChanges() const {
  if (!touched_ && std::hash<std::string_view>{}(document_.seqHeader) == saved_.header) return false;
  const SavedMark now = MarkNow();
  return now.size != saved_.size || now.text != saved_.text || now.header != saved_.header;
}

bool FileCommands::MaySetEditsAside() {
  if (!HasUnsavedChanges()) return true;
  const QString name = platform::DecodeForDisplay(document_.shortName);
  QMessageBox box(QMessageBox::Warning, "Helixor",
                  name.isEmpty() ? QString("Save the changes?") : QString("Save the changes to %1?").arg(name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, hooks_.window);
  box.button(QMessageBox::Discard)->setText("Don't save");
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  question_ = &box;
  const int answer = box.exec();
  question_ = nullptr;
  // A signal came while asking: nothing more is done here, the window is going.
  if (!askBeforeClosing_) return false;
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  // "Save" while the file has a name to save under; otherwise the name is asked for.
  if (save_.isEnabled() && !document_.currentPath.empty()) return Save();
  bool written;
  {
    platform::BusyCursor busy;
    written = RunSaveDialog();
  }
  if (written && !document_.currentPath.empty()) save_.setEnabled(true);
  return written;
}

void FileCommands::StopAsking() {
  askBeforeClosing_ = false;
  if (question_) question_->reject();
}

}  // namespace helixor
