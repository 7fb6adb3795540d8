// Writes SDL's names of the host keys, by scan code, as a C++ table: the config file
// names keys so, and reading it must not load SDL (a headless run never does).
#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen-key-names OUT.inc\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const char* name = SDL_GetScancodeName(SDL_Scancode(sc));
    if (!name || !*name) continue;
    std::fprintf(out, "{%d, \"", sc);
    for (const char* p = name; *p; ++p) {
      if (*p == '"' || *p == '\\') std::fputc('\\', out);
      std::fputc(*p, out);
    }
    std::fprintf(out, "\"},\n");
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
