#pragma once
// The editor part of the main window: the status row (Label4 "Name:", Text3, Label2
// "Position:", Text2, Label3 "Size=", Label5 "Let.", Combo1, Label7 "FS", Text4), the
// ruler Label1, the sequence box Text1 and the description box that takes its place.
// The controls are children of `host` (the window's client area) at their twip places.
// The sequence box is a view of the edit model; the description box shows and edits the
// document's header. The main window owns the document and the model.
//
// Use from the main window:
//   - call layoutEditor() on every resize with the client size in twips;
//   - run the Edit/Utility commands through the slots below, then focusEditor();
//   - after a file read call loadSequence(); after a command that makes a new text
//     (complement, translate) call acceptCommandResult();
//   - connect saveEnabledChanged (false when the file name box changes), undoCaptionChanged,
//     showTextCaptionChanged and tipRequested. The area sets the window title itself
//     (host->window()) and also reports it through titleChanged.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "helixor/core/document.h"
#include "helixor/core/edit_model.h"
#include "helixor/workbench/editor_rules.h"
#include "helixor/workbench/ui/sequence_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QWidget;

namespace helixor {

class EditorArea : public QObject {
  Q_OBJECT
 public:
  EditorArea(Document& document, EditModel& model, QWidget* host);
  ~EditorArea() override;

  // Controls, also reachable by their object names.
  QLabel* label1() const { return label1_; }  // ruler
  QLabel* label2() const { return label2_; }  // "Position:"
  QLabel* label3() const { return label3_; }  // "Size="
  QLabel* label4() const { return label4_; }  // "Name:"
  QLabel* label5() const { return label5_; }  // "Let."
  QLabel* label7() const { return label7_; }  // "FS"
  QLineEdit* text2() const { return text2_; }  // position box
  QLineEdit* text3() const { return text3_; }  // file name box
  QLineEdit* text4() const { return text4_; }  // font-size box
  QComboBox* combo1() const { return combo1_; }  // edit mode
  SequenceView* text1() const { return text1_; }  // sequence box
  QPlainTextEdit* descriptionBox() const { return description_; }  // "Text1Description"
  QTimer* timer1() const { return timer1_; }
  // The box shown now: the sequence box, or the description box.
  QWidget* editorWidget() const;

  // Fits ruler, sequence box and font-size box to a client area of the given size in
  // twips. When minimized only the ruler font follows; the caller hides the key search.
  EditorLayout layoutEditor(int widthTwips, int heightTwips, bool minimized);
  int fontSize() const { return fontSize_; }
  // Font size of the sequence box, the file name box and the ruler; lays out again with
  // the last window size. Sizes below 1 are ignored.
  void setFontSize(int points);

  // Sets the file name box and runs its change behaviour (even when the text is the same).
  void setFileName(const QString& name);
  // The same for a name as the file system has it: while the box shows it unchanged, the
  // name stays those bytes, also where they are not UTF-8.
  void setFileNameBytes(const std::string& name);
  // The window title after a read of one record of several: the file name and the record.
  void showTitle(const QString& title) { setTitle(title); }

  // A file was read: its letters go into the box (through the filter), or, in the
  // description view, the description box shows the document's header.
  void loadSequence(std::string letters);
  // The document's header changed: the description box shows it when it is up.
  void reloadDescription();
  // While the description box is up, its edits become the document's header.
  void takeDescription();
  // The editor's text := text, through the filter and the undo scheme.
  void setEditorText(std::string text);
  // A command's new text and the selection to show in it (one Undo step).
  void acceptCommandResult(std::string text, Selection selection);

  void focusEditor();

  // Called for the beep and for the "Out of range!" message; tests replace them.
  std::function<void()> beep;
  std::function<void(const QString&)> showMessage;
  // The document changed here (a name typed in the name box, a description taken back),
  // with the DocumentChange flags of what.
  std::function<void(unsigned changes)> documentChanged;

 public slots:
  void undo();
  void selectAll();
  void copy();
  void paste();
  void cut();
  void deleteSelection();
  void upperCase();
  void lowerCase();
  void toggleCase();
  void setAsPlusOne();
  void toggleView();
  void refreshPosition();  // what Timer1 runs every 100 ms

 signals:
  void undoCaptionChanged(const QString& caption);
  void showTextCaptionChanged(const QString& caption);
  void saveEnabledChanged(bool enabled);
  void titleChanged(const QString& title);
  void tipRequested(QWidget* anchor, const QString& text);
  void fontSizeChanged(int points);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The constructor's steps: the status row, the ruler and the two faces of the box, and
  // the timer, listeners and tab order that tie them to the model.
  void buildStatusRow(QWidget* host);
  void buildSequenceBox(QWidget* host);
  void wire();
  std::string nameBoxBytes_;  // the name last set as bytes, and how the box shows it
  QString nameBoxShown_;
  void handleEdit(const ViewEdit& edit);
  void afterCommand();
  void updateSizeLabel();
  void setHighlighted(QLabel* label, bool on, const char* colour);
  void nameBoxChanged(bool fromFocusLoss);
  void fitNameBox();
  void positionBoxEnter();
  void fontBoxEnter();
  ClipboardAccess clipboard() const;
  // What a paste into the sequence box inserts: a FASTA text's sequence lines only. Says how
  // many characters the box will drop beyond the layout's digits and blanks.
  std::string PastedSequence(std::string text) const;
  Beep beeper() const;
  void setTitle(const QString& title);

  Document& document_;
  EditModel& model_;
  size_t subscription_ = 0;
  bool modelAlive_ = true;  // the model may go first (it tells its observers)
  QWidget* host_;
  int fontSize_ = 12;
  int lastWidth_ = 0, lastHeight_ = 0;
  bool haveSize_ = false;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* label4_ = nullptr;
  QLabel* label5_ = nullptr;
  QLabel* label7_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QComboBox* combo1_ = nullptr;
  SequenceView* text1_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QTimer* timer1_ = nullptr;
};

}  // namespace helixor
