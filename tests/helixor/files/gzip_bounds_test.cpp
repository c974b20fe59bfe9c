// gzip read within bounds: a stream that inflates past the limit is refused with a message
// (never an abort), a damaged member is refused, and bytes after the last member are told.
#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>

#include "helixor/files/gzip_file.h"
#include "helixor/files/sequence_file.h"
#include "tests/support/plain_files.h"

namespace helixor {
namespace {

// One member of `size` zero bytes, deflated a piece at a time so that the zeros are never
// held whole.
std::string ZeroMember(size_t size) {
  // The zeroed struct leaves zlib's allocator pointers null, which makes it use its own default
  // allocation.
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of the zlib
  // ones.
  deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buf[1 << 16];
  // The loop has no condition of its own and ends when deflate reports the end of the stream. A
  // size of 0 also works: the first round takes nothing and finishes at once.
  for (size_t left = size;;) {
    const size_t take = std::min(left, zeros.size());
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(take);
    left -= take;
    // Z_FINISH may be given only with the last piece, since it closes the member.
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc = Z_OK;
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room. Moving on earlier would overwrite input not yet taken.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      rc = deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
    if (rc == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return out;
}

std::string Repeated(const std::string& s, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += s;
  return out;
}

constexpr size_t kMB = size_t{1} << 20;

// The limit holds for all members together, not for each one: 3000 members of 4096 bytes make
// 12,288,000 bytes, past the 8,388,608 allowed, though each is tiny.
TEST(GzipLimit, RefusesWhatInflatesPastTheLimitAndTakesWhatFits) {
  const std::string mb = ZeroMember(kMB);
  const struct {
    const char* what;
    std::string bytes;
    bool read;
  } cases[] = {
      {"one member of exactly the limit", ZeroMember(8 * kMB), true},
      {"one member a byte past it", ZeroMember(8 * kMB + 1), false},
      {"one member far past it", ZeroMember(64 * kMB), false},
      {"members adding up to the limit", Repeated(mb, 8), true},
      {"members adding up past it", Repeated(mb, 9), false},
      {"many small members past it", Repeated(ZeroMember(4096), 3000), false},
  };
  for (const auto& c : cases) {
    const platform::Result<std::string> r = Gunzip(c.bytes, "bomb.gz", nullptr, 8 * kMB);
    EXPECT_EQ(static_cast<bool>(r), c.read) << c.what;
    if (r) {
      // The cases that are read all add up to exactly the limit, so one size fits them. The
      // content check shows that no byte was altered at the seams between members.
      EXPECT_EQ(r.value().size(), 8 * kMB) << c.what;
      EXPECT_EQ(r.value().find_first_not_of('\0'), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(r.message(), "\"bomb.gz\" is not read: it inflates to more than 8 MB, the most a gzip file is read to.")
          << c.what;
    }
  }
}

TEST(GzipLimit, SizeInTheTrailerIsNotTrusted) {
  std::string member = ZeroMember(16 * kMB);
  // The trailer claims 1 KB: the member still stops at the limit.
  member[member.size() - 4] = 0;
  // The last four bytes of a member hold its size, lowest byte first: 0, 4, 0, 0 is 4 * 256 =
  // 1024.
  member[member.size() - 3] = 4;
  member[member.size() - 2] = member[member.size() - 1] = 0;
  EXPECT_FALSE(Gunzip(member, "lie.gz", nullptr, 8 * kMB));
  // Within the limit, a wrong size is a damaged member.
  EXPECT_FALSE(Gunzip(member, "lie.gz", nullptr, 32 * kMB));
}

TEST(GzipMembers, DamagedMembersAreRefusedAndTrailingBytesTold) {
  // The fixed seed gives the same letters on each run, so the damage below hits the same bytes.
  std::mt19937 rng(7);
  std::string dna(300000, 'A');
  for (char& c : dna) c = "ACGT"[rng() % 4];
  const std::string one = Gzip(dna), two = Gzip(">b\nGT\n");
  std::string badCrc = one;
  // The trailer is eight bytes, check sum first and then size, so this flips one bit of the check
  // sum and leaves the data intact.
  badCrc[badCrc.size() - 8] ^= 1;
  std::string badData = one;
  badData[badData.size() / 2] ^= 0x55;
  const struct {
    const char* what;
    std::string bytes;
    bool read;
    size_t trailing;
  } cases[] = {
      {"one member", one, true, 0},
      {"two members", one + two, true, 0},
      {"zero padding", one + std::string(512, '\0'), true, 0},
      {"bytes after the last member", one + two + "junk\n", true, 5},
      {"a wrong check sum", badCrc, false, 0},
      {"damaged data", badData, false, 0},
      {"a damaged second member", one + badData, false, 0},
      {"a second member cut short", one + two.substr(0, two.size() - 3), false, 0},
      {"a second member that is only its magic", one + "\x1f\x8b", false, 0},
  };
  for (const auto& c : cases) {
    GunzipReport report;
    // Starting from 99 shows that Gunzip sets the count itself, also when there is nothing to
    // tell.
    report.trailingBytes = 99;
    const platform::Result<std::string> r = Gunzip(c.bytes, "x.gz", &report);
    ASSERT_EQ(static_cast<bool>(r), c.read) << c.what;
    if (!r) {
      EXPECT_EQ(r.message(), "\"x.gz\" is a damaged or incomplete gzip file.") << c.what;
      continue;
    }
    EXPECT_EQ(r.value().substr(0, dna.size()), dna) << c.what;
    // The second member inflates to six bytes, so the total is 300,006 where it is present and
    // 300,000 otherwise.
    EXPECT_EQ(r.value().size(), dna.size() + (c.bytes.find(two) != std::string::npos ? 6 : 0)) << c.what;
    EXPECT_EQ(report.trailingBytes, c.trailing) << c.what;
  }
}

TEST(GzipMembers, TheReaderWarnsOfTrailingBytesAndReadsTheSequence) {
  hxtest::TempFolder dir;
  const std::string path = dir.Put("t.fa.gz", Gzip(">t\nACGT\n") + "garbage");
  // The same bytes go through both entry points, by path and from memory, which must agree on
  // sequence and warning. Trailing bytes give a warning and not a failure.
  for (bool mapped : {true, false}) {
    Document doc;
    std::string seq;
    ReadReport report;
    const FileResult r = mapped ? ReadSequenceFile(path, doc, seq, 0, &report)
                                : ReadSequenceBytes(hxtest::SlurpFile(path), path, doc, seq, 0, &report);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(seq, "ACGT");
    EXPECT_EQ(report.warning, "\"" + path + "\": 7 bytes after the end of the gzip data were ignored.");
  }
}

}  // namespace
}  // namespace helixor
