#include <cstdio>

#include "commands.h"

// Not built yet: each says so and exits with the usage code.
namespace helixor_cli {

int RunRead(const Args&) {
  std::fputs("helixor-cli: this command is not built yet\n", stderr);
  return 2;
}

int RunConvert(const Args&) {
  std::fputs("helixor-cli: this command is not built yet\n", stderr);
  return 2;
}

int RunRevcomp(const Args&) {
  std::fputs("helixor-cli: this command is not built yet\n", stderr);
  return 2;
}

int RunTranslate(const Args&) {
  std::fputs("helixor-cli: this command is not built yet\n", stderr);
  return 2;
}

}  // namespace helixor_cli
