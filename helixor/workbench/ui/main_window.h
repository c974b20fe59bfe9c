#pragma once
// The main window "Helixor": the button row, the status row and sequence box of the editor
// area, the menu bar, startup and shutdown, and the programs it starts.
//
// Controls carry the design's names as object names. Members of a control array are named
// with the index after an underscore: the buttons "Picture1_0" to "Picture1_15", the
// recent-file entry "Addmenu_0". Every menu entry and picture button is built from one
// command table (main_window_commands.cpp); tests reach them by name (MenuAction,
// PictureButton).
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "helixor/analysis/open_sequence.h"
#include "helixor/analysis/result_hooks.h"
#include "helixor/analysis/sequence_commands.h"
#include "helixor/core/document.h"
#include "helixor/core/edit_model.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/settings.h"
#include "platform/install_paths.h"

class QAction;
class QLabel;
class QMenu;
class QMessageBox;
class QPrinter;

namespace helixor {

class AboutBox;
class EditorArea;
class FileCommands;
class MolecularWeightWindow;
class SearchKeyDialog;
class SettingsDialog;
class ToolWindows;
class VoicePlayer;

// A program the window asks to start: never through a shell.
struct ProgramStart {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;  // added to the inherited one
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Startup steps 1 to 16. `commandLine` is the whole process command line after the
  // program name (empty when there is none).
  void Startup(const std::string& commandLine);

  OpenSequence& openSequence() { return open_; }
  Document& document() { return document_; }
  EditModel& editModel() { return model_; }
  Settings& settings() { return settings_; }
  bool voiceOn() const { return voiceOn_; }
  const std::string& programDir() const { return programDir_; }
  // The Setup dialog, created (hidden, centred) on first use.
  SettingsDialog& settingsDialog();
  QAction* MenuAction(const QString& name) const;
  QLabel* PictureButton(int slot) const;
  QLabel* creditLabel() const { return label6_; }
  // The status row, ruler and sequence box (Text1).
  EditorArea& editorArea() const { return *editor_; }
  // Replaces the sound output of the voice read-out (tests record what it plays).
  void SetVoicePlayer(std::unique_ptr<VoicePlayer> player);
  // The key-search window, hidden while this window is minimized.
  void SetKeySearchWindow(QWidget* window) { keySearch_ = window; }

  // The key-search dialog and the "Amino Comp." window, created on first use and then
  // only hidden and shown (main_window_analyses.cpp).
  SearchKeyDialog& keySearchDialog();
  MolecularWeightWindow& molecularWeightWindow();
  void ShowKeySearchCommand();
  void FindNextCommand();
  void CalculateMolecularWeightCommand(bool withHourglass);
  void FindOrfCommand(bool extended);

  // The hover tip to the right of `anchor` (a control of this window).
  void ShowTip(QWidget* anchor, const QString& text);
  void HideTip();
  // Gives the keyboard focus back to the sequence box.
  void FocusSequenceBox();

  // Commands of the File and Help menus and the button row. The File menu's are the
  // FileCommands' (file_commands.h).
  void LoadCommand();
  // Returns whether the file was written.
  bool SaveCommand();
  void SaveAsCommand(bool fromMenu);
  void QuitCommand();
  // A recent-file entry: opens the file its caption names, as a confirmed Load does.
  void OpenRecentFile(const QString& caption);
  void AboutCommand();
  void SetupCommand();
  void NewInstanceCommand();
  void StartCutbaseCommand();
  void StartEditorCommand();

  // F5 and Ctrl+P: the restriction-site search and the presentation file
  // (main_window_sites.cpp).
  void SearchRestrictionSitesCommand();
  // Returns whether the ".doc" was written.
  bool MakePresentationCommand();
  // "Print presentation...": the presentation as Ctrl+P makes it, then on the printer the
  // user chooses (main_window_print.cpp). Returns whether it was printed.
  bool PrintPresentationCommand();

  // "Circular" and "Set origin here" (main_window_topology.cpp). The topology goes into the
  // document and, where the header has a topology word, into the header that Save writes.
  void SetTopologyCommand(Topology topology);
  void SetOriginHereCommand();

  // Hooks for the desktop facilities, replaced by tests. The message handler shows the
  // settings warnings; the starter starts a program and says whether it started.
  void SetMessageHandler(std::function<void(const QString&)> handler) { message_ = std::move(handler); }
  void SetProgramStarter(std::function<bool(const ProgramStart&)> starter) { start_ = std::move(starter); }
  // Sets up the printer for "Print presentation..." and says whether to print: the desktop's
  // print dialog unless replaced.
  void SetPrinterChooser(std::function<bool(QPrinter&)> chooser) { choosePrinter_ = std::move(chooser); }

  static bool StartDetached(const ProgramStart& start);

  // Whether the editor holds edits not read from or saved to a file since.
  bool HasUnsavedChanges() const;
  // Closes the window for a signal: the shutdown files are written and nothing is asked,
  // as nobody may be there to answer.
  void CloseWithoutAsking();
  // The settings and the backup, written once: by the close, or by an end forced on the
  // program before it (the display went away and the toolkit calls exit). Nothing after
  // "Quit".
  void WriteShutdownFilesOnce(bool closeDevices = true);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct CommandRow;
  static const std::vector<CommandRow>& CommandTable();
  // The table in its parts: the File and Edit menus; the analyses, Utility, Setup and Help;
  // the picture buttons of their own and the entries added later.
  static std::vector<CommandRow> FileAndEditRows();
  static std::vector<CommandRow> AnalysisRows();
  static std::vector<CommandRow> ButtonAndLaterRows();
  // A command of the editor area, then the focus back to the sequence box.
  template <void (EditorArea::*command)()>
  static void EditThenFocus(MainWindow& w);
  void BuildCommands();
  void BuildTipBoxes();
  void WireEditor();
  ResultHooks ResultFileHooks();
  void WireVoice();
  void RunSequenceCommand(const std::function<CommandResult(std::string_view, Selection)>& command);
  // The genetic code the Setup dialog holds, as the translating commands take it.
  CodeChoice codeChoice() const { return open_.Code(); }
  void ToggleVoiceCommand();
  void LayoutEditor();
  void Warn(const QString& text);
  // The "Circular" entry, "Set origin here" and the title's "(circular)" follow the document.
  void ShowTopology();

  // Declared before the controls below, so that they go first: a control losing the
  // focus while the window is torn down still finds the document and the model.
  Settings settings_;
  OpenSequence open_{settings_, platform::DataDir()};
  Document& document_ = open_.document();
  EditModel& model_ = open_.model();
  bool voiceOn_ = true;
  std::string programDir_;  // folder of the running executable, ending in the separator
  std::unique_ptr<SettingsDialog> settingsDialog_;
  std::unique_ptr<AboutBox> aboutBox_;
  // After the model, which holds its listener; before the controls, so they go first.
  std::unique_ptr<FileCommands> files_;
  std::unique_ptr<VoicePlayer> voice_;
  std::function<void(const QString&)> message_;
  std::function<bool(const ProgramStart&)> start_;
  std::function<bool(QPrinter&)> choosePrinter_;
  std::unique_ptr<QWidget> client_;  // Qt child too; owned here so it goes before the members above
  std::unique_ptr<ToolWindows> tools_;  // their windows are Qt children too, gone before the sequence
  EditorArea* editor_ = nullptr;
  QWidget* keySearch_ = nullptr;
  SearchKeyDialog* searchKey_ = nullptr;     // Qt child of this window
  MolecularWeightWindow* frmMW_ = nullptr;  // Qt child of this window
  QLabel* buttons_[16] = {};
  std::function<void()> buttonRun_[16];
  QLabel* label6_ = nullptr;
  QLabel* tip_ = nullptr;     // Picture2
  QLabel* shadow_ = nullptr;  // Picture3
  QAction* save_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* showText_ = nullptr;
  QAction* voiceEntry_ = nullptr;
  QAction* recent_ = nullptr;
  QAction* circular_ = nullptr;
  QAction* setOrigin_ = nullptr;
  QString titleBase_ = QStringLiteral("Helixor");  // the title without "(circular)"
  bool shutDown_ = false;
};

}  // namespace helixor
