#include <cstdio>

int main() {
  std::puts("helixor: the main window is not built yet; use helixor-cli.");
  return 0;
}
