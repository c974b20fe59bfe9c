#pragma once
// The open sequence: the document and the edit model over its letters, and the one place
// that answers what every window and companion command asks of them (the letters whatever
// the box shows, topology, genetic code, enzyme list, names). Changes to the document are
// announced once, as the edit model announces changes to the text.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "helixor/analysis/enzyme_list.h"
#include "helixor/core/document.h"
#include "helixor/core/edit_model.h"
#include "helixor/core/genetic_codes.h"
#include "helixor/files/features.h"
#include "helixor/files/settings.h"

namespace helixor {

// What changed in the document, as flags.
enum DocumentChange : unsigned {
  kPathChanged = 1,      // current path and the names derived from it
  kHeaderChanged = 2,    // the header, and with it the features
  kTopologyChanged = 4,
  kRecordsChanged = 8,   // another file or record was read
  kSettingsChanged = 16, // the enzyme list or genetic code the settings name
  kEverythingChanged = 31,
};

struct DocumentListener {
  std::function<void(unsigned changes)> changed;
  std::function<void()> detached;  // the open sequence is going away
};

// Shown where a window would select bases while the box shows the description.
inline constexpr const char* kDescriptionShownNote =
    "The sequence box shows the description: show the sequence to select in it.";
// Shown where a feature would be changed meanwhile: the description box writes the header back.
inline constexpr const char* kDescriptionShownFeatureNote =
    "The sequence box shows the description: show the sequence to change features.";

class OpenSequence {
 public:
  // `settings` are read at each question, so what Setup changes counts at once; a bare
  // enzyme-list name is looked for in `dataDir`.
  OpenSequence(const Settings& settings, std::string dataDir);
  ~OpenSequence();
  OpenSequence(const OpenSequence&) = delete;
  OpenSequence& operator=(const OpenSequence&) = delete;

  Document& document() { return document_; }
  const Document& document() const { return document_; }
  EditModel& model() { return model_; }
  const EditModel& model() const { return model_; }
  const Settings& settings() const { return settings_; }
  const std::string& DataDir() const { return dataDir_; }

  // The letters of the sequence, whatever the box shows: the description view is a box of
  // its own, and the model keeps the sequence meanwhile (parked as it stood).
  const std::string& Sequence() const { return model_.Text(); }
  size_t Length() const { return model_.Size(); }
  bool Circular() const { return document_.topology == Topology::Circular; }
  CodeChoice Code() const { return MakeCodeChoice(settings_.geneticCode, settings_.alternativeStarts); }
  // The features as they stand: read from the header, then moved with every edit of the
  // letters (and back with Undo).
  std::vector<Feature> Features() const;
  // Whether the features were moved since they were read from the header.
  bool FeaturesEdited() const { return featuresEdited_; }
  // Once the features were moved, writes them into the header's feature table, with the
  // length of the letters on its LOCUS or ID line; an unmoved header keeps its bytes. Save
  // and Save as call it first.
  void SyncHeader();
  // The next change of the whole text makes letter `origin` the first, or reads the
  // molecule from its other strand: the features go round with it.
  void ExpectRotation(size_t origin);
  void ExpectReverse();
  // Only `selection` is turned round: the features inside it turn with it.
  void ExpectReverse(Selection selection);
  // Features that reached over the edge of a stretch turned round, and so could not follow it.
  size_t FeaturesLeftBehind() const { return leftBehind_; }
  void ExpectNothing();  // after the command, whether it changed the text or not

  // Whether the file's layout has a feature table to write features into.
  bool HoldsFeatures() const;
  // A feature added, replaced or taken away by hand. Each is the last change for Undo (the
  // edit model's Undo swaps it back and forth, as it does text) and goes into the header at
  // once, so that the file counts as changed. False, with nothing changed, for an index
  // past the features, a layout without a feature table, or while the box shows the
  // description (which is written back over the header).
  bool AddFeature(Feature feature);
  bool ReplaceFeature(size_t index, Feature feature);
  bool RemoveFeature(size_t index);

  // The enzyme list the settings name, found and read by the one reader.
  std::string EnzymeListFile() const { return EnzymeListPath(settings_.resenzFile, dataDir_); }
  EnzymeListRead Enzymes() const { return ReadEnzymeListFile(EnzymeListFile()); }

  // Selects bases in the box; false, with nothing changed, while it shows the description.
  bool Select(Selection selection);

  size_t Subscribe(DocumentListener listener);
  void Unsubscribe(size_t id);
  // Tells every listener what changed; whoever changes the document calls it once done.
  void NoteChange(unsigned changes);

 private:
  const Settings& settings_;
  std::string dataDir_;
  Document document_;
  EditModel model_;
  struct Listener {
    size_t id = 0;
    DocumentListener listener;
  };
  std::vector<Listener> listeners_;
  size_t nextId_ = 1;

  void TextChanged(const TextChange& change);
  void ApplyLocalChange(TextChange change);  // by value: it may come from undo_
  void UndoLocalChange();
  void LoadFeatures() const;
  void SelectionChanged();
  void SwapHandEdit();
  bool EditFeatures(const std::function<void(std::vector<Feature>&)>& edit);
  mutable std::vector<Feature> features_;
  mutable bool featuresLoaded_ = false;
  bool featuresEdited_ = false;
  size_t editListener_ = 0;
  bool modelAttached_ = true;
  bool sequenceShown_ = false;
  size_t undoCount_ = 0;
  size_t loadCount_ = 0;
  mutable std::string heldHeader_;  // the header the features were read from or written into
  enum class Expected { Nothing, Rotation, Reverse } expected_ = Expected::Nothing;
  size_t expectedOrigin_ = 0;
  Selection expectedStretch_{};
  size_t leftBehind_ = 0;
  // What Undo needs to bring the features back: after a change of the whole text, all of
  // them as they were; after an edit, its inverse for those that lost no letter and the
  // others as they were (with where each one that is left stands now).
  struct FeatureUndo {
    bool any = false;
    bool snapshot = false;
    bool undone = false;  // the next Undo is a Repeat of `redo`
    // A feature edited by hand, with the header and edited mark it had: no text changes, so
    // Undo is seen from the model's undo count.
    bool byHand = false;
    bool edited = false;
    std::string header;
    TextChange inverse, redo;
    std::vector<Feature> features;
    std::vector<std::pair<size_t, Feature>> originals;
    std::vector<size_t> survivorsAt;
  } undo_;
};

}  // namespace helixor
