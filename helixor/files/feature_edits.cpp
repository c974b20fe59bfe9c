#include "helixor/files/feature_edits.h"

#include <algorithm>
#include <utility>

namespace helixor {
namespace {

// Where a part's start lands: at the change it moves with what is inserted.
size_t MapStart(size_t x, size_t offset, size_t removed, size_t inserted) {
  if (x < offset) return x;
  if (x >= offset + removed) return x - removed + inserted;
  return offset + inserted;  // its first letters were removed
}

// Where a part's end lands: at the change it stays.
size_t MapEnd(size_t x, size_t offset, size_t removed, size_t inserted) {
  if (x <= offset) return x;
  if (x >= offset + removed) return x - removed + inserted;
  return offset;  // its last letters were removed
}

Strand Other(Strand s) { return s == Strand::Forward ? Strand::Reverse : s == Strand::Reverse ? Strand::Forward : s; }

// Joins parts that run on over the origin of a molecule of `length` letters.
void MergeOverOrigin(std::vector<FeatureRange>& parts, size_t length) {
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    FeatureRange& a = parts[i];
    FeatureRange& b = parts[i + 1];
    if (a.Remote() || b.Remote() || a.strand != b.strand || a.between || b.between) continue;
    const bool forward = a.strand != Strand::Reverse;
    if (forward && a.end == length && b.start == 0) {
      a.end = b.end + length;  // held past the end until rotated
      a.fuzzyEnd = b.fuzzyEnd;
      a.fuzzyEndIsBefore = b.fuzzyEndIsBefore;
      a.endWithin = b.endWithin;
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i + 1));
      --i;
    } else if (!forward && a.start == 0 && b.end == length) {
      // Read on the reverse strand: from 0 down, then on from the end.
      FeatureRange m = b;
      m.end = a.end + length;
      m.fuzzyEnd = a.fuzzyEnd;
      m.fuzzyEndIsBefore = a.fuzzyEndIsBefore;
      m.endWithin = a.endWithin;
      a = m;
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i + 1));
      --i;
    }
  }
}

}  // namespace

bool ShiftFeatures(std::vector<Feature>& features, size_t offset, size_t removed, size_t inserted,
                   std::vector<size_t>* lost) {
  if (removed == 0 && inserted == 0) return false;
  bool any = false;
  size_t kept = 0;
  for (size_t i = 0; i < features.size(); ++i) {
    Feature& f = features[i];
    bool changed = false, shrank = false;
    if (f.readable) {
      constexpr size_t kGone = static_cast<size_t>(-1);
      for (FeatureRange& r : f.parts) {
        if (r.Remote()) continue;
        if (r.between) {
          // A site inside what was removed goes; elsewhere it moves as an end does.
          if (removed > 0 && r.start > offset && r.start < offset + removed) {
            r.start = r.end = kGone;
            shrank = changed = true;
            continue;
          }
          const size_t q = MapEnd(r.start, offset, removed, inserted);
          if (q != r.start) changed = true;
          r.start = r.end = q;
          continue;
        }
        if (r.end <= offset) continue;  // wholly before the change
        const size_t s = MapStart(r.start, offset, removed, inserted);
        const size_t e = MapEnd(r.end, offset, removed, inserted);
        if (removed > 0 && (e > s ? e - s : 0) < r.end - r.start) shrank = true;
        if (s != r.start || e != r.end) changed = true;
        if (e <= s) {
          r.start = r.end = kGone;
        } else {
          r.start = s;
          r.end = e;
        }
      }
      // Parts left without letters go.
      const size_t before = f.parts.size();
      std::erase_if(f.parts, [](const FeatureRange& r) { return !r.Remote() && r.start == kGone; });
      if (f.parts.size() != before) shrank = changed = true;
    }
    if (changed) {
      any = true;
      if (shrank && lost) lost->push_back(i);
      const bool local = std::any_of(f.parts.begin(), f.parts.end(), [](const FeatureRange& r) { return !r.Remote(); });
      if (!local) continue;  // every letter of it here was removed: it goes
      f.PartsChanged();
    }
    if (kept != i) features[kept] = std::move(f);
    ++kept;
  }
  features.resize(kept);
  return any;
}

void RotateFeatures(std::vector<Feature>& features, size_t origin, size_t length) {
  if (length == 0 || origin == 0 || origin >= length) return;
  for (Feature& f : features) {
    if (!f.readable) continue;
    MergeOverOrigin(f.parts, length);
    std::vector<FeatureRange> out;
    for (FeatureRange r : f.parts) {
      if (r.Remote()) {
        out.push_back(r);
        continue;
      }
      // Offsets after the turn; a part may now run over the end (s < n < e).
      auto turn = [&](size_t x) { return (x + length - origin) % length; };
      const size_t width = r.end - r.start;
      const size_t s = turn(r.start % length);
      size_t e = s + width;
      if (width >= length) {  // the whole molecule stays 1..n
        r.start = 0;
        r.end = length;
        out.push_back(r);
        continue;
      }
      if (r.between) {
        r.start = r.end = turn(r.start % length);
        out.push_back(r);
        continue;
      }
      if (e <= length) {
        r.start = s;
        r.end = e;
        out.push_back(r);
        continue;
      }
      // Over the new origin: two parts, in reading order of the strand.
      FeatureRange head = r, tail = r;
      head.start = s;
      head.end = length;
      head.fuzzyEnd = false;
      head.endWithin = 0;
      head.fuzzyEndIsBefore = false;
      tail.start = 0;
      tail.end = e - length;
      tail.fuzzyStart = false;
      tail.startWithin = 0;
      tail.fuzzyStartIsAfter = false;
      if (r.strand == Strand::Reverse) {
        out.push_back(tail);
        out.push_back(head);
      } else {
        out.push_back(head);
        out.push_back(tail);
      }
    }
    f.parts = std::move(out);
    f.PartsChanged();
  }
}

void ReverseFeatures(std::vector<Feature>& features, size_t length) {
  for (Feature& f : features) {
    if (!f.readable) continue;
    for (FeatureRange& r : f.parts)
      if (r.Remote()) r.strand = Other(r.strand);
  }
  ReverseFeatures(features, 0, length, nullptr);
}

void ReverseFeatures(std::vector<Feature>& features, size_t from, size_t to, size_t* straddling) {
  for (Feature& f : features) {
    if (!f.readable) continue;
    bool turned = false;
    for (FeatureRange& r : f.parts) {
      if (r.Remote()) continue;
      const bool inside = r.between ? r.start >= from && r.start <= to : r.start >= from && r.end <= to;
      if (!inside) {
        if (straddling && r.start < to && r.end > from) ++*straddling;
        continue;
      }
      turned = true;
      const size_t s = from + (to - r.end), e = from + (to - r.start);
      r.start = r.between ? e : s;
      r.end = e;
      r.strand = Other(r.strand);
      std::swap(r.fuzzyStart, r.fuzzyEnd);
      std::swap(r.startWithin, r.endWithin);
      // "<" at the start was "before": at the end it says the same of the other strand.
      std::swap(r.fuzzyStartIsAfter, r.fuzzyEndIsBefore);
    }
    if (turned) f.PartsChanged();
  }
}

}  // namespace helixor
