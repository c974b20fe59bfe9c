#include "cutbase/database/enzyme_list_file.h"

#include "cutbase/database/enzyme_fields.h"
#include "platform/atomic_file.h"
#include "platform/text_rules.h"
#include "platform/file_lookup.h"
#include "platform/list_markers.h"

namespace cutbase {
namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool EndsSection(const Field& f) { return !f.isNumber && Contains(f.text, platform::kSectionClose); }

// Reads one maker section body. Returns false when the file ended inside it.
void ReadMakerSection(EnzymeFileReader& in, StartupSettings& s) {
  int counter = 0;
  bool dropped = false;
  for (;;) {
    auto pair = ReadFields(in, 2);
    if (!pair || EndsSection((*pair)[0])) break;
    ++counter;
    if (counter > kMaxMakers) {
      dropped = true;
      continue;
    }
    s.makers.entries[counter] = MakerEntry{(*pair)[0].Display(), (*pair)[1].Value()};
  }
  if (dropped)
    s.message += "Only the first 16 makers of a {MAKER= section are used; the others are ignored.\n";
}

}  // namespace

StartupSettings ReadStartupSettingsFromText(std::string bytes) {
  StartupSettings s;
  s.fileFound = true;
  EnzymeFileReader in(std::move(bytes));
  std::string line;
  while (in.ReadLine(line)) {
    if (!line.empty() && line[0] == ';') continue;
    std::string upper = platform::UpperAsciiCopy(line);
    if (Contains(upper, platform::kIsoschizomerKey)) {
      s.isoschizomerFlag = Contains(upper, "YES");
    } else if (Contains(upper, platform::kMakerSection)) {
      ReadMakerSection(in, s);
    } else if (Contains(upper, platform::kMenuSection)) {
      auto captions = ReadFields(in, 6);
      if (!captions) break;
      s.captions = ModeCaptions{(*captions)[0].Display(), (*captions)[1].Display()};
      s.modeListEntries.push_back(s.captions.byName);
      s.modeListEntries.push_back(s.captions.bySite);
    }
  }
  return s;
}

StartupSettings ReadStartupSettings(const std::string& programFolder) {
  std::string path = platform::ResolveIgnoringCase(programFolder, kEnzymeListFileName);
  std::string bytes, error;
  if (!platform::ReadWholeFile(path, bytes, &error)) {
    StartupSettings s;
    s.programFolder = programFolder;
    s.message = "The enzyme list file " + path +
                " could not be read, so there are no makers and no search modes.\n";
    return s;
  }
  StartupSettings s = ReadStartupSettingsFromText(std::move(bytes));
  s.programFolder = programFolder;
  return s;
}

ScanResult ScanEnzymeRecordsInText(std::string bytes, const RecordVisitor& visitor) {
  int visited = 0;
  EnzymeFileReader in(std::move(bytes));
  std::string line;
  EnzymeRecord record;
  while (in.ReadLine(line)) {
    if (!line.empty() && line[0] == ';') continue;
    if (!Contains(platform::UpperAsciiCopy(line), platform::kEnzymeSection)) continue;
    for (;;) {
      Field first;
      bool got = in.ReadField(first);
      while (got && !first.isNumber && !first.text.empty() && first.text[0] == ';') got = in.ReadField(first);
      if (!got) return visited;
      if (EndsSection(first)) break;
      auto rest = ReadFields(in, 5);
      if (!rest) return visited;
      record.name = first.Display();
      record.site = (*rest)[0].Display();
      record.cut = (*rest)[1].Display();
      record.makerNumber = (*rest)[2].Value();
      record.packagePrice = (*rest)[3].Value();
      record.packageUnits = (*rest)[4].Value();
      ++visited;
      if (!visitor(record)) return visited;
    }
  }
  return visited;
}

std::string EnzymeListPath() { return platform::ResolveIgnoringCase("", kEnzymeListFileName); }

ScanResult ScanEnzymeRecords(const RecordVisitor& visitor, const std::string& path) {
  std::string file = path.empty() ? EnzymeListPath() : path;
  std::string bytes, error;
  if (!platform::ReadWholeFile(file, bytes, &error)) {
    return ScanResult::Failure(error.empty() ? "The enzyme list file " + file + " could not be read." : error);
  }
  return ScanEnzymeRecordsInText(std::move(bytes), visitor);
}

}  // namespace cutbase
