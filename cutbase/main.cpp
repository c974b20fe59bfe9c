#include <cstdio>

int main() {
  std::puts("cutbase: the main window is not built yet; use cutbase-cli.");
  return 0;
}
