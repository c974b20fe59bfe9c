#include "helixor/files/ui/save_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "helixor/files/entry_header.h"
#include "helixor/files/file_dialog_rules.h"
#include "helixor/files/record_rules.h"
#include "helixor/files/sequence_file.h"
#include "helixor/files/sequence_formats.h"
#include "helixor/files/ui/file_browser.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/controls.h"
#include "platform/ui/text_codec.h"
#include "platform/ui/twips.h"

namespace helixor {
namespace {

// A caption in the dialog's font whose mnemonic moves to `buddy`.
platform::LabelOptions Caption(const char* name, const QFont& font, QWidget* buddy) {
  platform::LabelOptions o;
  o.name = name;
  o.font = font;
  o.buddy = buddy;
  return o;
}

// Leaving a control by opening its own pop-up, or by the window losing the focus, is not
// leaving it.
bool IsLeaving(QEvent* e) {
  if (e->type() != QEvent::FocusOut) return false;
  auto reason = static_cast<QFocusEvent*>(e)->reason();
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

}  // namespace

SaveDialog::SaveDialog(Document& document, SaveDialogHooks hooks, QWidget* parent)
    : QDialog(parent), document_(document), hooks_(std::move(hooks)) {
  setObjectName("Fsave");
  setWindowTitle("Save as");
  setModal(true);
  // A fixed layout: no maximize or minimize, only the title and the close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(platform::Twips(6120), platform::Twips(5295));

  const QFont mincho = DialogFont(MinchoFamily());
  const QFont times = DialogFont("Times New Roman");

  txtFileName_ = new QLineEdit(this);
  txtFileName_->setObjectName("txtFileName");
  txtFileName_->setFont(mincho);
  platform::PlaceTwips(txtFileName_, 240, 600, 1695, 405);

  filF_ = new FileList(this);
  filF_->setObjectName("filF");
  filF_->setFont(mincho);
  filF_->setEnterChooses(false);
  platform::PlaceTwips(filF_, 240, 1080, 1695, 2955);

  drvF_ = new DriveList(this);
  drvF_->setObjectName("drvF");
  drvF_->setFont(mincho);
  platform::PlaceTwips(drvF_, 2160, 480, 2055, 315);

  dirF_ = new DirList(this);
  dirF_->setObjectName("dirF");
  dirF_->setFont(mincho);
  platform::PlaceTwips(dirF_, 2280, 1080, 1695, 2955);

  cboFileType_ = new QComboBox(this);
  cboFileType_->setObjectName("cboFileType");
  cboFileType_->setFont(mincho);
  platform::PlaceTwips(cboFileType_, 240, 4680, 2895, 315);

  combo1_ = new QComboBox(this);
  combo1_->setObjectName("Combo1");
  combo1_->setFont(mincho);
  platform::PlaceTwips(combo1_, 4200, 2040, 1575, 315);

  // Said only when the file held several records: Save writes the one in the editor.
  lblRecords_ = new QLabel(this);
  lblRecords_->setObjectName("lblRecords");
  lblRecords_->setFont(times);
  lblRecords_->setWordWrap(true);
  lblRecords_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblRecords_->hide();
  platform::PlaceTwips(lblRecords_, 4200, 2460, 1800, 1800);

  cmdOK_ = new QPushButton("OK", this);
  cmdOK_->setObjectName("cmdOK");
  cmdOK_->setFont(times);
  cmdOK_->setDefault(true);
  platform::PlaceTwips(cmdOK_, 4440, 240, 1455, 495);

  cmdCancel_ = new QPushButton("Cancel", this);
  cmdCancel_->setObjectName("cmdCancel");
  cmdCancel_->setFont(times);
  platform::PlaceTwips(cmdCancel_, 4440, 840, 1455, 495);

  platform::MakeLabel(this, "File Name(&N):", 240, 240, 1140, 225,
                      Caption("Label1", times, txtFileName_));
  platform::MakeLabel(this, "Drive(&V):", 2160, 120, 765, 225,
                      Caption("Label2", times, drvF_));
  platform::MakeLabel(this, "Directory (&D):", 2280, 840, 1095, 225,
                      Caption("Label3", times, dirF_));
  platform::MakeLabel(this, "File Type", 240, 4320, 750, 225,
                      Caption("Label4", times, cboFileType_));
  platform::MakeLabel(this, "Format", 4200, 1680, 585, 225,
                      Caption("Label5", times, combo1_));

  setTabOrder(txtFileName_, filF_);
  setTabOrder(filF_, drvF_);
  setTabOrder(drvF_, dirF_);
  setTabOrder(dirF_, combo1_);
  setTabOrder(combo1_, cboFileType_);
  setTabOrder(cboFileType_, cmdOK_);
  setTabOrder(cmdOK_, cmdCancel_);

  txtFileName_->installEventFilter(this);
  combo1_->installEventFilter(this);

  connect(filF_, &FileList::fileClicked, txtFileName_, &QLineEdit::setText);
  connect(filF_, &FileList::fileChosen, this, [this](const QString& name) {
    txtFileName_->setText(name);
    ok();
  });
  connect(dirF_, &DirList::pathChanged, filF_, [this] { filF_->setPathBytes(dirF_->pathBytes()); });
  connect(drvF_, &DriveList::driveChosen, this, &SaveDialog::chooseDrive);
  connect(cboFileType_, &QComboBox::currentTextChanged, filF_, &FileList::setFilter);
  connect(combo1_, &QComboBox::activated, this, [this](int) { formatRefused_ = false; });
  connect(cmdOK_, &QPushButton::clicked, this, &SaveDialog::ok);
  connect(cmdCancel_, &QPushButton::clicked, this, &SaveDialog::reject);

  if (dirF_->setPathBytes(WorkingFolder())) drvF_->showDriveOf(dirF_->path());
  for (const std::string& type : FileTypeList(DialogKind::Save)) cboFileType_->addItem(QString::fromStdString(type));
  // A layout's position in the Format list is its code; the layouts only read come after
  // every written one and are not listed.
  for (const SequenceFormatInfo& layout : SequenceFormats())
    if (layout.write)
      combo1_->addItem(QString::fromUtf8(layout.name.data(), static_cast<qsizetype>(layout.name.size())));
  cboFileType_->setCurrentIndex(0);
  combo1_->setCurrentIndex(0);
  filF_->setFilter(cboFileType_->currentText());
  platform::CentreOnScreen(this);
}

void SaveDialog::selectFormat(SeqFormat format) {
  QSignalBlocker block(combo1_);
  // A file read in a layout that is not written is offered in one that is.
  combo1_->setCurrentIndex(static_cast<int>(SaveFormatFor(format)));
}

void SaveDialog::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (!e->spontaneous()) arrow_.hidden();
}

void SaveDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  arrow_.shown();
  atOpen_ = document_;
  formatRefused_ = false;
  selectFormat(document_.seqFormat);
  const std::string note = RecordSaveNote(document_);
  lblRecords_->setText(QString::fromStdString(note));
  lblRecords_->setVisible(!note.empty());
  // The window has a fixed size, so it is "resized" only when it first appears.
  if (!shown_) {
    shown_ = true;
    showStartPlace();
  } else {
    // Files may have come or gone since the last opening.
    dirF_->setPathBytes(dirF_->pathBytes());
    filF_->refresh();
  }
}

void SaveDialog::showStartPlace() {
  if (document_.currentPath.empty()) return;
  std::string dir = document_.fileDir;
  if (dir.empty()) dir = WorkingFolder();
  if (dirF_->setPathBytes(dir)) drvF_->showDriveOf(dirF_->path());
  if (hooks_.nameBoxText) txtFileName_->setText(hooks_.nameBoxText());
}

void SaveDialog::chooseDrive(const QString& root) {
  while (!dirF_->setPath(root)) {
    QMessageBox box(QMessageBox::NoIcon, "Helixor", "The device is not ready",
                    QMessageBox::Retry | QMessageBox::Cancel, this);
    if (box.exec() != QMessageBox::Retry) {
      drvF_->showDriveOf(dirF_->path());
      return;
    }
  }
}

bool SaveDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == txtFileName_ && e->type() == QEvent::FocusIn) {
    // After a mouse click the click itself places the caret; select once it has.
    QTimer::singleShot(0, txtFileName_, [this] { txtFileName_->selectAll(); });
  } else if (watched == txtFileName_ && IsLeaving(e)) {
    nameBoxLeft();
  } else if (watched == combo1_ && IsLeaving(e)) {
    formatListLeft();
  }
  return QDialog::eventFilter(watched, e);
}

// The name box as a file name: the current file's or the chosen entry's own bytes while the
// box shows them (they need not be UTF-8), typed text as UTF-8.
std::string SaveDialog::nameBytes(const QString& text) const {
  if (text == platform::DecodeForDisplay(atOpen_.shortName)) return atOpen_.shortName;
  if (!text.isEmpty() && text == filF_->selectedName()) return filF_->selectedNameBytes();
  return platform::EncodeFromDisplay(text);
}

void SaveDialog::nameBoxLeft() {
  QString text = txtFileName_->text();
  if (HasWildcard(text.toStdString())) {
    filF_->setFilter(text);
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) txtFileName_->setFocus(Qt::OtherFocusReason);
    });
  }
  document_.shortName = nameBytes(text);
  document_.currentPath = JoinDirAndName(document_.fileDir, document_.shortName);
  DeriveOutputNames(document_);
}

bool SaveDialog::formatListLeft() {
  auto chosen = static_cast<SeqFormat>(combo1_->currentIndex());
  if (chosen == document_.seqFormat) return true;
  FileResult r = ChangeSeqFormat(document_, chosen);
  if (r) return true;
  // The old header could not be kept: the layout stays, and the OK that may have caused
  // this focus change does not write the file in a layout the user did not want.
  selectFormat(document_.seqFormat);
  formatRefused_ = true;
  QMessageBox::warning(this, "Helixor",
                       QString::fromStdString(r.message) + "\nThe format was not changed.");
  return false;
}

void SaveDialog::selectNameBox() {
  txtFileName_->selectAll();
  txtFileName_->setFocus(Qt::OtherFocusReason);
}

void SaveDialog::ok() {
  if (formatRefused_) {
    formatRefused_ = false;
    return;
  }
  QString text = txtFileName_->text();
  if (HasWildcard(text.toStdString())) {
    filF_->setFilter(text);
    selectNameBox();
    return;
  }
  // An empty name would name the folder itself.
  if (text.trimmed().isEmpty()) {
    selectNameBox();
    return;
  }
  // Enter pressed in the name box or the Format list does not leave it first.
  if (txtFileName_->hasFocus()) nameBoxLeft();
  if (!formatListLeft()) {
    formatRefused_ = false;
    return;
  }

  const Document before = document_;
  document_.fileDir = WithTrailingSeparator(dirF_->pathBytes());
  std::string name = ApplyNucRule(nameBytes(text), cboFileType_->currentText().toStdString());
  txtFileName_->setText(platform::DecodeForDisplay(name));
  document_.shortName = name;
  const std::string path = JoinDirAndName(document_.fileDir, name);
  document_.currentPath = path;

  // A file of several records is never replaced by one of them without its own question.
  const std::string records = ReplaceRecordsQuestion(atOpen_, path);
  if (!records.empty()) {
    QMessageBox box(QMessageBox::Warning, "Helixor", QString::fromStdString(records),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok) {
      selectNameBox();
      return;
    }
  } else if (std::error_code ec; std::filesystem::exists(path, ec)) {
    // Asked whenever something is there, readable or not: an unreadable file is still data.
    QMessageBox box(QMessageBox::NoIcon, "Helixor", "This file already exists. Do you want to overwrite it?",
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    if (box.exec() != QMessageBox::Ok) {
      selectNameBox();
      return;
    }
  }

  FileResult written;
  {
    platform::BusyCursor busy;
    // A header made for another layout, or over edited letters, states their length; an
    // unedited file keeps the bytes it was read with.
    if (document_.seqFormat != atOpen_.seqFormat || (hooks_.edited && hooks_.edited()))
      document_.seqHeader = StateLength(std::move(document_.seqHeader), document_.seqFormat, hooks_.sequence());
    written = WriteSequenceFile(document_.seqFormat, document_.seqHeader, hooks_.sequence(), path);
    if (written) {
      if (hooks_.setNameBoxBytes)
        hooks_.setNameBoxBytes(document_.shortName);
      else if (hooks_.setNameBox)
        hooks_.setNameBox(QString::fromStdString(document_.shortName));
      document_.currentPath = path;
      DeriveOutputNames(document_);
      KeepOnlyCurrentRecord(document_);
    }
  }
  if (written) {
    accept();
    return;
  }
  // Nothing was written: the current file stays the one that was current before OK.
  document_ = before;
  QString why = QString::fromStdString(written.message);
  if (why.isEmpty()) why = QString("Cannot write \"%1\".").arg(QString::fromStdString(path));
  QMessageBox::warning(this, "Helixor", why);
  selectNameBox();
}

void SaveDialog::reject() {
  // Cancel leaves the current file, its layout and header as they were at opening, so a
  // later "Save" still writes the file the user had.
  document_ = atOpen_;
  selectFormat(document_.seqFormat);
  QDialog::reject();
}

}  // namespace helixor
