#pragma once
// The printable picture of the sequence: ruler or running numbers, the complement, up to
// six translations under their codons and the enzyme names of the ".res" file, laid out
// as full-length lines in the ".tmp" file and cut into blocks into the ".doc" file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "helixor/analysis/result_hooks.h"

#include "helixor/core/document.h"
#include "helixor/core/selection.h"
#include "helixor/files/settings.h"

namespace helixor {

inline constexpr const char* NoRestrictionFileMessage =
    "There is no file for restriction sites. Please analyze sites at first";
inline constexpr const char* UnexpectedErrorMessage = "Unexpected error occured";
inline constexpr const char* TooLongForRowsMessage =
    "The sequence is too long for restriction sites in the presentation file";
inline constexpr const char* LineWidthMessage =
    "Chr/Line must be a whole number from 1 to 32767. Please fix it in SETUP";

// The largest "Chr/Line:" accepted: the line length was a 16-bit number.
inline constexpr int64_t MaxLineWidth = 32767;

// The whole-number value of a text: leading blanks, a sign and digits; 0 without digits.
int64_t WholeNumberValue(std::string_view text);

struct PresentationOutcome {
  bool layoutWritten = false;  // tmpPath replaced
  bool written = false;        // docPath replaced
  std::string message;         // the first message shown, empty when none
  // "adjust ORF" chose the frames of the selection: the "output orf=" setting becomes this.
  std::optional<int> outputOrf;
  // The translations were laid out: Undo is to bring back the text as it stands.
  bool undoTextIsText = false;
};

// Where the presentation's bytes go, each in order: the layout (every line whole, the
// ".tmp") and the blocks (the ".doc"). A genome's lines come in pieces, never held whole.
class PresentationSink {
 public:
  virtual ~PresentationSink() = default;
  virtual bool Layout(std::string_view bytes) = 0;
  // Bytes handed to Layout before, from `offset`: rows too scattered to be made twice are
  // cut into blocks from the layout.
  virtual bool LayoutAt(uint64_t offset, char* out, size_t count) = 0;
  virtual bool Blocks(std::string_view bytes) = 0;
};

// The presentation's lines, made from the text, its selection and the settings, with no
// file of its own: the steps go in this order, the name rows only when "output res" is set.
// Each step that hands bytes on returns false once the sink refused them.
class PresentationLayout {
 public:
  // `text` is held, not copied; the settings' line width must be from 1 to MaxLineWidth.
  PresentationLayout(std::string_view text, Selection selection, const Settings& settings);
  ~PresentationLayout();
  PresentationLayout(const PresentationLayout&) = delete;
  PresentationLayout& operator=(const PresentationLayout&) = delete;

  // "adjust ORF" chose the frames of the selection: the "output orf=" setting becomes this.
  std::optional<int> outputOrf() const;
  // Translations are laid out.
  bool translated() const;

  // The ruler or nothing, the text, the complement and the translations, to the layout.
  bool WriteTextLines(PresentationSink& sink);
  // The enzyme names, placed from the result lines in order: each line's name, its
  // positions, its end. BeginNames is false when the rows would be too long to lay out.
  bool BeginNames();
  void NameLine(const std::string& name);
  void NamePosition(int64_t position);
  void NameLineDone();
  void EndNames();
  // A name had to go below the hundredth row.
  bool crowded() const;
  // The name rows, to the layout's sink.
  bool WriteNameRows();
  // The blocks of `settings.outputLine` columns, every line's slice under the one before.
  bool WriteBlocks(PresentationSink& sink);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Ctrl+P: writes the document's tmpPath and docPath from `text`, its selection, the
// settings and (for the enzyme rows) the document's resPath (presentation_workflow.cpp).
PresentationOutcome MakePresentation(std::string_view text, Selection selection, const Document& document,
                                     const Settings& settings, const ResultHooks& hooks);

}  // namespace helixor
