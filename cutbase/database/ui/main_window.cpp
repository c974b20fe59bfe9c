#include "cutbase/database/ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QAbstractItemView>
#include <algorithm>

#include "cutbase/database/list_building.h"
#include "cutbase/database/ui/result_dialogs.h"
#include "cutbase/results/cutbase_version.h"
#include "cutbase/results/ui/about_box.h"
#include "cutbase/results/ui/cutbase_icons.h"
#include "cutbase/results/ui/result_window.h"
#include "platform/file_lookup.h"
#include "platform/install_paths.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/fit_text.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/twips.h"

namespace cutbase {
namespace {

using platform::PlaceTwips;
using platform::Twips;

constexpr int kWindowWidth = 7215;
constexpr int kWindowHeight = 3420;
// The controls reach down to 3135 twips; the client area is the window less its borders.
constexpr int kClientWidth = kWindowWidth - 120;
constexpr int kClientHeight = kWindowHeight - 120;

const std::array<const char*, 3> kHoverCaptions = {" Load pre-installed file ", " Make a new list ",
                                                   " about CUTBASE "};
struct IconPlace {
  int left, top, size;
};
constexpr std::array<IconPlace, 3> kIcons = {{{0, 0, 510}, {480, 0, 510}, {3120, 0, 480}}};

QFont Font(const char* family, double points) {
  QFont f(family);
  f.setPointSizeF(points);
  return f;
}

}  // namespace

const std::array<const char*, 3>& MainWindow::HoverCaptions() { return kHoverCaptions; }

MainWindow::MainWindow(QWidget* parent) : MainWindow(platform::DataDir(), parent) {}

MainWindow::MainWindow(const std::string& programFolder, QWidget* parent) : QMainWindow(parent) {
  setObjectName("ResMain");
  setWindowTitle("Cutbase");
  setWindowIcon(WindowIcon());
  results_ = std::make_unique<ResultWindow>();
  ConnectResultDialogs(*results_);
  connect(results_.get(), &ResultWindow::reloadRequested, this, &MainWindow::LoadPreinstalledList);

  BuildControls();
  BuildMenus();
  client_->setFixedSize(Twips(kClientWidth), Twips(kClientHeight));
  adjustSize();
  platform::CentreOnScreen(this);

  startup_ = ReadStartupSettings(programFolder);
  std::vector<std::string> modes = startup_.modeListEntries;
  std::stable_sort(modes.begin(), modes.end(),
                   [](const std::string& a, const std::string& b) { return SortedListLess(a, b); });
  for (const auto& m : modes) combo2_->addItem(platform::DecodeForDisplay(m));
  // The drop-down shows the captions whole, however narrow the box.
  combo2_->view()->setMinimumWidth(combo2_->view()->sizeHintForColumn(0) + Twips(240));
  combo2_->setCurrentIndex(-1);
  combo2_->setEditText("Select this first");
}

MainWindow::~MainWindow() = default;

QString MainWindow::StartupMessage() const { return platform::DecodeForDisplay(startup_.message).trimmed(); }

void MainWindow::BuildControls() {
  client_ = new QWidget(this);
  client_->setObjectName("ResMainClient");
  client_->setMouseTracking(true);
  client_->installEventFilter(this);
  setCentralWidget(client_);

  // The shadow first, so the caption lies on top of it.
  shape1_ = new QFrame(client_);
  shape1_->setObjectName("Shape1");
  shape1_->setStyleSheet("background-color: #000000;");
  shape1_->hide();
  label2_ = new QLabel(client_);
  label2_->setObjectName("Label2_0");
  label2_->setFont(Font("Times New Roman", 9.75));
  label2_->setStyleSheet("background-color: #00ffff; color: black;");
  label2_->hide();

  for (int i = 0; i < 3; ++i) {
    auto* b = new PictureButton(client_);
    b->setObjectName(QString("Picture1_%1").arg(i));
    b->setAutoRaise(true);
    b->setIcon(QIcon(MainButtonPicture(i)));
    b->setIconSize(QSize(32, 32));
    b->setMouseTracking(true);
    b->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(b, kIcons[i].left, kIcons[i].top, kIcons[i].size, kIcons[i].size);
    connect(b, &PictureButton::pointerMoved, this, [this, i] { ShowHoverCaption(i); });
    picture1_[i] = b;
  }
  connect(picture1_[0], &QToolButton::clicked, this, &MainWindow::LoadPreinstalledList);
  connect(picture1_[1], &QToolButton::clicked, this, &MainWindow::MakeNewList);
  connect(picture1_[2], &QToolButton::clicked, this, &MainWindow::ShowAbout);

  label1_ = new QLabel(QString("Program to buy cheaper Restinction Enzyme Cutbase ver ") + kCutbaseVersion, client_);
  label1_->setObjectName("Label1");
  label1_->setFont(Font("Times New Roman", 9.75));
  label1_->setAlignment(Qt::AlignCenter);
  // Centred; wider than designed where the substitute font needs it, so no letter is cut.
  const int titleWidth = std::max(4605, platform::ToTwips(label1_->sizeHint().width()) + 60);
  PlaceTwips(label1_, (kClientWidth - titleWidth) / 2, 840, titleWidth, 225);

  label3_ = new QLabel("I'm loading the file. Wait for a moment...", client_);
  label3_->setObjectName("Label3");
  label3_->setFont(Font("Courier New", 9.75));
  PlaceTwips(label3_, 870, 1320, 5040, 255);
  label3_->hide();

  label4_ = new QLabel("Making list now...", client_);
  label4_->setObjectName("Label4");
  label4_->setFont(Font("Times New Roman", 9.75));
  PlaceTwips(label4_, 2745, 1320, 1485, 225);
  label4_->hide();

  frame1_ = new QGroupBox("Object", client_);
  frame1_->setObjectName("Frame1");
  frame1_->setFont(Font("Times New Roman", 12));
  PlaceTwips(frame1_, 600, 1560, 5775, 975);

  combo1_ = new QComboBox(frame1_);
  combo1_->setObjectName("Combo1");
  combo1_->setEditable(true);
  combo1_->setInsertPolicy(QComboBox::NoInsert);
  combo1_->setFont(Font("Times New Roman", 13.5));
  combo1_->setMaxVisibleItems(20);
  PlaceTwips(combo1_, 2760, 360, 2775, 420);

  // The mode list stands on the frame, not in it.
  combo2_ = new QComboBox(client_);
  combo2_->setObjectName("Combo2");
  combo2_->setEditable(true);
  combo2_->setInsertPolicy(QComboBox::NoInsert);
  combo2_->setFont(Font("Times New Roman", 13.5));
  PlaceTwips(combo2_, 960, 1920, 2175, 420);
  connect(combo2_, &QComboBox::activated, this, [this] { FillObjectList(); });
  // "by recognition sequence" is wider than the designed box in today's faces: the box's
  // text is set as much smaller as it takes to show it whole, the list keeps the size.
  connect(combo2_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    QLineEdit* edit = combo2_->lineEdit();
    edit->setFont(platform::FittingFont(combo2_->font(), combo2_->font().pointSizeF(), text,
                                        platform::ComboTextWidth(combo2_)));
    if (!edit->hasFocus()) edit->setCursorPosition(0);
  });

  check1_ = new QCheckBox("equated with isoschizomers", client_);
  check1_->setObjectName("Check1");
  check1_->setFont(Font("Times New Roman", 12));
  check1_->setChecked(true);
  PlaceTwips(check1_, 600, 2640, 3435, 495);

  command1_ = new QPushButton("SEARCH", client_);
  command1_->setObjectName("Command1");
  command1_->setFont(Font("Courier New", 18));
  PlaceTwips(command1_, 4920, 2640, 1455, 495);
  connect(command1_, &QPushButton::clicked, this, &MainWindow::SearchOffers);
  // Enter in the object list searches, as the button is what the list is for.
  connect(combo1_->lineEdit(), &QLineEdit::returnPressed, this, &MainWindow::SearchOffers);

  for (QWidget* w : client_->findChildren<QWidget*>()) w->installEventFilter(this);
}

void MainWindow::BuildMenus() {
  auto* file = menuBar()->addMenu("&FILE");
  file->setObjectName("file");
  auto* load = file->addAction("Load &Pre-installed File");
  load->setObjectName("preinstalled");
  connect(load, &QAction::triggered, this, &MainWindow::LoadPreinstalledList);
  auto* quit = file->addAction("&Quit");
  quit->setObjectName("quit");
  connect(quit, &QAction::triggered, this, &QWidget::close);
  connect(file->addAction("Import REBASE..."), &QAction::triggered, this, [this] { ImportRebase(); });
  auto* prices = file->addAction("Import prices...");
  prices->setObjectName("importprices");
  connect(prices, &QAction::triggered, this, [this] { ImportPrices(); });

  auto* function = menuBar()->addMenu("FUNCTION");
  function->setObjectName("function");
  auto* make = function->addAction("&Make a New List");
  make->setObjectName("newlist");
  connect(make, &QAction::triggered, this, &MainWindow::MakeNewList);

  auto* help = menuBar()->addMenu("&HELP");
  help->setObjectName("help");
  auto* index = help->addAction("Index...");
  index->setObjectName("helindex");
  index->setEnabled(false);  // there is no help text to show
  auto* about = help->addAction("about...");
  about->setObjectName("about");
  connect(about, &QAction::triggered, this, &MainWindow::ShowAbout);
}

void MainWindow::Message(const QString& text) {
  if (messageSink_) {
    messageSink_(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, "Cutbase", text, QMessageBox::Ok, this);
  box.exec();
}

void MainWindow::Summary(const QString& text) {
  // An import can name a thousand kept offers: the box shows the head, the rest in Details.
  constexpr int kShownLines = 25;
  const QStringList lines = text.trimmed().split('\n');
  if (messageSink_ || lines.size() <= kShownLines) {
    Message(text);
    return;
  }
  QString head = lines.mid(0, kShownLines).join('\n');
  head += QString("\n... and %1 more lines: see Show Details.").arg(lines.size() - kShownLines);
  QMessageBox box(QMessageBox::NoIcon, "Cutbase", head, QMessageBox::Ok, this);
  box.setDetailedText(text);
  box.exec();
}

void MainWindow::ShowHoverCaption(int icon) {
  const QString text = QString::fromLatin1(kHoverCaptions.at(icon));
  label2_->setText(text);
  const int width = label2_->fontMetrics().horizontalAdvance(text) + 2;
  const int left = Twips(kIcons[icon].left + kIcons[icon].size / 2);
  label2_->setGeometry(left, Twips(540), width, Twips(255));
  shape1_->setGeometry(left + Twips(50), Twips(540 + 50), width, Twips(255));
  shape1_->show();
  label2_->show();
  shape1_->raise();
  label2_->raise();
}

void MainWindow::HideHoverCaption() {
  label2_->hide();
  shape1_->hide();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && watched == client_) HideHoverCaption();
  if (event->type() == QEvent::Leave && qobject_cast<PictureButton*>(watched)) {
    // Back over the window background: the caption goes.
    HideHoverCaption();
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::FillObjectList() {
  platform::BusyCursor busy;
  label3_->show();
  combo1_->clear();
  repaint();
  const SearchMode mode = ModeOf(platform::EncodeFromDisplay(combo2_->currentText()), startup_.captions);
  platform::Result<ObjectList> list =
      cutbase::FillObjectList(mode == SearchMode::BySite ? SearchMode::BySite : SearchMode::ByName, ScanFile());
  QStringList items;
  if (list) {
    items.reserve(static_cast<int>(list->entries.size()));
    for (const auto& e : list->entries) items << platform::DecodeForDisplay(e);
  }
  combo1_->addItems(items);
  combo1_->setCurrentIndex(-1);
  combo1_->setEditText(QString());
  label3_->hide();
  combo1_->setFocus();
  if (!list) Message(QString::fromUtf8(list.message().c_str()));
}

void MainWindow::SearchOffers() {
  HideHoverCaption();
  if (combo1_->currentText().isEmpty()) return;
  results_->Discard();
  results_->ShowModeless();
  platform::BusyCursor busy;
  command1_->setText("Searching...");
  command1_->repaint();
  SearchRequest request;
  request.mode = ModeOf(platform::EncodeFromDisplay(combo2_->currentText()), startup_.captions);
  request.object = platform::EncodeFromDisplay(combo1_->currentText());
  request.equateIsoschizomers = check1_->isChecked();
  const platform::Outcome searched = cutbase::SearchOffers(results_->Grid(), request, startup_.makers, ScanFile());
  std::string bufferMessage;
  FillBufferColumn(results_->Grid(), ReadBufferTable("", &bufferMessage));
  command1_->setText("Search");
  if (!searched) Message(QString::fromUtf8(searched.message.c_str()));
  if (!bufferMessage.empty()) Message(platform::DecodeForDisplay(bufferMessage));
}

void MainWindow::MakeNewList() {
  platform::Outcome made;
  {
    platform::BusyCursor busy;
    combo2_->setEditText(platform::DecodeForDisplay(startup_.captions.bySite));
    label4_->show();
    repaint();
    results_->Discard();
    combo1_->clear();
    made = MakeNewListFromFile(results_->Grid(), check1_->isChecked(), startup_.makers).outcome();
    if (made) {
      results_->ShowModeless();
      std::string bufferMessage;
      FillBufferColumn(results_->Grid(), ReadBufferTable("", &bufferMessage));
      if (!bufferMessage.empty()) Message(platform::DecodeForDisplay(bufferMessage));
    }
    label4_->hide();
    combo1_->clear();
    if (made) results_->EnableSelectionCommands();
  }
  if (!made) Message(QString::fromUtf8(made.message.c_str()));
}

void MainWindow::LoadPreinstalledList() {
  if (!ListFileExists(PreinstalledPath())) {
    Message(QString::fromUtf8(kPreinstalledNotFound));
    return;
  }
  platform::Outcome loaded;
  {
    platform::BusyCursor busy;
    results_->Discard();
    loaded = cutbase::LoadPreinstalledList(results_->Grid());
    results_->ShowModeless();
    if (loaded) results_->EnableSelectionCommands();
  }
  if (!loaded) Message(platform::DecodeForDisplay(loaded.message));
}

void MainWindow::ShowAbout() {
  if (!about_) about_ = new AboutBox(this);
  about_->SetNote(ListProvenance());
  about_->exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The main window's end is the program's end, with all its windows.
  results_->close();
  event->accept();
  QCoreApplication::quit();
}

}  // namespace cutbase
