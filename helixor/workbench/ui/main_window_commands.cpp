// The commands of the main window as one table: each row makes a menu entry (caption,
// object name, shortcut), a picture button (slot, tip), or both, and says what runs.
#include <QAction>
#include <QLabel>
#include <QMenuBar>

#include "helixor/analysis/sequence_commands.h"
#include "helixor/workbench/ui/editor_area.h"
#include "helixor/workbench/ui/main_window.h"
#include "helixor/workbench/ui/tool_windows.h"
#include "helixor/workbench/ui/workbench_icons.h"
#include "platform/ui/twips.h"

namespace helixor {

struct MainWindow::CommandRow {
  const char* menu = nullptr;     // object name of the menu; "" for the menu bar itself
  const char* caption = nullptr;  // of the menu entry
  const char* name = nullptr;     // object name of the menu entry
  QKeySequence shortcut;
  int slot = -1;                  // picture button, -1 for none
  const char* tip = nullptr;      // of the picture button
  void (*run)(MainWindow& w) = nullptr;
  QAction* MainWindow::*keep = nullptr;  // where the window keeps the entry it changes later
};

namespace {

struct MenuPlace {
  const char* name;
  const char* caption;
};
constexpr MenuPlace kMenus[] = {{"FileMenu", "File"},
                                {"EditMenu", "&Edit"},
                                {"FunctionMenu", "&Function"},
                                {"PresentationMenu", "&Presentation"},
                                {"UtilityMenu", "&Utility"},
                                {"", nullptr},
                                {"HelpMenu", "&Help"}};

// The picture buttons by slot, left to right.
constexpr int kButtonOrder[16] = {0, 1, 6, 2, 4, 3, 12, 5, 9, 14, 15, 7, 8, 10, 13, 11};

QKeySequence Ctrl(Qt::Key key) { return QKeySequence(Qt::CTRL | key); }

}  // namespace

template <void (EditorArea::*command)()>
void MainWindow::EditThenFocus(MainWindow& w) {
  (w.editor_->*command)();
  w.FocusSequenceBox();
}

// Commands that change or show the text give the focus back to the sequence box; "Select
// All", "Set as +1" and the view toggle from the menu leave it where it is.
std::vector<MainWindow::CommandRow> MainWindow::FileAndEditRows() {
  return {
      {"FileMenu", "Load...", "Load", Ctrl(Qt::Key_L), 0, "Load", [](MainWindow& w) { w.LoadCommand(); }},
      {"FileMenu", "Save", "Save", {}, -1, nullptr, [](MainWindow& w) { w.SaveCommand(); }, &MainWindow::save_},
      {"FileMenu", "Save as ...", "Saveas", {}, -1, nullptr, [](MainWindow& w) { w.SaveAsCommand(true); }},
      {"FileMenu", "", "Addmenu_0", {}, -1, nullptr,
       [](MainWindow& w) { w.OpenRecentFile(w.recent_->text()); }, &MainWindow::recent_},
      {"FileMenu", "Quit", "Quit", {}, -1, nullptr, [](MainWindow& w) { w.QuitCommand(); }},

      {"EditMenu", "Undo", "Undo", Ctrl(Qt::Key_Z), -1, nullptr, &EditThenFocus<&EditorArea::undo>, &MainWindow::undo_},
      {"EditMenu", "Select All", "SelectAll", Ctrl(Qt::Key_A), -1, nullptr, [](MainWindow& w) { w.editor_->selectAll(); }},
      {"EditMenu", "copy(CTRL+C)", "cpy", {}, -1, nullptr, &EditThenFocus<&EditorArea::copy>},
      {"EditMenu", "paste(CTRL+V)", "pst", {}, -1, nullptr, &EditThenFocus<&EditorArea::paste>},
      {"EditMenu", "cut(CTRL+X)", "cut", {}, -1, nullptr, &EditThenFocus<&EditorArea::cut>},
      {"EditMenu", "delete", "del", QKeySequence(Qt::SHIFT | Qt::Key_Delete), -1, nullptr,
       &EditThenFocus<&EditorArea::deleteSelection>},
  };
}

std::vector<MainWindow::CommandRow> MainWindow::AnalysisRows() {
  return {
      {"FunctionMenu", "find ...", "search", Ctrl(Qt::Key_F), 2, "Search", [](MainWindow& w) { w.ShowKeySearchCommand(); }},
      {"FunctionMenu", "find next", "findnext", Ctrl(Qt::Key_N), -1, nullptr, [](MainWindow& w) { w.FindNextCommand(); }},
      {"FunctionMenu", "search restriction sites", "searchres", QKeySequence(Qt::Key_F5), 9, "Search res. sites",
       [](MainWindow& w) { w.SearchRestrictionSitesCommand(); }},
      {"FunctionMenu", "Complementary Seq.", "Compl", Ctrl(Qt::Key_R), 4, "Comp. seq",
       [](MainWindow& w) {
         // What is read from its other strand turns its features round with it.
         const Selection s = ClampSelection(w.model_.CurrentSelection(), w.model_.Size());
         if (s.length == 0 || s.length == w.model_.Size()) w.open_.ExpectReverse();
         else w.open_.ExpectReverse(s);
         w.RunSequenceCommand(ComplementCommand);
         w.open_.ExpectNothing();
         // A feature over the edge of the stretch cannot follow it: said, not left silent.
         if (const size_t left = w.open_.FeaturesLeftBehind(); left > 0 && s.length > 0 && s.length < w.model_.Size())
           w.Warn(QString("%1 feature parts reach over the edge of the reversed stretch and were left as they were.")
                      .arg(left));
       }},
      {"FunctionMenu", "Translate", "Translate", Ctrl(Qt::Key_T), 5, "Translate",
       [](MainWindow& w) {
         w.RunSequenceCommand([&w](std::string_view t, Selection s) { return TranslateCommandWithCode(t, s, w.codeChoice()); });
       }},
      {"FunctionMenu", "Calculate MW of protein", "CalMW", Ctrl(Qt::Key_M), -1, nullptr,
       [](MainWindow& w) { w.CalculateMolecularWeightCommand(true); }},
      {"FunctionMenu", "Find &ORF", "SelectORF2", Ctrl(Qt::Key_O), 11, "Find ORF",
       [](MainWindow& w) { w.FindOrfCommand(false); }},
      {"FunctionMenu", "Find &Extended ORF", "SelectORF", Ctrl(Qt::Key_E), -1, nullptr,
       [](MainWindow& w) { w.FindOrfCommand(true); }},

      {"PresentationMenu", "make presentation file", "makepre", Ctrl(Qt::Key_P), 8, "make presen. file",
       [](MainWindow& w) { w.MakePresentationCommand(); }},

      {"UtilityMenu", "gatc->GATC", "largelet", {}, 14, "Capital", &EditThenFocus<&EditorArea::upperCase>},
      {"UtilityMenu", "GATC->gatc", "smallLet", {}, 15, "Small letters", &EditThenFocus<&EditorArea::lowerCase>},
      {"UtilityMenu", "Set as +1", "setas", Ctrl(Qt::Key_I), -1, nullptr, [](MainWindow& w) { w.editor_->setAsPlusOne(); }},
      {"UtilityMenu", "Voice Off", "Voice", {}, -1, nullptr, [](MainWindow& w) { w.ToggleVoiceCommand(); },
       &MainWindow::voiceEntry_},
      {"UtilityMenu", "Show Sequence", "ShowText", {}, -1, nullptr, [](MainWindow& w) { w.editor_->toggleView(); },
       &MainWindow::showText_},
      {"UtilityMenu", "gatc<>GATC ", "LUCASE", Ctrl(Qt::Key_U), -1, nullptr, &EditThenFocus<&EditorArea::toggleCase>},

      {"", "&Setup", "GeneralCondition", {}, 7, "Setup", [](MainWindow& w) { w.SetupCommand(); }},

      {"HelpMenu", "Help", "helpcommand", {}, -1, nullptr, nullptr},
      {"HelpMenu", "about...", "about", {}, -1, nullptr, [](MainWindow& w) { w.AboutCommand(); }},
  };
}

std::vector<MainWindow::CommandRow> MainWindow::ButtonAndLaterRows() {
  return {
      // Picture buttons whose command differs from the menu's, or that have no menu entry.
      {nullptr, nullptr, nullptr, {}, 1, "Save as...", [](MainWindow& w) { w.SaveAsCommand(false); }},
      {nullptr, nullptr, nullptr, {}, 6, "open another Helixor", [](MainWindow& w) { w.NewInstanceCommand(); }},
      {nullptr, nullptr, nullptr, {}, 3, "Descript/Seq", &EditThenFocus<&EditorArea::toggleView>},
      {nullptr, nullptr, nullptr, {}, 12, "Calculate MW", [](MainWindow& w) { w.CalculateMolecularWeightCommand(false); }},
      {nullptr, nullptr, nullptr, {}, 10, "Open CUTBASE", [](MainWindow& w) { w.StartCutbaseCommand(); }},
      {nullptr, nullptr, nullptr, {}, 13, "Open editor", [](MainWindow& w) { w.StartEditorCommand(); }},

      // Later entries, at the end of their menus.
      {"FunctionMenu", "Features...", "features", {}, -1, nullptr, [](MainWindow& w) { w.tools_->ShowFeatures(); }},
      {"FunctionMenu", "Circular", "circular", {}, -1, nullptr,
       [](MainWindow& w) { w.SetTopologyCommand(w.circular_->isChecked() ? Topology::Circular : Topology::Linear); },
       &MainWindow::circular_},
      {"FunctionMenu", "Set origin here", "setorigin", {}, -1, nullptr, [](MainWindow& w) { w.SetOriginHereCommand(); },
       &MainWindow::setOrigin_},
      {"FunctionMenu", "Print presentation...", "printpre", {}, -1, nullptr,
       [](MainWindow& w) { w.PrintPresentationCommand(); }},
      {"FunctionMenu", "Digest...", "digest", {}, -1, nullptr, [](MainWindow& w) { w.tools_->ShowDigest(); }},
      {"FunctionMenu", "Map...", "map", {}, -1, nullptr, [](MainWindow& w) { w.tools_->ShowMap(); }},
      {"FunctionMenu", "Cloning plan...", "cloningplan", {}, -1, nullptr,
       [](MainWindow& w) { w.tools_->ShowCloningPlan(); }},
      {"FunctionMenu", "Align reads...", "alignreads", {}, -1, nullptr, [](MainWindow& w) { w.tools_->ShowTraces(); }},
  };
}

const std::vector<MainWindow::CommandRow>& MainWindow::CommandTable() {
  static const std::vector<CommandRow> rows = [] {
    std::vector<CommandRow> all;
    for (auto part : {FileAndEditRows, AnalysisRows, ButtonAndLaterRows}) {
      std::vector<CommandRow> some = part();
      all.insert(all.end(), some.begin(), some.end());
    }
    return all;
  }();
  return rows;
}

void MainWindow::BuildCommands() {
  QMenuBar* bar = menuBar();
  for (const MenuPlace& place : kMenus) {
    QMenu* menu = nullptr;
    if (place.caption) {
      menu = bar->addMenu(place.caption);
      menu->setObjectName(place.name);
    }
    for (const CommandRow& row : CommandTable()) {
      if (!row.menu || std::string_view(row.menu) != place.name) continue;
      QAction* a = menu ? menu->addAction(row.caption) : bar->addAction(row.caption);
      a->setObjectName(row.name);
      if (!row.shortcut.isEmpty()) a->setShortcut(row.shortcut);
      if (row.run) connect(a, &QAction::triggered, this, [this, run = row.run] { run(*this); });
      if (row.keep) this->*row.keep = a;
    }
  }
  recent_->setEnabled(false);
  circular_->setCheckable(true);

  for (int i = 0; i < 16; ++i) {
    const int slot = kButtonOrder[i];
    const CommandRow* row = nullptr;
    for (const CommandRow& r : CommandTable())
      if (r.slot == slot) row = &r;
    auto* b = new QLabel(client_.get());
    b->setObjectName(QString("Picture1_%1").arg(slot));
    b->setProperty("tip", QString(row ? row->tip : ""));
    b->setFrameStyle(QFrame::Panel | QFrame::Raised);
    b->setAlignment(Qt::AlignCenter);
    platform::PlaceTwips(b, 480 * i, 0, 510, 510);
    int side = b->height() - 6;
    b->setPixmap(ButtonIcon(slot).pixmap(side, side));
    b->setMouseTracking(true);
    b->installEventFilter(this);
    buttons_[slot] = b;
    if (row && row->run) buttonRun_[slot] = [this, run = row->run] { run(*this); };
  }
}

}  // namespace helixor
