/*
 * Gives each layout a content test and a decoder, with one signature for all tests and one for all
 * decoders. The reader calls the chosen decoder once on the whole file, then moves the results out
 * of the DecodedFile.
 */
#pragma once
// The layouts helixor reads but does not write: each told from its content and read whole
// into records. The format table names them.
#include <string_view>

#include "helixor/files/sequence_formats.h"

namespace helixor::layouts {

bool IsSnapGene(std::string_view bytes);
bool IsFastq(std::string_view bytes);
bool IsGcg(std::string_view bytes);
bool IsNbrf(std::string_view bytes);
bool IsIntelliGenetics(std::string_view bytes);
bool IsClustal(std::string_view bytes);
bool IsMsf(std::string_view bytes);
bool IsPhylip(std::string_view bytes);
bool IsStockholm(std::string_view bytes);
bool IsCodata(std::string_view bytes);

// The caller sets out.keep to the zero-based wanted record beforehand and takes sequence, header
// and topology from that one alone. Text in out.failure rejects the file, as does leaving
// out.records empty.
void DecodeSnapGene(std::string_view bytes, std::string_view name, DecodedFile& out);
void DecodeFastq(std::string_view bytes, std::string_view name, DecodedFile& out);
void DecodeGcg(std::string_view bytes, std::string_view name, DecodedFile& out);
void DecodeNbrf(std::string_view bytes, std::string_view name, DecodedFile& out);
void DecodeIntelliGenetics(std::string_view bytes, std::string_view name, DecodedFile& out);
void DecodeClustal(std::string_view bytes, std::string_view name, DecodedFile& out);
void DecodeMsf(std::string_view bytes, std::string_view name, DecodedFile& out);
void DecodePhylip(std::string_view bytes, std::string_view name, DecodedFile& out);
void DecodeStockholm(std::string_view bytes, std::string_view name, DecodedFile& out);
void DecodeCodata(std::string_view bytes, std::string_view name, DecodedFile& out);

}  // namespace helixor::layouts
