// Large files are read where they lie (mapped) and written piece by piece: both must give
// exactly what the in-memory rules give on the same bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "helixor/files/gzip_file.h"
#include "helixor/files/mapped_file.h"
#include "helixor/files/sequence_file.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

namespace fs = std::filesystem;
using hxtest::SlurpFile;
using hxtest::SpitFile;

// Letters as the text holds them: well past the size from which files are mapped, and
// past the pieces the reader works in.
std::string Letters(size_t n, uint32_t seed, std::string_view alphabet = "acgtACGTn-") {
  std::mt19937 rng(seed);
  std::string s(n, 'a');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

std::string Lines(std::string_view letters, size_t width, std::string_view end) {
  std::string out;
  for (size_t i = 0; i < letters.size(); i += width) {
    out.append(letters.substr(i, width));
    out.append(end);
  }
  return out;
}

// The rule, written out plainly: letters and hyphens are kept, up to a "//" at a line start
// when `untilEntryEnd`.
std::string KeptLetters(std::string_view bytes, bool untilEntryEnd) {
  std::string out;
  char prev = '\n';
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (untilEntryEnd && c == '/' && (prev == '\n' || prev == '\r') && i + 1 < bytes.size() && bytes[i + 1] == '/')
      break;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-') out += c;
    prev = c;
  }
  return out;
}

// UTF-8 characters that are neither kept nor digits, blanks, line ends, "*" or "/".
size_t DroppedCharacters(std::string_view bytes) {
  size_t n = 0;
  for (unsigned char c : bytes) {
    if ((c & 0xC0) == 0x80) continue;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    const bool quiet = (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n' ||
                       c == '*' || c == '/';
    n += !(letter || quiet);
  }
  return n;
}

struct Read {
  bool ok = false;
  std::string message, sequence;
  Document document;
  ReadReport report;
};

Read FromFile(const std::string& path, size_t record) {
  Read r;
  FileResult f = ReadSequenceFile(path, r.document, r.sequence, record, &r.report);
  r.ok = f.ok;
  r.message = f.message;
  return r;
}

Read FromBytes(const std::string& bytes, const std::string& name, size_t record) {
  Read r;
  FileResult f = ReadSequenceBytes(bytes, name, r.document, r.sequence, record, &r.report);
  r.ok = f.ok;
  r.message = f.message;
  return r;
}

class LargeFileRead : public ::testing::Test {
 protected:
  hxtest::TempFolder folder_{"hx_largeread_"};
  const fs::path dir_ = folder_.path();
};

TEST_F(LargeFileRead, MappedFilesReadAsTheSameBytesInMemory) {
  const std::string big = Letters(3'000'017, 1);
  // Prose among the letters: punctuation, a UTF-8 word, digits and blanks.
  std::string prose;
  for (size_t i = 0; i < big.size(); i += 997) prose += big.substr(i, 997) + " 12 caf\xc3\xa9, (x)!\n";
  // Control bytes: one in a hundred is still text, one more is not.
  auto withControls = [&](size_t count) {
    std::string t = big.substr(0, 2'000'000);
    for (size_t k = 0; k < count; ++k) t[k * (t.size() / count)] = '\x01';
    return t;
  };
  const std::string genBankLf = "LOCUS       BIG\nDEFINITION  lines end in LF only.\nORIGIN\n" +
                                Lines(big, 60, "\n") + "//\nacgtacgt\n";
  const std::string longHeaderCr =
      "LOCUS       BIG\rCOMMENT     " + std::string(200'000, 'x') + "\rORIGIN\r" + Lines(big, 60, "\r") + "//\r";
  const std::string fasta = ">one first\n" + Lines(big.substr(0, 1'500'000), 70, "\n") + ">two second\n" +
                            Lines(big.substr(1'500'000), 70, "\n");
  std::string embl = "ID   BIG; SV 1; linear; DNA\nSQ   Sequence;\n";
  for (size_t i = 0; i < 1'200'000; i += 60) {
    std::string line = "     ";
    for (size_t g = i; g < i + 60; g += 10) line += big.substr(g, 10) + " ";
    embl += line + std::to_string(i + 60) + "\n";
  }
  embl += "//\n";

  struct Case {
    const char* what;
    std::string bytes;
    size_t record;
    bool ok;
    SeqFormat format;
    std::string letters;  // the sequence expected, when ok
  };
  const Case cases[] = {
      {"bare letters", big + "\r\n", 0, true, SeqFormat::Staden, KeptLetters(big, false)},
      {"bare text with prose", prose, 0, true, SeqFormat::Staden, KeptLetters(prose, false)},
      {"one control byte in a hundred", withControls(20'000), 0, true, SeqFormat::Staden,
       KeptLetters(withControls(20'000), false)},
      {"more than one in a hundred", withControls(20'001), 0, false, SeqFormat::Staden, ""},
      {"a NUL far past the first piece", big.substr(0, 2'500'000) + std::string(1, '\0') + "acgt", 0, false,
       SeqFormat::Staden, ""},
      {"GenBank, LF line ends, bytes after //", genBankLf, 0, true, SeqFormat::GenBank, big},
      {"GenBank, CR line ends, a long header line", longHeaderCr, 0, true, SeqFormat::GenBank, big},
      {"FASTA, second record", fasta, 1, true, SeqFormat::Fasta, big.substr(1'500'000)},
      {"numbered EMBL", embl, 0, true, SeqFormat::Embl, big.substr(0, 1'200'000)},
      {"no such record", big, 1, false, SeqFormat::Staden, ""},
      {"gzip, inflated from the mapping", Gzip(genBankLf), 0, true, SeqFormat::GenBank, big},
      {"gzip cut short", Gzip(genBankLf).substr(0, 1'100'000), 0, false, SeqFormat::GenBank, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(c.bytes.size(), MappedFile::kMinimumSize);
    const std::string path = (dir_ / "big.seq").string();
    SpitFile(path, c.bytes);
    const Read mapped = FromFile(path, c.record);
    const Read memory = FromBytes(c.bytes, path, c.record);
    ASSERT_EQ(mapped.ok, c.ok) << mapped.message;
    EXPECT_EQ(mapped.message, memory.message);
    EXPECT_EQ(memory.ok, c.ok);
    if (!c.ok) {
      EXPECT_NE(mapped.message.find("big.seq"), std::string::npos) << mapped.message;
      continue;
    }
    EXPECT_EQ(mapped.document.seqFormat, c.format);
    EXPECT_TRUE(mapped.sequence == c.letters) << mapped.sequence.size() << " letters, " << c.letters.size()
                                              << " expected";
    EXPECT_TRUE(memory.sequence == c.letters);
    EXPECT_EQ(mapped.document.seqHeader, memory.document.seqHeader);
    ASSERT_EQ(mapped.document.records.size(), memory.document.records.size());
    for (size_t i = 0; i < mapped.document.records.size(); ++i) {
      EXPECT_EQ(mapped.document.records[i].name, memory.document.records[i].name);
      EXPECT_EQ(mapped.document.records[i].length, memory.document.records[i].length);
      EXPECT_EQ(mapped.document.records[i].format, memory.document.records[i].format);
    }
    const size_t dropped = c.format == SeqFormat::Staden ? DroppedCharacters(c.bytes) : 0;
    EXPECT_EQ(mapped.report.droppedCharacters, dropped);
    EXPECT_EQ(memory.report.droppedCharacters, dropped);
  }
}

TEST_F(LargeFileRead, HeaderLinesEndInCrLfWhateverTheFileUses) {
  const std::string big = Letters(1'100'000, 2, "acgt");
  for (const char* end : {"\n", "\r", "\r\n"}) {
    const std::string e = end;
    const std::string bytes = "LOCUS       X" + e + "DEFINITION  d." + e + "ORIGIN" + e + Lines(big, 60, e) + "//" + e;
    const std::string path = (dir_ / "x.gb").string();
    SpitFile(path, bytes);
    const Read r = FromFile(path, 0);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.document.seqHeader, "LOCUS       X\r\nDEFINITION  d.\r\nORIGIN\r\n");
    EXPECT_TRUE(r.sequence == big);
  }
}

TEST_F(LargeFileRead, WrittenInPiecesAsFormattedWhole) {
  // Lengths about the pieces the writer makes, and one far beyond.
  for (size_t n : {983'039u, 983'040u, 983'041u, 1'966'080u + 37u}) {
    const std::string letters = Letters(n, static_cast<uint32_t>(n), "acgtn");
    for (SeqFormat f : {SeqFormat::Staden, SeqFormat::GenBank, SeqFormat::Embl, SeqFormat::OldEmbl, SeqFormat::Fasta}) {
      SCOPED_TRACE(std::to_string(n) + " letters, " + SeqFormatName(f));
      const std::string header = MinimalHeader(f, "piece");
      const std::string path = (dir_ / "w.seq").string();
      ASSERT_TRUE(WriteSequenceFile(f, header, letters, path));
      EXPECT_TRUE(SlurpFile(path) == FormatSequenceFile(f, header, letters));
      const Read back = FromFile(path, 0);
      ASSERT_TRUE(back.ok) << back.message;
      EXPECT_EQ(back.document.seqFormat, f);
      EXPECT_TRUE(back.sequence == letters);
    }
  }
}

TEST_F(LargeFileRead, AFileCutShortWhileMappedIsAFailureNotACrash) {
  const std::string path = (dir_ / "cut.nuc").string();
  SpitFile(path, Letters(4'000'000, 3));
  MappedFile map;
  std::string message;
  ASSERT_EQ(map.Open(path, message), MappedFile::Opened::Mapped);
  struct Touch {
    std::string_view bytes;
    size_t sum = 0;
  } touch{map.View()};
  auto work = [](void* c) {
    auto* t = static_cast<Touch*>(c);
    for (size_t i = 0; i < t->bytes.size(); i += 4096) t->sum += static_cast<unsigned char>(t->bytes[i]);
  };
  EXPECT_TRUE(RunGuardedAgainstTruncation(work, &touch));
  EXPECT_GT(touch.sum, 0u);
  // Another program cuts the file short: the pages past its new end are gone.
  ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
  touch.sum = 0;
  EXPECT_FALSE(RunGuardedAgainstTruncation(work, &touch));
  // The guard is gone again afterwards, and a later read of a sound file works.
  SpitFile(path, Letters(2'000'000, 4, "acgt"));
  const Read r = FromFile(path, 0);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.sequence.size(), 2'000'000u);
}

TEST_F(LargeFileRead, SmallAndSpecialFilesAreReadAsBefore) {
  const std::string path = (dir_ / "small.nuc").string();
  SpitFile(path, "acgt\r\n");
  MappedFile map;
  std::string message;
  EXPECT_EQ(map.Open(path, message), MappedFile::Opened::NotMapped);
  EXPECT_EQ(map.Open((dir_ / "missing").string(), message), MappedFile::Opened::Failed);
  EXPECT_NE(message.find("missing"), std::string::npos);
  const Read r = FromFile(path, 0);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.sequence, "acgt");
  const Read folder = FromFile(dir_.string(), 0);
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.message.find("folder"), std::string::npos) << folder.message;
}

// A file of many records is summarised on several threads, in rounds of a few MB: every
// record keeps its place, name and length across the seams between threads and rounds,
// whichever record is the one kept, mapped or in memory.
TEST_F(LargeFileRead, ManyRecordsSummarisedSideBySideAsOneByOne) {
  const std::string pool = Letters(1 << 16, 5, "acgt");
  std::mt19937 rng(6);
  struct Expected {
    std::string name, description;
    size_t at = 0, length = 0;  // where its letters start in `pool`
  };
  std::vector<Expected> expected;
  std::string file = "\n\n";  // blank lines before the first record belong to it
  while (file.size() < (size_t{36} << 20)) {
    const size_t i = expected.size();
    Expected e{"r" + std::to_string(i), "d " + std::to_string(i) + (i % 7 == 0 ? " a>b" : ""), rng() % 60000,
               i % 101 == 0 ? 0 : rng() % 2400};
    const std::string_view end = i % 3 == 0 ? "\r\n" : "\n";
    file += ">" + e.name + " " + e.description;
    file += end;
    file += Lines(std::string_view(pool).substr(e.at, e.length), 60, end);
    expected.push_back(std::move(e));
  }
  const std::string path = (dir_ / "many.fa").string();
  SpitFile(path, file);
  for (const size_t chosen : {size_t{0}, expected.size() / 2, expected.size() - 1}) {
    for (const bool mapped : {true, false}) {
      SCOPED_TRACE(std::to_string(chosen) + (mapped ? " mapped" : " in memory"));
      const Read r = mapped ? FromFile(path, chosen) : FromBytes(file, path, chosen);
      ASSERT_TRUE(r.ok) << r.message;
      ASSERT_EQ(r.document.records.size(), expected.size());
      size_t wrong = 0;
      for (size_t i = 0; i < expected.size(); ++i) {
        const RecordSummary& got = r.document.records[i];
        if (got.name != expected[i].name || got.description != expected[i].description ||
            got.length != expected[i].length || got.format != SeqFormat::Fasta) {
          if (wrong++ == 0) ADD_FAILURE() << "record " << i << ": " << got.name << " " << got.length;
        }
      }
      EXPECT_EQ(wrong, 0u);
      EXPECT_EQ(r.document.record, chosen);
      EXPECT_TRUE(r.sequence == pool.substr(expected[chosen].at, expected[chosen].length));
    }
  }
}

}  // namespace
}  // namespace helixor
