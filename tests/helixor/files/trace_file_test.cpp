/*
 * Builds ABIF and SCF traces in memory from one known read, passes them through ReadTraceBytes and
 * compares calls, qualities, peaks and channels with what went in. The same bytes, cut short or
 * spoilt, must then give either a refusal or a trace whose lists still fit together. The later
 * tests work on disk: the sequence reader takes a trace as FASTA text but must not write over it,
 * and real traces are compared with Biopython's reading where that is installed.
 */
#include "helixor/files/trace_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "helixor/files/gzip_file.h"
#include "helixor/files/sequence_file.h"
#include "platform/atomic_file.h"
#include "tests/support/trace_fixtures.h"

namespace helixor {
namespace {

// The qualities climb by 3 from 10 (10, 13, 16 and so on), so neighbouring bases differ and a list
// shifted by one place fails the comparison.
const hxtest::TraceFixture kRead = [] {
  hxtest::TraceFixture f = hxtest::SimpleTrace("ACGTNGGATCCA");
  for (size_t i = 0; i < f.qualities.size(); ++i) f.qualities[i] = static_cast<uint8_t>(10 + 3 * i);
  f.name = "pUC-F3";
  return f;
}();

// A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on to
// its next case.
void ExpectSameRead(const Trace& t, const hxtest::TraceFixture& f) {
  EXPECT_EQ(t.calls, f.calls);
  EXPECT_EQ(t.sampleName, f.name);
  // The loop below indexes the read's peaks by the fixture's count, so unequal lengths must end
  // the helper here.
  ASSERT_EQ(t.peaks.size(), f.peaks.size());
  for (size_t i = 0; i < f.peaks.size(); ++i) EXPECT_EQ(t.peaks[i], f.peaks[i]) << i;
  // An N has no channel of its own in SCF: its quality is none there.
  for (size_t i = 0; i < f.calls.size(); ++i)
    if (f.calls[i] != 'N') {
      EXPECT_EQ(t.qualities[i], f.qualities[i]) << i;
    }
  for (int c = 0; c < 4; ++c) {
    ASSERT_EQ(t.channels[c].size(), f.channels[c].size()) << c;
    // Channels are held in the order A, C, G, T whatever order the file stores them in; indexing
    // the literal names the one that differs.
    EXPECT_EQ(t.channels[c], f.channels[c]) << "channel " << "ACGT"[c];
  }
  // Unlike the other checks this value is not taken from the fixture, so the helper suits only
  // fixtures that read back with a highest signal of 900.
  EXPECT_EQ(t.maxSignal, 900);
}

TEST(TraceFile, AbifAndBothScfVersionsGiveTheSameRead) {
  const struct {
    const char* what;
    std::string bytes;
    TraceKind kind;
  } cases[] = {
      {"ABIF", hxtest::MakeAbifFrom(kRead), TraceKind::Abif},
      {"SCF 2", hxtest::MakeScf(kRead, 2), TraceKind::Scf},
      {"SCF 3", hxtest::MakeScf(kRead, 3), TraceKind::Scf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RecogniseTrace(c.bytes), c.kind);
    platform::Result<Trace> t = ReadTraceBytes(c.bytes, "x");
    ASSERT_TRUE(t) << t.message();
    EXPECT_EQ(t->kind, c.kind);
    EXPECT_TRUE(t->hasQualities);
    ExpectSameRead(t.value(), kRead);
  }
}

TEST(TraceFile, AbifTakesTheBaseCallersTagsBeforeTheEditedOnes) {
  // PBAS2/PCON2 are preferred; PBAS1/PCON1 only when there is no PBAS2 (Biopython then
  // reads no calls at all).
  const std::string both = hxtest::MakeAbifFrom(kRead, "TTTT");
  // The edited calls are four letters against twelve in the base caller's, so taking the wrong tag
  // changes both the length and the letters.
  platform::Result<Trace> t = ReadTraceBytes(both, "x");
  ASSERT_TRUE(t) << t.message();
  EXPECT_EQ(t->calls, kRead.calls);
  EXPECT_EQ(t->qualities[1], kRead.qualities[1]);

  const std::string quals(kRead.qualities.begin(), kRead.qualities.end());
  const std::string onlyFirst = hxtest::MakeAbif({hxtest::AbifChars("PBAS", 1, "GATTACA"),
                                                  hxtest::AbifChars("PCON", 1, std::string(7, '\x21'))});
  t = ReadTraceBytes(onlyFirst, "x");
  ASSERT_TRUE(t) << t.message();
  EXPECT_EQ(t->calls, "GATTACA");
  // The byte 0x21 is the quality 33 itself. Read as FASTQ text, with its offset of 33, it would
  // give 0.
  EXPECT_EQ(t->qualities, std::vector<uint8_t>(7, 33));
  EXPECT_TRUE(t->sampleName.empty());
  // With no sample name in the trace, the name comes from the path, without its folder and
  // extension.
  EXPECT_EQ(ReadName(t.value(), "/runs/plate1/A01_F.ab1"), "A01_F");

  // The qualities of the edited calls never stand for the base caller's.
  t = ReadTraceBytes(hxtest::MakeAbif({hxtest::AbifChars("PBAS", 2, "GATTACA"),
                                       hxtest::AbifChars("PCON", 1, std::string(7, '\x07'))}),
                     "x");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->calls, "GATTACA");
  EXPECT_FALSE(t->hasQualities);

  // Qualities that do not match the calls one for one are not taken.
  t = ReadTraceBytes(hxtest::MakeAbif({hxtest::AbifChars("PBAS", 2, "GATTACA"),
                                       hxtest::AbifChars("PCON", 2, "\x10\x10")}),
                     "x");
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->hasQualities);
  // The list keeps one entry per call even when there are no qualities, so code may index it by
  // call; hasQualities alone tells these zeros from real values.
  EXPECT_EQ(t->qualities, std::vector<uint8_t>(7, 0));
  // Nothing but zeros, as older base callers write: no qualities either.
  t = ReadTraceBytes(hxtest::MakeAbif({hxtest::AbifChars("PBAS", 2, "GATTACA"),
                                       hxtest::AbifChars("PCON", 2, std::string(7, '\0'))}),
                     "x");
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->hasQualities);
}

TEST(TraceFile, DamagedFilesAreRefusedWithTheirName) {
  const std::string abif = hxtest::MakeAbifFrom(kRead);
  std::string scfTooShort = hxtest::MakeScf(kRead, 3);
  scfTooShort.resize(scfTooShort.size() - 40);
  std::string scfVersion = hxtest::MakeScf(kRead, 3);
  // Byte 36 of an SCF header is the first character of its version text, so only the version is
  // wrong and the rest of the file stays whole.
  scfVersion[36] = '9';
  // Each cut falls inside a chosen part. An ABIF header needs 34 bytes, so 20 cut it short; its
  // directory entries take 28 bytes each and end the file, so losing 30 reaches into them. An SCF
  // header is 128 bytes, so 60 are too few. The first case has a sound directory that merely lacks
  // calls.
  const struct {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"ABIF without calls", hxtest::MakeAbif({hxtest::AbifChars("FWO_", 1, "GATC")}), "without base calls"},
      {"ABIF cut before its directory", abif.substr(0, abif.size() - 30), "directory lies outside"},
      {"ABIF header only", abif.substr(0, 20), "cut short"},
      {"SCF cut short", scfTooShort, "more data than the file holds"},
      {"SCF of an unknown version", scfVersion, "not 2 or 3"},
      {"SCF header cut", hxtest::MakeScf(kRead, 2).substr(0, 60), "cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Result<Trace> t = ReadTraceBytes(c.bytes, "plate/A01.ab1");
    ASSERT_FALSE(t);
    EXPECT_NE(t.message().find("plate/A01.ab1"), std::string::npos) << t.message();
    EXPECT_NE(t.message().find(c.says), std::string::npos) << t.message();
  }
}

TEST(TraceFile, EveryCutOfAFileIsReadOrRefusedSafely) {
  // Under the sanitizers this shows that no cut makes the readers step outside the bytes.
  for (const std::string& whole : {hxtest::MakeAbifFrom(kRead), hxtest::MakeScf(kRead, 2), hxtest::MakeScf(kRead, 3)}) {
    // Starting at 4 keeps the magic whole, so every cut is still recognised as a trace. The odd
    // step lets the cuts fall at differing places within the two-byte and four-byte fields.
    for (size_t n = 4; n < whole.size(); n += 7) {
      platform::Result<Trace> t = ReadTraceBytes(whole.substr(0, n), "cut");
      if (t) {
        EXPECT_EQ(t->qualities.size(), t->calls.size());
        // Peaks are all there or not at all: a shorter list would put calls at the wrong place in
        // the signal.
        EXPECT_TRUE(t->peaks.empty() || t->peaks.size() == t->calls.size());
      }
    }
  }
}

TEST(TraceFile, EveryByteOfAHeaderOrDirectorySpoiltIsReadOrRefusedSafely) {
  // Each byte of the parts that say where the data lie, set to 0xff in turn (sanitizers
  // watch the readers and io_lib behind them).
  const std::string abif = hxtest::MakeAbifFrom(kRead);
  // Holds only while the fixture writes nine directory entries of 28 bytes and puts them last; a
  // tag added there changes the 9.
  const size_t directory = abif.size() - 9 * 28;
  std::vector<std::pair<std::string, std::vector<size_t>>> files;
  std::vector<size_t> abifBytes;
  // Bytes 4 to 33 are the version and the entry that locates the directory. The magic before them
  // is left alone, or the file would no longer be taken for ABIF.
  for (size_t i = 4; i < 34; ++i) abifBytes.push_back(i);
  for (size_t i = directory; i < abif.size(); ++i) abifBytes.push_back(i);
  files.emplace_back(abif, abifBytes);
  for (int version : {2, 3}) {
    std::vector<size_t> head;
    for (size_t i = 4; i < 128; ++i) head.push_back(i);
    files.emplace_back(hxtest::MakeScf(kRead, version), head);
  }
  size_t read = 0;
  for (const auto& [whole, positions] : files) {
    for (size_t at : positions) {
      std::string spoilt = whole;
      // Numbers in both formats are big-endian, so 0xff in the first byte of a count or offset
      // makes it huge, or negative when read as signed: 0x0000000c becomes 0xff00000c.
      spoilt[at] = '\xff';
      platform::Result<Trace> t = ReadTraceBytes(spoilt, "spoilt");
      if (!t) continue;
      ++read;
      EXPECT_EQ(t->qualities.size(), t->calls.size());
      for (const auto& ch : t->channels) EXPECT_TRUE(ch.empty() || ch.size() == t->channels[0].size());
    }
  }
  EXPECT_GT(read, 0u);  // bytes that name nothing (a spare field) leave a readable file
}

TEST(TraceFile, TheSequenceReaderOpensATraceAsItsCallsAndNeverWritesOverIt) {
  // The folder has a fixed name and may remain from a run that stopped at an ASSERT;
  // create_directories accepts that, and the writes below replace the old files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "helixor-trace-test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "A01.ab1").string();
  const std::string bytes = hxtest::MakeAbifFrom(kRead);
  ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
  Document doc;
  std::string letters;
  ASSERT_TRUE(ReadSequenceFile(path, doc, letters));
  EXPECT_EQ(letters, kRead.calls);
  // The document carries no mark of the trace: it looks like FASTA with a defline made from the
  // sample name. A plain save to the same path would therefore replace the signal with text, which
  // is why the writer has to refuse.
  EXPECT_EQ(doc.seqFormat, SeqFormat::Fasta);
  EXPECT_EQ(doc.seqHeader, ">pUC-F3 ABI trace\r\n");
  ASSERT_EQ(doc.records.size(), 1u);
  EXPECT_EQ(doc.records[0].name, "pUC-F3");
  EXPECT_EQ(doc.records[0].length, kRead.calls.size());

  FileResult written = WriteSequenceFile(doc.seqFormat, doc.seqHeader, letters, path);
  EXPECT_FALSE(written);
  EXPECT_NE(written.message.find("is a trace file"), std::string::npos);
  std::string after;
  // Comparing the bytes shows that the refusal came before anything was written, not after the
  // file was emptied.
  ASSERT_TRUE(platform::ReadWholeFile(path, after));
  EXPECT_EQ(after, bytes);

  // Nor over a gzipped trace.
  const std::string gz = (dir / "A01.ab1.gz").string();
  const std::string gzBytes = Gzip(bytes);
  ASSERT_TRUE(platform::WriteFileAtomically(gz, gzBytes));
  ASSERT_TRUE(ReadSequenceFile(gz, doc, letters));
  EXPECT_EQ(letters, kRead.calls);
  // The file on disk begins with gzip's bytes, so a look for the ABIF magic in the raw bytes would
  // miss it.
  EXPECT_FALSE(WriteSequenceFile(doc.seqFormat, doc.seqHeader, letters, gz));
  ASSERT_TRUE(platform::ReadWholeFile(gz, after));
  EXPECT_EQ(after, gzBytes);

  // Under another name the calls are written as any sequence is.
  EXPECT_TRUE(WriteSequenceFile(doc.seqFormat, doc.seqHeader, letters, (dir / "A01.fasta").string()));
  // A damaged trace is refused, not read as text.
  Document before;
  // Forty bytes keep the magic and the whole header but lose the directory, so the file is
  // recognised as a trace and then fails.
  ASSERT_TRUE(platform::WriteFileAtomically(path, bytes.substr(0, 40)));
  FileResult r = ReadSequenceFile(path, before, letters);
  EXPECT_FALSE(r);
  EXPECT_NE(r.message.find("ABI"), std::string::npos) << r.message;
  std::filesystem::remove_all(dir);
}

// Calls and qualities as Biopython's ABI reader gives them on the real traces it ships.
TEST(TraceFile, RealTracesReadAsBiopythonReadsThem) {
  const std::filesystem::path folder = "/usr/share/doc/python-biopython-doc/Tests/Abi";
  if (!std::filesystem::exists("/usr/bin/python3") || !std::filesystem::is_directory(folder))
    GTEST_SKIP() << "Biopython's test traces are not installed";
  // Prints four lines per trace: path, calls, qualities joined by commas, and length:sum for each
  // channel in the order A, C, G, T. FWO_1 tells which base each of DATA9 to DATA12 belongs to.
  // Negative samples count as 0 because the channels compared with them are unsigned. Traces that
  // Biopython cannot read are left out, and exit code 3 means that it is not installed.
  const std::string script =
      "import sys,gzip,glob\n"
      "try:\n from Bio import SeqIO\nexcept ImportError:\n sys.exit(3)\n"
      "for f in sorted(glob.glob('" + folder.string() + "/*.ab1.gz')):\n"
      " try:\n  r=SeqIO.read(gzip.open(f,'rb'),'abi')\n except Exception:\n  continue\n"
      " print(f); print(str(r.seq)); print(','.join(map(str,r.letter_annotations['phred_quality'])))\n"
      " raw=r.annotations['abif_raw']; o=raw['FWO_1'].decode() if isinstance(raw['FWO_1'],bytes) else raw['FWO_1']\n"
      " d={o[i]:raw['DATA%d'%(9+i)] for i in range(4)}\n"
      " print(' '.join('%d:%d'%(len(d[b]),sum(max(0,v) for v in d[b])) for b in 'ACGT'))\n";
  const std::filesystem::path scriptPath = std::filesystem::temp_directory_path() / "helixor-abi-peer.py";
  ASSERT_TRUE(platform::WriteFileAtomically(scriptPath.string(), script));
  FILE* pipe = popen(("/usr/bin/python3 " + scriptPath.string()).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[65536];
  // Reads to the end before pclose, or a script with more output than the pipe holds could not
  // finish normally.
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int status = pclose(pipe);
  std::filesystem::remove(scriptPath);
  // pclose gives a wait status, not the exit code: exit 3 arrives as 768 on Linux and has to be
  // unpacked.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "Biopython is not installed";
  ASSERT_EQ(status, 0);
  std::vector<std::string> lines;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end - at));
    // Relies on the newline that print puts after each line; without one, npos + 1 would wrap to 0
    // and start the split again.
    at = end + 1;
  }
  // Five traces of four lines each at the least, so that empty output cannot pass as agreement.
  ASSERT_GE(lines.size(), 4u * 5) << "Biopython read fewer real traces than expected";
  for (size_t i = 0; i + 3 < lines.size(); i += 4) {
    SCOPED_TRACE(lines[i]);
    // The paths end in .ab1.gz, so this also covers unpacking.
    platform::Result<Trace> t = ReadTraceFile(lines[i]);
    ASSERT_TRUE(t) << t.message();
    EXPECT_EQ(t->calls, lines[i + 1]);
    std::string quals;
    for (size_t k = 0; k < t->qualities.size(); ++k) quals += (k ? "," : "") + std::to_string(t->qualities[k]);
    EXPECT_EQ(quals, lines[i + 2]);
    EXPECT_EQ(t->peaks.size(), t->calls.size());
    EXPECT_GT(t->maxSignal, 0);
    // Each channel as long as its DATA tag, with the same total signal.
    std::string channels;
    // Builds the script's fourth line from our channels: samples 10, 20 and 30 give "3:60". The
    // sum is kept in a wide type because 16 bits would soon overflow.
    for (const auto& ch : t->channels) {
      unsigned long long sum = 0;
      for (uint16_t v : ch) sum += v;
      channels += (channels.empty() ? "" : " ") + std::to_string(ch.size()) + ":" + std::to_string(sum);
    }
    EXPECT_EQ(channels, lines[i + 3]);
  }
}

}  // namespace
}  // namespace helixor
