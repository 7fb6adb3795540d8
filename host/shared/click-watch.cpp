/*
 * Re-arms a countdown of idle polls while a click is still on its way in, and answers true once,
 * as it runs out.
 */
#include "host/shared/click-watch.h"

#include "machine/devices/mouse-feed.h"

namespace tx::host {

bool ClickWatch::poll(bool idle, bool waiting, const machine::MouseFeed& feed, uint64_t nowUs) {
  if (waiting || (!feed.buttonsReported() && nowUs - fedUs_ < kReportedWithinUs)) {
    polls_ = kPolls;
    return false;
  }
  if (!idle || polls_ == 0) return false;
  return --polls_ == 0;
}

}  // namespace tx::host
