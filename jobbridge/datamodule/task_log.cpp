/*
 * Appends time-stamped lines to a day file through one log object shared by the whole library.
 * Open picks the file from today's date, and Write keeps to that file until the next Open or
 * Close, even past midnight. Before Open, Write does nothing.
 */
#include "jobbridge/datamodule/task_log.h"

#include <fstream>

#include "foundation/hostapi/guards.h"
#include "foundation/platform/fs_path.h"
#include "foundation/hostapi/lifetime.h"
#include "foundation/platform/regional.h"

namespace kx::jobbridge {

std::string TTaskLog::FileName(int year, int month, int day) {
  return "VelanoLog_" + std::to_string(year) + "_" + std::to_string(month) + "_" + std::to_string(day) + ".log";
}

void TTaskLog::Open(const std::string& projectDir) {
  silentGuard([&] {
    Close();
    if (projectDir.empty()) return;
    const auto today = platform::now().date;
    const std::string path = projectDir + FileName(today.year, today.month, today.day);
    auto file = std::make_unique<std::ofstream>(platform::fsPath(path), std::ios::app | std::ios::binary);
    if (!*file) return;
    // Set only once the file is open, so IsOpen (path_) and Write (stream_) agree.
    path_ = path;
    stream_ = std::move(file);
  });
}

void TTaskLog::Write(const std::string& text) {
  silentGuard([&] {
    if (!stream_) return;
    *stream_ << platform::formatDateTime(platform::now()) << ": " << text << "\r\n";
    stream_->flush();
  });
}

namespace {
LibraryState<TTaskLog> g_taskLog;
}  // namespace

TTaskLog& TaskLog() { return g_taskLog.get(); }

}  // namespace kx::jobbridge
