#pragma once
// The readers and writers the format table names; they live beside the reading rules in
// sequence_file.cpp.
#include <string>
#include <string_view>

#include "helixor/files/sequence_formats.h"

namespace helixor::layouts {

SequenceSpan ReadBare(std::string_view bytes, SeqFormat& format, std::string& header);
SequenceSpan ReadEntry(std::string_view bytes, SeqFormat& format, std::string& header);
SequenceSpan ReadFasta(std::string_view bytes, SeqFormat& format, std::string& header);

void WriteBare(SeqFormat format, const std::string& header, const std::string& sequence, std::string& out,
               PieceSink* sink);
void WriteEntry(SeqFormat format, const std::string& header, const std::string& sequence, std::string& out,
                PieceSink* sink);
void WriteFasta(SeqFormat format, const std::string& header, const std::string& sequence, std::string& out,
                PieceSink* sink);

}  // namespace helixor::layouts
