#pragma once
// The header of a GenBank or EMBL entry as data (names, accession, organism, references and
// the feature table), so that a conversion between the two layouts, or from FASTA or bare
// letters, keeps what both layouts carry; and the line stating an entry's length.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "helixor/core/document.h"
#include "helixor/files/features.h"

namespace helixor {

struct EntryReference {
  std::string number;
  size_t from = 0, to = 0;  // 1-based bases, 0 when the reference names none
  std::string authors;      // GenBank's form: "Gilbert,W. and Maxam,A."
  std::string consortium, title, journal, pubmed, remark;
};

struct EntryHeader {
  std::string name;                    // LOCUS name, EMBL ID name, FASTA id
  std::vector<std::string> accessions;  // the primary first
  std::string version;                 // "J01636.1"
  std::string definition;              // without the closing "."
  std::string keywords;                // "a; b", without the closing "."
  std::string source, organism, taxonomy;  // taxonomy without the closing "."
  std::string comment;
  std::string molecule;  // GenBank's word: DNA, mRNA, RNA ...
  std::string division;  // GenBank's three letters
  std::string date;      // DD-MMM-YYYY
  Topology topology = Topology::Linear;
  std::vector<EntryReference> references;
  std::vector<Feature> features;
};

// What the header of an entry in `format` says; a FASTA defline gives name and definition.
EntryHeader ReadEntryHeader(std::string_view header, SeqFormat format);

// The header of `entry` in `format` (GenBank, EMBL, old EMBL or FASTA), each line ending
// CR LF, up to and with the line before the sequence. Its length is `length`.
std::string WriteEntryHeader(const EntryHeader& entry, SeqFormat format, size_t length);

// The feature table lines of `features` in GenBank's or EMBL's columns, wrapped at 79 or 80.
std::string WriteFeatureTable(const std::vector<Feature>& features, SeqFormat format);

// The header an entry gets when written in another layout: `header` of layout `from`
// translated to `to`. `fallbackName` names an entry whose header names none.
std::string TranslateHeader(std::string_view header, SeqFormat from, SeqFormat to, const std::string& fallbackName,
                            Topology topology, size_t length);

// The header with its feature table written from `features`; the other lines stay.
std::string ReplaceFeatureTable(std::string_view header, SeqFormat format, const std::vector<Feature>& features);

// The header with its LOCUS or ID line stating `sequence`'s length, and EMBL's SQ line (or
// GenBank's BASE COUNT) its letters. A header that states them already comes back unchanged.
std::string StateLength(std::string header, SeqFormat format, std::string_view sequence);

}  // namespace helixor
