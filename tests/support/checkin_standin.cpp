// A stand-in for the back office's check-in program: it records the
// arguments it was started with and writes the log the launcher judges.
//
// Arguments as the launcher passes them: [-l] -s SERVER -u USER -p PASSWORD
// -D DATABASE -d FOLDER -n PREFIX. In FOLDER it appends one block per run to
// checkin-standin.args ("---", then one argument per line) and writes
// PREFIX.log. What the log says is told by FOLDER/checkin-standin.ini, keys
// Probelauf (a run with -l) and Checkin (a run without): "S G" writes the
// error counts S and G (default "0 0"); "keine" writes no log; "abbruch"
// writes no log and ends with exit code 3.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string> readControl(const std::string& path) {
  std::map<std::string, std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool trial = false;
  std::string folder, prefix;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-l") trial = true;
    if (args[i] == "-d" && i + 1 < args.size()) folder = args[i + 1];
    if (args[i] == "-n" && i + 1 < args.size()) prefix = args[i + 1];
  }
  if (folder.empty()) return 2;
  {
    std::ofstream record(folder + "/checkin-standin.args", std::ios::app);
    record << "---\n";
    for (const auto& a : args) record << a << "\n";
  }
  auto control = readControl(folder + "/checkin-standin.ini");
  std::string what = control[trial ? "Probelauf" : "Checkin"];
  if (what.empty()) what = "0 0";
  if (what == "abbruch") return 3;
  if (what == "keine") return 0;
  std::istringstream counts(what);
  std::string sach, grafik;
  counts >> sach >> grafik;
  std::ofstream log(folder + "/" + prefix + ".log", std::ios::binary | std::ios::trunc);
  log << "VELANO Check-In " << (trial ? "(Probelauf)" : "") << "\r\n"
      << "Transaktion: " << prefix << "\r\n"
      << "Sachdatenfehler: " << sach << "\r\n"
      << "Grafikfehler: " << grafik << "\r\n";
  return 0;
}
