#pragma once
// The main window "Cutbase": the mode and object lists, the search, the new list and the
// reload of the pre-installed list. Every command is an operation of list_building; this
// window only carries the controls and the status texts.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "cutbase/database/enzyme_list_file.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace cutbase {

class AboutBox;
class PictureButton;
class ResultWindow;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Reads the maker table and the mode captions from the program folder's enzyme list.
  explicit MainWindow(QWidget* parent = nullptr);
  // The same from the enzyme list in `programFolder`, for tests.
  MainWindow(const std::string& programFolder, QWidget* parent);
  ~MainWindow() override;

  ResultWindow& Results() { return *results_; }
  const StartupSettings& Startup() const { return startup_; }
  // What the startup read had to say (missing file, too many makers); empty when all is well.
  QString StartupMessage() const;

  // Where messages go; a message box with an OK button unless replaced (tests do).
  void SetMessageSink(std::function<void(const QString&)> sink) { messageSink_ = std::move(sink); }

  void FillObjectList();
  void SearchOffers();
  void MakeNewList();
  void LoadPreinstalledList();
  void ShowAbout();
  // "Import REBASE...": the three files chosen by `chooser` (a file dialog unless a test
  // gives one), the enzyme list rewritten, and a summary.
  void ImportRebase(std::function<QStringList()> chooser = {});
  // "Import prices...": a price sheet chosen by `chooser` (a file dialog unless a test gives
  // one) read into the enzyme list, and a summary.
  void ImportPrices(std::function<QString()> chooser = {});
  // What the enzyme list records of its imports, for the About box; empty when nothing.
  QString ListProvenance() const;

  void ShowHoverCaption(int icon);
  void HideHoverCaption();

  static const std::array<const char*, 3>& HoverCaptions();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void Message(const QString& text);
  void Summary(const QString& text);  // a message that may run to many lines

  StartupSettings startup_;
  std::unique_ptr<ResultWindow> results_;
  QPointer<AboutBox> about_;
  std::function<void(const QString&)> messageSink_;

  QWidget* client_ = nullptr;
  std::array<PictureButton*, 3> picture1_{};
  QLabel* label1_ = nullptr;   // title
  QLabel* label2_ = nullptr;   // hover caption
  QFrame* shape1_ = nullptr;   // its shadow
  QLabel* label3_ = nullptr;   // "I'm loading the file..."
  QLabel* label4_ = nullptr;   // "Making list now..."
  QGroupBox* frame1_ = nullptr;
  QComboBox* combo1_ = nullptr;  // object list
  QComboBox* combo2_ = nullptr;  // mode list
  QCheckBox* check1_ = nullptr;
  QPushButton* command1_ = nullptr;
};

}  // namespace cutbase
