// Test program: writes its working directory and each argument, one per
// line as length:text, to the file named by the environment variable
// KX_PROBE_OUT; exits with the code given in KX_PROBE_EXIT (default 0).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* out = std::getenv("KX_PROBE_OUT");
  if (!out) return 2;
  std::FILE* f = std::fopen(out, "wb");
  if (!f) return 3;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) std::strcpy(cwd, "?");
  std::fprintf(f, "cwd:%s\n", cwd);
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%zu:%s\n", std::strlen(argv[i]), argv[i]);
  std::fclose(f);
  const char* code = std::getenv("KX_PROBE_EXIT");
  return code ? std::atoi(code) : 0;
}
