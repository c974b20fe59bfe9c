#pragma once
// Where a header replaced by a conversion is kept: in the description file (".des") beside
// the file written, never over one that holds something else.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/outcome.h"

namespace helixor {

struct KeptHeader {
  std::string path;      // where the header is now
  std::string passedBy;  // the ".des" that held something else and was left alone, or empty
};

// Keeps `header` in the result name ".des" of `beside` (its name up to the first "."): there
// when that file is absent or holds exactly this header already, else in the first of
// "NAME-2.des", "NAME-3.des", ... that is. None of `sequences` (the files read and written)
// is ever used. Failure, with the reason, when it cannot be written or no name is free.
platform::Result<KeptHeader> KeepReplacedHeader(const std::string& beside, std::string_view header,
                                                std::initializer_list<std::string> sequences);

}  // namespace helixor
