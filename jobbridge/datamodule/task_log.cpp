#include "jobbridge/datamodule/task_log.h"

#include <fstream>

#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/lifetime.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/regional.h"

namespace kx::jobbridge {

std::string TTaskLog::FileName(int year, int month, int day) {
  return "VelanoLog_" + std::to_string(year) + "_" + std::to_string(month) + "_" + std::to_string(day) + ".log";
}

void TTaskLog::Open(const std::string& projectDir) {
  silentGuard([&] {
    path_.clear();
    if (projectDir.empty()) return;
    const auto today = platform::now().date;
    const std::string path = projectDir + FileName(today.year, today.month, today.day);
    std::ofstream file(path, std::ios::app | std::ios::binary);
    if (file) path_ = path;
  });
}

void TTaskLog::Write(const std::string& text) {
  silentGuard([&] {
    if (path_.empty() || !platform::fileExists(path_)) return;
    std::ofstream file(path_, std::ios::app | std::ios::binary);
    file << platform::formatDateTime(platform::now()) << ": " << text << "\r\n";
  });
}

namespace {
LibraryState<TTaskLog> g_taskLog;
}  // namespace

TTaskLog& TaskLog() { return g_taskLog.get(); }

}  // namespace kx::jobbridge
