#include "host/runner/trace-log.h"

namespace tx::host {

TraceLog::TraceLog(const std::filesystem::path& file) : out_(file, std::ios::binary | std::ios::trunc) {}

void TraceLog::write(uint64_t ms, const std::string& line) {
  out_ << ms << ' ' << line << '\n';
  // Flushed per line: a run that ends abnormally still leaves what happened.
  out_.flush();
}

}  // namespace tx::host
