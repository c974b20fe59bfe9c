#include <cstdio>

int main(int argc, char**) {
  if (argc < 2) {
    std::fputs("usage: cutbase-cli COMMAND ...\n", stderr);
    return 2;
  }
  std::fputs("cutbase-cli: no commands are built yet\n", stderr);
  return 2;
}
