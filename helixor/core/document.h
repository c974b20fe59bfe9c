#pragma once
// What a loaded sequence file is: its path and the names derived from it, its layout and
// header. The letters themselves are held by the edit model while they are edited; the
// reader hands them over beside the document.
#include <cstddef>
#include <string>
#include <vector>

namespace helixor {

// The codes are stored in files and list positions: new layouts only ever go at the end.
enum class SeqFormat : int {
  Staden = 0, GenBank = 1, Embl = 2, OldEmbl = 3, Fasta = 4,
  // Read only.
  SnapGene = 5, Fastq = 6, Gcg = 7, Nbrf = 8, IntelliGenetics = 9, Clustal = 10, Msf = 11, Phylip = 12,
  Stockholm = 13, Codata = 14,
};

// One record of a file that holds several (FASTA records, GenBank or EMBL entries one after
// another), as a chooser lists it.
struct RecordSummary {
  std::string name;         // the FASTA id, the LOCUS or ID name
  std::string description;  // the rest of the defline, the DEFINITION or first DE text
  size_t length = 0;        // letters of its sequence
  SeqFormat format = SeqFormat::Staden;
};

enum class Topology : int { Linear = 0, Circular = 1 };

struct Document {
  std::string currentPath;
  std::string shortName;
  std::string fileDir;    // ends in the separator, or empty

  SeqFormat seqFormat = SeqFormat::Staden;
  std::string seqHeader;

  // Every record of the file as read, in file order, and the one in the editor (0-based).
  // A file of one record has one entry; Save writes only the record in the editor.
  std::vector<RecordSummary> records;
  size_t record = 0;
  std::string recordsPath;  // the file they were read from

  // Result names derived from currentPath; empty until a file has been read or named.
  std::string resPath, orfPath, desPath, tmpPath, docPath, prePath;

  // From the header's LOCUS or ID line or a FASTA defline tag; bare text is linear.
  Topology topology = Topology::Linear;
};

}  // namespace helixor
