// The points file over the debug log's appender.
#include "chart/it8_points_file.h"

void It8PointsFile::SetName(const char* name) {
  std::lock_guard<std::mutex> guard(mutex_);
  name_ = name != nullptr ? name : "";
  enabled_ = true;
  file_.reset();
}

void It8PointsFile::Reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  name_.clear();
  enabled_ = false;
  file_.reset();
}

bool It8PointsFile::Enabled() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return enabled_;
}

void It8PointsFile::Start(const char* text) {
  std::lock_guard<std::mutex> guard(mutex_);
  // SetName(nullptr) turns the switch on with an empty name, so the name is tested as well as the
  // switch.
  if (!enabled_ || name_.empty()) return;
  file_.reset();
  // A new log is needed because only a log's first write empties the file.
  file_.emplace();
  file_->Write(text, name_.c_str());
}

void It8PointsFile::Append(const char* text) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!enabled_ || name_.empty()) return;
  if (!file_) file_.emplace();
  file_->Write(text, name_.c_str());
}

It8PointsFile& PixtoolIt8PointsFile() {
  // The object is never deleted, so code running during static destruction can still reach it.
  static It8PointsFile* file = new It8PointsFile;  // used until the process ends
  return *file;
}
