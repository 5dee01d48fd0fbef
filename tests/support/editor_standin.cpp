// A stand-in for a text editor: appends each path it is asked to open, one
// per line, to that path's name followed by ".opened".
#include <fstream>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::ofstream(std::string(argv[i]) + ".opened", std::ios::app) << argv[i] << "\n";
  return argc > 1 ? 0 : 2;
}
