#include "helixor/workbench/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "helixor/files/sequence_file.h"
#include "helixor/analysis/sequence_commands.h"
#include "helixor/workbench/detached_start.h"
#include "helixor/workbench/editor_rules.h"
#include "helixor/workbench/program_lookup.h"
#include "helixor/workbench/startup.h"
#include "helixor/workbench/voice.h"
#include "helixor/workbench/voice_player.h"
#include "helixor/workbench/ui/about_box.h"
#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/file_commands.h"
#include "helixor/workbench/ui/tool_windows.h"
#include "helixor/workbench/ui/setup_dialog.h"
#include "helixor/workbench/ui/workbench_icons.h"
#include "platform/file_lookup.h"
#include "platform/install_paths.h"
#include "platform/mci.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/qt_audio_output.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/twips.h"

namespace helixor {
namespace {

constexpr int kTipFontSize = 9;

std::string PathVariable() {
  const char* p = std::getenv("PATH");
  return p ? p : "";
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  InitWorkbenchResources();
  setObjectName("Helixor");
  setWindowTitle("Helixor");
  setWindowIcon(ProgramIcon());
  start_ = &MainWindow::StartDetached;

  client_ = std::make_unique<QWidget>(this);
  client_->setObjectName("client");
  QFont courier("Courier New");
  courier.setPointSize(10);
  client_->setFont(courier);
  client_->setMouseTracking(true);
  client_->installEventFilter(this);
  setCentralWidget(client_.get());

  BuildCommands();
  editor_ = new EditorArea(document_, model_, client_.get());
  editor_->documentChanged = [this](unsigned changes) { open_.NoteChange(changes); };
  tools_ = std::make_unique<ToolWindows>(open_, this);
  tools_->SetOpenElsewhere([this](const std::string& path) {
    const std::string program = FindProgram("helixor", programDir_, PathVariable());
    if (program.empty()) return;
    ProgramStart s;
    s.program = program;
    s.arguments = {path};
    s.environment.push_back({kWindowStyleVariable, std::to_string(settings_.helixorStyle)});
    start_(s);
  });
  FileCommands::WindowHooks hooks;
  hooks.window = this;
  hooks.warn = [this](const QString& text) { Warn(text); };
  hooks.focusSequenceBox = [this] { FocusSequenceBox(); };
  hooks.documentChanged = [this](unsigned changes) { open_.NoteChange(changes); };
  hooks.beforeSave = [this] { open_.SyncHeader(); };
  files_ = std::make_unique<FileCommands>(document_, model_, *editor_, *save_, std::move(hooks));
  WireEditor();

  label6_ = new QLabel("Helixor ver 0.09", client_.get());
  label6_->setObjectName("Label6");
  QFont times("Times New Roman");
  times.setPointSize(10);
  label6_->setFont(times);
  platform::PlaceTwips(label6_, 7800, 120, 3255, 375);
  label6_->installEventFilter(this);

  BuildTipBoxes();
  resize(platform::Twips(9780), platform::Twips(5160));

  voice_ = std::make_unique<VoicePlayer>(
      std::make_unique<platform::WaveAudioDevices>(platform::MakeQtAudioOutput(), platform::DataDir()));
  WireVoice();
}

void MainWindow::RunSequenceCommand(const std::function<CommandResult(std::string_view, Selection)>& command) {
  {
    platform::BusyCursor busy;
    // On the description the commands would turn the header into sequence: work on the
    // sequence, as the site search does.
    if (!model_.SequenceShown()) editor_->toggleView();
    CommandResult result = command(model_.Text(), model_.CurrentSelection());
    editor_->acceptCommandResult(std::move(result.text), result.selection);
  }
  FocusSequenceBox();
}

void MainWindow::SetVoicePlayer(std::unique_ptr<VoicePlayer> player) { voice_ = std::move(player); }

void MainWindow::ToggleVoiceCommand() {
  voiceOn_ = !voiceOn_;
  voiceEntry_->setText(QString::fromStdString(VoiceCaption(voiceOn_)));
}

void MainWindow::WireVoice() {
  // Only keys pressed in the sequence box speak; pasted and loaded text never does.
  connect(editor_->text1(), &SequenceView::keyAboutToBeHandled, this, [this](int, const QString& text) {
    if (text.size() == 1 && text[0].unicode() < 128) voice_->OnKey(static_cast<char>(text[0].unicode()), voiceOn_);
  });
}

MainWindow::~MainWindow() {
  // Windows that watch the focus are told of it while everything is still alive; the
  // controls then go before the document and the model (member order).
  hide();
}

void MainWindow::BuildTipBoxes() {
  shadow_ = new QLabel(client_.get());
  shadow_->setObjectName("Picture3");
  shadow_->setAutoFillBackground(true);
  QPalette black = shadow_->palette();
  black.setColor(QPalette::Window, Qt::black);
  shadow_->setPalette(black);
  platform::PlaceTwips(shadow_, 7920, 240, 1335, 255);

  tip_ = new QLabel(client_.get());
  tip_->setObjectName("Picture2");
  tip_->setAutoFillBackground(true);
  QPalette cyan = tip_->palette();
  cyan.setColor(QPalette::Window, Qt::cyan);
  cyan.setColor(QPalette::WindowText, Qt::black);
  tip_->setPalette(cyan);
  QFont f = tip_->font();
  f.setPointSize(kTipFontSize);
  tip_->setFont(f);
  platform::PlaceTwips(tip_, 7800, 120, 1335, 255);

  for (QLabel* box : {shadow_, tip_}) {
    box->setMouseTracking(true);
    box->installEventFilter(this);
    box->hide();
  }
}

void MainWindow::WireEditor() {
  EditorArea* e = editor_;
  connect(e, &EditorArea::undoCaptionChanged, this, [this](const QString& c) { undo_->setText(c); });
  connect(e, &EditorArea::showTextCaptionChanged, this, [this](const QString& c) { showText_->setText(c); });
  connect(e, &EditorArea::saveEnabledChanged, save_, &QAction::setEnabled);
  connect(e, &EditorArea::tipRequested, this, &MainWindow::ShowTip);
  connect(e, &EditorArea::titleChanged, this, [this](const QString& title) {
    titleBase_ = title;
    ShowTopology();
  });
  ShowTopology();
}

QAction* MainWindow::MenuAction(const QString& name) const { return findChild<QAction*>(name); }

QLabel* MainWindow::PictureButton(int slot) const { return (slot >= 0 && slot < 16) ? buttons_[slot] : nullptr; }

SettingsDialog& MainWindow::settingsDialog() {
  if (!settingsDialog_) settingsDialog_ = std::make_unique<SettingsDialog>(settings_, programDir_, this);
  return *settingsDialog_;
}

void MainWindow::ShowTip(QWidget* anchor, const QString& text) {
  tip_->clear();
  QRect a = anchor->geometry();
  int left = platform::ToTwips(a.x() + a.width());
  int width = (static_cast<int>(text.size()) - 1) * kTipFontSize * 16;
  if (width < 0) width = 0;
  // The button row's tips stand in the row; an anchor below it (the "Position:" label) has
  // its tip beside it, so that the tip never covers the buttons.
  const int top = std::max(120, platform::ToTwips(a.y()));
  platform::PlaceTwips(tip_, left, top, width, 255);
  platform::PlaceTwips(shadow_, left + 50, top + 120, width, 255);
  tip_->setText(text);
  shadow_->show();
  tip_->show();
  shadow_->raise();
  tip_->raise();
}

void MainWindow::HideTip() {
  tip_->hide();
  shadow_->hide();
}

void MainWindow::FocusSequenceBox() { editor_->focusEditor(); }

void MainWindow::Warn(const QString& text) {
  if (message_) {
    message_(text);
    return;
  }
  // Also for a terminal, where a box on another screen or no screen goes unseen.
  std::fprintf(stderr, "helixor: %s\n", text.toLocal8Bit().constData());
  // Startup warnings come before the window is shown: centred on the screen then.
  QMessageBox::warning(isVisible() ? this : nullptr, "Helixor", text, QMessageBox::Ok);
}

void MainWindow::Startup(const std::string& commandLine) {
  voiceOn_ = true;
  {
    std::string path = platform::ResolveIgnoringCase("", kSettingsFileName);
    ReadSettings(path, settings_, [this](const std::string& m) { Warn(platform::DecodeForDisplay(m)); });
    voiceOn_ = VoiceOnFromSetting(settings_.voice);
    voiceEntry_->setText(QString::fromStdString(VoiceCaption(voiceOn_)));
    editor_->setFontSize(ReadFontSizeBox(settings_.fontSize));
    LayoutEditor();
  }
  platform::CentreOnScreen(this);
  editor_->toggleView();
  programDir_ = platform::ExecutableDir();
  voice_->Open();
  recent_->setEnabled(false);
  save_->setEnabled(false);

  document_.currentPath = ChooseStartupPath(commandLine, settings_, platform::DataDir(), kDefaultNameBoxText);
  SplitCurrentPath(document_);
  // The window opens ready for typing a sequence, whether or not a file was read (the view
  // toggle above hands the focus on to the name box).
  files_->OpenStartupFile();
  FocusSequenceBox();
}

void MainWindow::LoadCommand() { files_->Load(); }

bool MainWindow::SaveCommand() { return files_->Save(); }

void MainWindow::SaveAsCommand(bool fromMenu) { files_->SaveAs(fromMenu); }

void MainWindow::OpenRecentFile(const QString& caption) { files_->OpenRecent(caption); }

void MainWindow::QuitCommand() { files_->Quit(); }

bool MainWindow::HasUnsavedChanges() const { return files_->HasUnsavedChanges(); }

void MainWindow::CloseWithoutAsking() {
  files_->StopAsking();
  // While a close waits for the question, that close goes on (a second one would not run).
  close();
}

void MainWindow::AboutCommand() {
  if (!aboutBox_) aboutBox_ = std::make_unique<AboutBox>(this);
  aboutBox_->exec();
}

void MainWindow::SetupCommand() {
  settingsDialog().exec();
  // The list of enzymes or the genetic code may be another now.
  open_.NoteChange(kSettingsChanged);
}

void MainWindow::NewInstanceCommand() {
  std::string program = FindProgram("helixor", programDir_, PathVariable());
  if (program.empty()) return;
  ProgramStart s;
  s.program = program;
  s.environment.push_back({kWindowStyleVariable, std::to_string(settings_.helixorStyle)});
  start_(s);
}

void MainWindow::StartCutbaseCommand() {
  std::string program = FindProgram(settings_.cutbaseExe, programDir_, PathVariable());
  if (program.empty()) return;
  start_(ProgramStart{program, {}, {}});
}

void MainWindow::StartEditorCommand() {
  std::string program = FindProgram(settings_.editor, "", PathVariable());
  if (program.empty()) return;
  start_(ProgramStart{program, {}, {}});
}

bool MainWindow::StartDetached(const ProgramStart& start) {
  // Bytes, not text: a name that is not UTF-8 does not come back from a QString whole.
  return StartDetachedProcess(start.program, start.arguments, start.environment);
}

void MainWindow::LayoutEditor() {
  if (!editor_) return;
  EditorLayout out = editor_->layoutEditor(platform::ToTwips(width()), platform::ToTwips(height()), isMinimized());
  if (out.minimized && keySearch_) keySearch_->hide();
}

void MainWindow::WriteShutdownFilesOnce(bool closeDevices) {
  if (files_->quitting() || shutDown_) return;
  shutDown_ = true;
  if (closeDevices) voice_->CloseAll();
  Settings held = settings_;
  CollectHeldSettings(held, document_.currentPath, VoiceSettingFor(voiceOn_, settings_.voice),
                      platform::EncodeFromDisplay(editor_->text4()->text()));
  // Not retried and not shown, as the program is ending; a terminal still hears why.
  ShutdownResult r = WriteShutdownFiles("", model_, held);
  if (!r.message.empty()) std::fprintf(stderr, "helixor: %s", r.message.c_str());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!files_->quitting() && !shutDown_ && files_->asking() && !files_->MaySetEditsAside() && files_->asking()) {
    event->ignore();
    return;
  }
  WriteShutdownFilesOnce();
  event->accept();
  // All windows of the program close with the main window.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->close();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutEditor();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) LayoutEditor();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::MouseMove) {
    // Over the background only: moves that other controls pass on to it do not count.
    if (w == client_.get() && !client_->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
      HideTip();
      return false;
    }
    if (w == tip_ || w == shadow_) {
      // A tip lies over the next buttons of the row: the pointer on it is on that button.
      const QPoint at = w->mapTo(client_.get(), static_cast<QMouseEvent*>(event)->position().toPoint());
      HideTip();
      for (QLabel* b : buttons_)
        if (b->isVisible() && b->geometry().contains(at)) {
          ShowTip(b, b->property("tip").toString());
          break;
        }
      return false;
    }
    for (QLabel* b : buttons_)
      if (w == b) {
        ShowTip(b, b->property("tip").toString());
        return true;
      }
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() == Qt::LeftButton && w && w->rect().contains(me->position().toPoint())) {
      if (w == label6_) {
        AboutCommand();
        return true;
      }
      for (int slot = 0; slot < 16; ++slot)
        if (w == buttons_[slot] && w->isEnabled()) {
          // The command may open another window; its tip must not stay behind.
          HideTip();
          if (buttonRun_[slot]) buttonRun_[slot]();
          return true;
        }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace helixor
