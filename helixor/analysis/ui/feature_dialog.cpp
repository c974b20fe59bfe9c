/*
 * Lets a user create or change one sequence feature in a dialog and hands the result to the open
 * document. AddFeatureByDialog and EditFeatureByDialog check that the document can take the
 * change, run the dialog and store its result only after it was accepted. Inside the dialog the
 * qualifiers are plain text, which ParseQualifierLines turns back into two parallel lists, the
 * name and value pairs and the form each is written in. The feature as given stays untouched in
 * the dialog, so the location shown and the result are both worked out from it afresh.
 */
#include "helixor/analysis/ui/feature_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace helixor {

namespace {

// Qualifiers the feature table writes without quotes: a typed value of theirs is written bare.
bool WrittenBare(std::string_view name) {
  static constexpr std::array<std::string_view, 10> kBare = {
      "codon_start", "transl_table", "number", "estimated_length", "citation",
      "transl_except", "anticodon", "rpt_type", "rpt_unit_range", "direction"};
  return std::find(kBare.begin(), kBare.end(), name) != kBare.end();
}

// Accepts 1 to 20 ASCII characters; besides letters, digits, _ and -, an apostrophe passes too.
bool QualifierName(std::string_view name) {
  if (name.empty() || name.size() > 20) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '\'';
  });
}

// Strips the \r as well, so text with \r\n line ends parses the same; a blank string comes back
// empty.
std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

// The parts turned to `strand`; a reverse feature lists its parts in the reverse strand's order.
void TurnTo(Feature& f, Strand strand) {
  // When the strand already matches, the parts and the location stay exactly as they were given.
  if (f.parts.empty() || f.HasRemoteParts() || f.FeatureStrand() == strand) return;
  const bool wasReverse = f.FeatureStrand() == Strand::Reverse;
  // The order flips only when going into or out of reverse: forward parts A, B become B, A on
  // reverse, while forward to none keeps A, B.
  if (wasReverse != (strand == Strand::Reverse)) std::reverse(f.parts.begin(), f.parts.end());
  for (FeatureRange& p : f.parts) p.strand = strand;
  f.PartsChanged();
}

}  // namespace

// Built once on the first call; the reference stays good for later callers.
const std::vector<std::string>& FeatureTableKeys() {
  static const std::vector<std::string> keys = {
      "assembly_gap", "C_region", "CDS", "centromere", "D-loop", "D_segment", "exon", "gap", "gene", "iDNA",
      "intron", "J_segment", "mat_peptide", "misc_binding", "misc_difference", "misc_feature", "misc_recomb",
      "misc_RNA", "misc_structure", "mobile_element", "modified_base", "mRNA", "ncRNA", "N_region",
      "old_sequence", "operon", "oriT", "polyA_site", "precursor_RNA", "prim_transcript", "primer_bind",
      "propeptide", "protein_bind", "regulatory", "repeat_region", "rep_origin", "rRNA", "S_region",
      "sig_peptide", "source", "stem_loop", "STS", "telomere", "tmRNA", "transit_peptide", "tRNA", "unsure",
      "V_region", "V_segment", "variation", "3'UTR", "5'UTR"};
  return keys;
}

// Fills both lists in step, so forms[i] belongs to qualifiers[i]. On a bad line it returns false
// with the reason in `why`, and the lists then hold just the lines before it; on success `why` is
// left alone. Empty text gives two empty lists and true.
bool ParseQualifierLines(const std::string& text, std::vector<std::pair<std::string, std::string>>& qualifiers,
                         std::vector<QualifierForm>& forms, std::string& why) {
  qualifiers.clear();
  forms.clear();
  size_t pos = 0, lineNo = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack a newline; pos then becomes size + 1, which ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    if (line.empty()) continue;
    // Only the first = splits the line: "/note=a=b" gives the name note and the value a=b. Without
    // any =, substr takes the whole line as the name.
    const size_t eq = line.find('=');
    std::string name = Trimmed(std::string_view(line).substr(0, eq));
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    if (!QualifierName(name)) {
      why = "Line " + std::to_string(lineNo) + ": \"" + name +
            "\" is no qualifier name (letters, digits, _ and -, at most 20).";
      return false;
    }
    if (eq == std::string::npos) {
      qualifiers.emplace_back(std::move(name), std::string());
      forms.push_back(QualifierForm::Flag);
      continue;
    }
    std::string value = Trimmed(std::string_view(line).substr(eq + 1));
    // The size test keeps a lone quote mark from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // codon_start="1" loses its quotes above and so becomes Bare, while a listed name whose value
    // is empty or holds a space or a quote mark becomes Quoted.
    const bool bare = WrittenBare(name) && !value.empty() && value.find_first_of(" \"") == std::string::npos;
    forms.push_back(bare ? QualifierForm::Bare : QualifierForm::Quoted);
    qualifiers.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

FeatureDialog::FeatureDialog(const Feature& feature, bool adding, QWidget* parent)
    : QDialog(parent), original_(feature), result_(feature) {
  setObjectName("FeatureDialog");
  setWindowTitle(adding ? "Add feature" : "Edit feature");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  key_ = new QComboBox(this);
  for (const std::string& k : FeatureTableKeys()) key_->addItem(QString::fromStdString(k));
  // A key from outside the list is kept, after it.
  const QString key = QString::fromStdString(feature.key.empty() ? "misc_feature" : feature.key);
  if (key_->findText(key) < 0) key_->addItem(key);
  key_->setCurrentIndex(key_->findText(key));
  form->addRow("&Type:", key_);
  name_ = new QLineEdit(this);
  name_->setToolTip("Written as /label");
  form->addRow("&Name:", name_);
  strand_ = new QComboBox(this);
  // The index is cast straight to and from Strand, here, in ShowLocation and in Build, so the
  // entries and the enum must change together.
  strand_->addItems({"forward", "reverse", "none"});  // in Strand's order
  strand_->setToolTip("The feature table has no mark for \"none\": it is written, and read back, as forward.");
  strand_->setCurrentIndex(static_cast<int>(feature.FeatureStrand()));
  // Parts in another entry keep their strands as written.
  strand_->setEnabled(!feature.parts.empty() && !feature.HasRemoteParts());
  form->addRow("&Strand:", strand_);
  location_ = new QLabel(this);
  location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  location_->setWordWrap(true);
  form->addRow("Location:", location_);
  layout->addLayout(form);
  auto* label = new QLabel("&Qualifiers, one name=value a line:", this);
  qualifiers_ = new QPlainTextEdit(this);
  qualifiers_->setLineWrapMode(QPlainTextEdit::NoWrap);
  label->setBuddy(qualifiers_);
  layout->addWidget(label);
  layout->addWidget(qualifiers_, 1);
  message_ = new QLabel(this);
  message_->setWordWrap(true);
  layout->addWidget(message_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(adding ? "Add" : "OK");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &FeatureDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FeatureDialog::reject);
  // Connected after the index was set, so the first ShowLocation is the explicit call at the end,
  // once everything is filled.
  connect(strand_, &QComboBox::currentIndexChanged, this, [this] { ShowLocation(); });

  QString lines;
  for (size_t i = 0; i < feature.qualifiers.size(); ++i) {
    const auto& [n, v] = feature.qualifiers[i];
    // Only the first label moves to the name field, and its index is remembered so that Build can
    // put it back there; further labels stay in the text.
    if (labelAt_ < 0 && n == "label") {
      labelAt_ = static_cast<int>(i);
      name_->setText(QString::fromStdString(v));
      continue;
    }
    lines += QString::fromStdString(n);
    // A flag gets no =, which is how ParseQualifierLines recognises it when reading the text back.
    if (feature.FormOf(i) != QualifierForm::Flag) lines += "=" + QString::fromStdString(v);
    lines += "\n";
  }
  qualifiers_->setPlainText(lines);
  ShowLocation();
  resize(460, 380);
}

// Turns a copy, so switching the strand back and forth never wears on original_.
void FeatureDialog::ShowLocation() {
  Feature f = original_;
  TurnTo(f, static_cast<Strand>(strand_->currentIndex()));
  location_->setText(QString::fromStdString(f.location));
}

// Writes to `out` only once the text has parsed; on a bad line it shows the reason in the dialog
// and returns false.
bool FeatureDialog::Build(Feature& out) {
  std::vector<std::pair<std::string, std::string>> qualifiers;
  std::vector<QualifierForm> forms;
  std::string why;
  if (!ParseQualifierLines(qualifiers_->toPlainText().toStdString(), qualifiers, forms, why)) {
    message_->setText(QString::fromStdString(why));
    return false;
  }
  // A qualifier left as it was keeps the form it was written in.
  for (size_t i = 0; i < qualifiers.size(); ++i)
    for (size_t j = 0; j < original_.qualifiers.size(); ++j)
      if (original_.qualifiers[j] == qualifiers[i] && forms[i] != QualifierForm::Flag) {
        // Takes the form of the first original qualifier with the same name and value, so one the
        // file wrote in quotes isn't turned bare by the parser's own choice.
        forms[i] = original_.FormOf(j);
        break;
      }
  const std::string name = name_->text().trimmed().toStdString();
  if (!name.empty()) {
    // The text may now have fewer lines than before: a label once at 3 with one qualifier left
    // goes in at 1, the end. A new label goes first, and an empty name leaves the label out.
    const size_t at = labelAt_ < 0 ? 0 : std::min(static_cast<size_t>(labelAt_), qualifiers.size());
    qualifiers.insert(qualifiers.begin() + static_cast<std::ptrdiff_t>(at), {"label", name});
    // Inserted at the same index as the qualifier to keep the lists parallel; an unchanged label
    // keeps its form.
    forms.insert(forms.begin() + static_cast<std::ptrdiff_t>(at),
                 labelAt_ >= 0 && original_.qualifiers[size_t(labelAt_)].second == name ? original_.FormOf(size_t(labelAt_))
                                                                                       : QualifierForm::Quoted);
  }
  // Starting from the original carries over whatever the dialog doesn't edit.
  out = original_;
  out.key = key_->currentText().toStdString();
  out.qualifiers = std::move(qualifiers);
  out.forms = std::move(forms);
  TurnTo(out, static_cast<Strand>(strand_->currentIndex()));
  message_->clear();
  return true;
}

// The dialog closes only when Build succeeds; otherwise it stays open with the message and the
// user's text.
void FeatureDialog::accept() {
  if (Build(result_)) QDialog::accept();
}

int RunFeatureDialog(FeatureDialog& dialog) { return dialog.exec(); }

// False with an empty `why` means the user cancelled; false with a text means it failed. An empty
// `run` falls back to RunFeatureDialog, and a caller can pass its own runner to drive the dialog.
bool AddFeatureByDialog(OpenSequence& open, QWidget* parent, const FeatureDialogRunner& run, QString& why) {
  why.clear();
  if (!open.HoldsFeatures()) {
    why = "This file's layout has no feature table: save it as GenBank or EMBL to add features.";
    return false;
  }
  if (!open.model().SequenceShown()) {
    why = kDescriptionShownFeatureNote;
    return false;
  }
  const Selection s = open.model().CurrentSelection();
  if (s.length == 0) {
    why = "Select the bases of the new feature in the sequence box first.";
    return false;
  }
  Feature f;
  f.key = "misc_feature";
  // A selection of 5 starting at 10 gives the range 10 to 15. It starts out forward, and the
  // dialog can turn it.
  f.parts = {FeatureRange{s.start, s.start + s.length, Strand::Forward}};
  f.PartsChanged();
  FeatureDialog dialog(f, true, parent);
  if ((run ? run : RunFeatureDialog)(dialog) != QDialog::Accepted) return false;
  if (!open.AddFeature(dialog.Result())) {
    why = "The feature could not be added.";
    return false;
  }
  return true;
}

// Leaves the written forms of the qualifiers out of the comparison.
bool SameFeature(const Feature& a, const Feature& b) {
  return a.key == b.key && a.location == b.location && a.qualifiers == b.qualifiers;
}

// `shown` is the feature as the caller's list had it, and `index` counts only if the document
// still has the same one there. The return value and `why` work as in AddFeatureByDialog.
bool EditFeatureByDialog(OpenSequence& open, size_t index, const Feature& shown, QWidget* parent,
                         const FeatureDialogRunner& run, QString& why) {
  why.clear();
  const std::vector<Feature> all = open.Features();
  // The list may not have followed the last keystrokes yet.
  if (index >= all.size() || !SameFeature(all[index], shown)) {
    why = "The features moved with an edit: choose the feature again.";
    return false;
  }
  if (!open.HoldsFeatures()) {
    why = "This file's layout has no feature table to write the change into.";
    return false;
  }
  if (!open.model().SequenceShown()) {
    why = kDescriptionShownFeatureNote;
    return false;
  }
  // Opens on the document's current copy rather than `shown`, since the two may still differ in
  // what SameFeature doesn't compare.
  FeatureDialog dialog(all[index], false, parent);
  if ((run ? run : RunFeatureDialog)(dialog) != QDialog::Accepted) return false;
  if (!open.ReplaceFeature(index, dialog.Result())) {
    why = "The feature could not be changed.";
    return false;
  }
  return true;
}

}  // namespace helixor
