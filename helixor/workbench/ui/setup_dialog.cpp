#include "helixor/workbench/ui/setup_dialog.h"

#include "helixor/analysis/methylation.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "helixor/analysis/methylation.h"
#include "helixor/core/genetic_codes.h"
#include "helixor/workbench/startup.h"
#include "helixor/workbench/ui/workbench_icons.h"
#include "platform/file_lookup.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/controls.h"
#include "platform/ui/twips.h"

namespace helixor {
namespace {

constexpr const char* kMincho = "ＭＳ 明朝";

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(name);
  platform::PlaceTwips(c, left, top, width, 300);
  return c;
}

QLineEdit* MakeText(QWidget* parent, const char* name, int left, int top, int width, const QFont& font) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(name);
  t->setFont(font);
  platform::PlaceTwips(t, left, top, width, 330);
  return t;
}

QLabel* MakeIcon(QWidget* parent, int slot, const char* name, int left, int top) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  platform::PlaceTwips(l, left, top, 480, 480);
  l->setPixmap(ButtonIcon(slot).pixmap(l->size()));
  return l;
}

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items, int left, int top, int width) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems(items);
  platform::PlaceTwips(c, left, top, width, 330);
  return c;
}

QString Shown(const std::string& bytes) { return platform::DecodeForDisplay(bytes); }

}  // namespace

SettingsDialog::SettingsDialog(Settings& settings, std::string programDir, QWidget* parent)
    : QDialog(parent), settings_(settings), programDir_(std::move(programDir)) {
  setObjectName("ControlFrm");
  setWindowTitle("Setup");
  setModal(true);
  InitWorkbenchResources();
  Build();
  ReadFromSettings();
  Bind();
  platform::CentreOnScreen(this);
}

void SettingsDialog::Build() {
  QFont times("Times New Roman");
  times.setPointSize(10);
  setFont(times);
  QFont mincho(kMincho);
  mincho.setPointSize(10);
  // Taller than the design by the genetic-code row under the window-state row, and by the
  // host row under it.
  setFixedSize(platform::Twips(6345), platform::Twips(9105));

  // The frame is drawn first so that the controls placed over it stay in front.
  auto* frame1 = new QGroupBox("Presentation", this);
  frame1->setObjectName("Frame1");
  platform::PlaceTwips(frame1, 720, 3480, 5415, 3615);

  check4_ = MakeCheck(this, "Check4", "Autoload the last data", 480, 240, 4200);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command1");
  QFont courier("Courier New");
  courier.setPointSize(10);
  ok->setFont(courier);
  platform::PlaceTwips(ok, 5040, 120, 1095, 540);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  MakeIcon(this, 13, "Image1", 120, 960);
  platform::MakeLabel(this, "Viewer:", 720, 960, 900, 300);
  text1_ = MakeText(this, "Text1", 1680, 960, 4335, mincho);
  check1_ = MakeCheck(this, "Check1", "Always open results", 840, 1440, 4000);

  MakeIcon(this, 9, "Image2", 120, 2040);
  platform::MakeLabel(this, "List of Enz.:", 720, 2040, 1300, 300);
  text3_ = MakeText(this, "Text3", 2040, 2040, 3975, mincho);
  check2_ = MakeCheck(this, "Check2", "rapid mode for res. enz. search", 720, 2520, 4500);

  MakeIcon(this, 10, "Image3", 120, 3000);
  text4_ = MakeText(this, "Text4", 840, 3000, 3975, mincho);

  label6_ = platform::MakeLabel(this, "!", 5760, 3240, 300, 300);
  label6_->setObjectName("Label6");
  label6_->setAlignment(Qt::AlignCenter);
  label6_->setAutoFillBackground(true);
  QPalette grey = label6_->palette();
  grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
  label6_->setPalette(grey);
  label6_->installEventFilter(this);

  MakeIcon(this, 8, "Image4", 120, 3600);
  text2_ = MakeText(this, "Text2", 960, 3840, 735, times);
  platform::MakeLabel(this, "Chr/Line:", 1800, 3840, 1200, 300);
  check3_[0] = MakeCheck(this, "Check3_0", "with its complement sequence", 960, 4320, 4800);
  check3_[3] = MakeCheck(this, "Check3_3", "adjust ORF to the seleceted region", 960, 4800, 4800);
  check3_[1] = MakeCheck(this, "Check3_1", "with the amino acid sequences", 960, 5280, 3200);
  combo2_ = MakeList(this, "Combo2",
                     {"6 ORFs", "3 for. ORFs", "3 rev. ORFs", "1st for. ORF", "2nd for. ORF", "3rd for. ORF",
                      "1st rev. ORF", "2nd rev. ORF", "3rd rev. ORF"},
                     4200, 5400, 1815);
  platform::MakeLabel(this, "Number ", 840, 5880, 900, 300);
  combo1_ = MakeList(this, "Combo1", {"above", "along"}, 1740, 5840, 1215);
  platform::MakeLabel(this, "the sequence", 3060, 5880, 1500, 300);
  check3_[2] = MakeCheck(this, "Check3_2", "with restriction sites", 960, 6240, 4000);

  platform::MakeLabel(this, "Open another Helixor in", 240, 7200, 2400, 300);
  combo3_ = MakeList(this, "Combo3", {"Usual", "Minimized", "Maximized"}, 2640, 7160, 1575);
  platform::MakeLabel(this, "Window", 4320, 7200, 1000, 300);

  QStringList codes;
  for (const GeneticCodeTable& t : GeneticCodeTables()) codes << QString("%1 %2").arg(t.id).arg(QString::fromLatin1(t.name.data(), static_cast<int>(t.name.size())));
  platform::MakeLabel(this, "Genetic code", 240, 7680, 1300, 300);
  combo4_ = MakeList(this, "Combo4", codes, 1560, 7640, 4455);
  check5_ = MakeCheck(this, "Check5", "Alternative start codons", 240, 8100, 4500);

  QStringList hosts;
  for (size_t i = 0; i < kHostCount; ++i) hosts << QString::fromLatin1(HostText(static_cast<Host>(i)));
  platform::MakeLabel(this, "Host", 240, 8580, 1300, 300);
  combo5_ = MakeList(this, "Combo5", hosts, 1560, 8540, 2895);
  check6_ = MakeCheck(this, "Check6", "EcoKI too", 4560, 8580, 1455);

  // The design's defaults before any value is applied.
  combo1_->setCurrentIndex(0);
  combo2_->setCurrentIndex(1);
  combo3_->setCurrentIndex(1);
}

void SettingsDialog::ReadFromSettings() {
  loading_ = true;
  check4_->setChecked(settings_.autoload);
  text1_->setText(Shown(settings_.editor));
  check1_->setChecked(settings_.openEditor);
  text3_->setText(Shown(settings_.resenzFile));
  check2_->setChecked(settings_.resenzMode);
  text4_->setText(Shown(settings_.cutbaseExe));
  check3_[0]->setChecked(settings_.outputComp);
  check3_[3]->setChecked(settings_.adjustOrf);
  check3_[1]->setChecked(settings_.outputOrfOn);
  check3_[2]->setChecked(settings_.outputRes);
  text2_->setText(Shown(settings_.outputLine));
  auto place = [](QComboBox* list, int& position) {
    if (position >= 0 && position < list->count())
      list->setCurrentIndex(position);
    else
      position = list->currentIndex();
  };
  place(combo2_, settings_.outputOrf);
  place(combo1_, settings_.outputNum);
  place(combo3_, settings_.helixorStyle);
  const auto tables = GeneticCodeTables();
  for (size_t i = 0; i < tables.size(); ++i)
    if (tables[i].id == settings_.geneticCode) combo4_->setCurrentIndex(static_cast<int>(i));
  check5_->setChecked(settings_.alternativeStarts);
  place(combo5_, settings_.hostMethylation);
  check6_->setChecked(settings_.ecoKIMethylation);
  loading_ = false;
}

void SettingsDialog::Bind() {
  auto bindCheck = [this](QCheckBox* box, bool Settings::*field) {
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
      if (!loading_) settings_.*field = on;
    });
  };
  bindCheck(check4_, &Settings::autoload);
  bindCheck(check1_, &Settings::openEditor);
  bindCheck(check2_, &Settings::resenzMode);
  bindCheck(check3_[0], &Settings::outputComp);
  bindCheck(check3_[3], &Settings::adjustOrf);
  bindCheck(check3_[1], &Settings::outputOrfOn);
  bindCheck(check3_[2], &Settings::outputRes);
  auto bindText = [this](QLineEdit* box, std::string Settings::*field) {
    connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      if (!loading_) settings_.*field = platform::EncodeFromDisplay(text);
    });
  };
  bindText(text1_, &Settings::editor);
  bindText(text3_, &Settings::resenzFile);
  bindText(text4_, &Settings::cutbaseExe);
  bindText(text2_, &Settings::outputLine);
  auto bindList = [this](QComboBox* list, int Settings::*field) {
    connect(list, &QComboBox::currentIndexChanged, this, [this, field](int position) {
      if (!loading_ && position >= 0) settings_.*field = position;
    });
  };
  bindList(combo2_, &Settings::outputOrf);
  bindList(combo1_, &Settings::outputNum);
  bindList(combo3_, &Settings::helixorStyle);
  connect(combo4_, &QComboBox::currentIndexChanged, this, [this](int position) {
    const auto tables = GeneticCodeTables();
    if (!loading_ && position >= 0 && static_cast<size_t>(position) < tables.size())
      settings_.geneticCode = tables[static_cast<size_t>(position)].id;
  });
  bindCheck(check5_, &Settings::alternativeStarts);
  bindList(combo5_, &Settings::hostMethylation);
  bindCheck(check6_, &Settings::ecoKIMethylation);
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label6_ && event->type() == QEvent::MouseButtonRelease) {
    // The settings are read and written in the working folder, not in the program's own.
    const QString used = Shown(platform::ResolveIgnoringCase("", kSettingsFileName));
    setWindowTitle(QString("Setup of ") + QDir::current().absoluteFilePath(used));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace helixor
