#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace tx::soak {

struct SoakOptions {
  uint64_t events = 100000;
  uint32_t seed = 1;
  // The drive A folder; empty: a fresh temporary folder with the default drive's files.
  std::filesystem::path drive;
  // The process's resident set in KiB; the runner samples it every rssEvery events
  // (nothing is sampled without it).
  std::function<uint64_t()> residentKb;
  uint64_t rssEvery = 1000;
  // Events played before the first memory sample, so that buffers that are made once
  // (the panel stores, the toolkit's save buffers) do not count as growth.
  uint64_t warmUpEvents = 5000;
  // Most the resident set may grow between the first sample and the last.
  uint64_t rssSlackKb = 8192;
};

struct SoakReport {
  uint64_t events = 0;
  uint64_t machineMs = 0;
  double hostSeconds = 0;  // filled by whoever timed the run
  uint64_t rssStartKb = 0, rssEndKb = 0, rssPeakKb = 0;
  uint64_t checks = 0;         // invariant checks run (one per event)
  uint64_t panelChecks = 0;    // of them, with the status panel on screen to compare
  uint64_t boardChecks = 0;    // of them, with a board prepared
  uint64_t programRuns = 0;    // the game started (again after each exit)
  uint64_t movesSeen = 0;      // moves counted by the game
  uint64_t backupWrites = 0;   // BACKUP.XXX changed on the drive
  uint64_t boardsPrepared = 0; // new boards seen (new game, training, redo, backup load)
  std::set<int> sizesPlayed;
  std::string failure;  // empty when every invariant held
  std::deque<std::string> lastEvents;  // the events before the end, oldest first
  bool ok() const { return failure.empty(); }
};

// Runs the game headless on an emulated machine with the pointer driver resident and
// plays a random but valid stream of input events (keys, clicks, drags, menu walks,
// backup saves and loads, new games), checking the game's invariants after each event.
SoakReport runSoak(const SoakOptions& options);

std::string formatReport(const SoakReport& r);

}  // namespace tx::soak
