#include <cstdio>

int main(int argc, char**) {
  if (argc < 2) {
    std::fputs("usage: helixor-cli COMMAND ...\n", stderr);
    return 2;
  }
  std::fputs("helixor-cli: no commands are built yet\n", stderr);
  return 2;
}
