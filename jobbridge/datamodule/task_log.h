#pragma once
// JobBridge's day log: VelanoLog_<year>_<month>_<day>.log in the project
// directory (numbers without leading zeros). Only the imports from another
// project and the export open it; lines written while it is closed are
// dropped. Each line: the current date and time in the user's format, ": ",
// the text. Writing never fails towards the caller.
#include <fstream>
#include <memory>
#include <string>

namespace kx::jobbridge {

class TTaskLog {
 public:
  // Opens today's file for appending (created when missing). projectDir ends
  // with a separator.
  void Open(const std::string& projectDir);
  void Write(const std::string& text);
  void Close() {
    stream_.reset();
    path_.clear();
  }
  bool IsOpen() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }

  // File name of the log of a day.
  static std::string FileName(int year, int month, int day);

 private:
  std::string path_;
  // The file stays open from Open to Close; each line is flushed at once. A
  // file removed meanwhile is not made again: its lines go nowhere.
  std::unique_ptr<std::ofstream> stream_;
};

// The plug-in's log (lives as long as the library).
TTaskLog& TaskLog();

}  // namespace kx::jobbridge
