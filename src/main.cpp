#include <cstdio>

int main(int argc, char** argv) {
  std::puts("vesk v0.1.1");
  return 0;
}
