// Files, handles and searches on the drives' folders.
#include <algorithm>
#include <map>

#include "machine/dos/dos-impl.h"
#include "machine/machine.h"
#include "msdos/date-time.h"

namespace tx::machine {

namespace {

constexpr uint8_t kReadOnly = 0x01, kVolume = 0x08, kDirectory = 0x10, kArchive = 0x20;
// The date a built-in program shows in a listing.
const msdos::PackedDateTime kProgramStamp = msdos::pack({1994, 1, 1, 12, 0, 0});

msdos::PackedDateTime packed(const Dos::DateTime& t) {
  return msdos::pack({t.year, t.month, t.day, t.hour, t.minute, t.second});
}

// Only a refused name gets the caller's error, since the fitting code differs by call: opening
// reports a missing file, creating a bad path.
DosError refusalError(dosname::Refusal r, DosError nameError) {
  switch (r) {
    case dosname::Refusal::None: return DosError::None;
    case dosname::Refusal::Path: return DosError::PathNotFound;
    case dosname::Refusal::Device: return DosError::AccessDenied;
    case dosname::Refusal::Name: return nameError;
  }
  return nameError;
}

}  // namespace

// ---- The listing of a drive ----

DosError Dos::Impl::listDrive(uint8_t drive, const std::vector<DirEntry>*& out) const {
  out = nullptr;
  if (DosError e = driveError(drive); e != DosError::None) return e;
  Listing& kept = listings[drive];
  const auto& folder = drives[drive].folder;
  const size_t programs = drive == 0 ? m.programs.count() : 0;
  uint64_t seen = kept.seen;
  std::vector<std::string> changed;
  const uint64_t version = host.folderVersion(folder, &seen, &changed);
  if (version != 0 && kept.version == version && kept.programs == programs && kept.folder == folder &&
      mendListing(drive, kept, changed)) {
    kept.seen = seen;
    out = &kept.entries;
    return DosError::None;
  }
  kept.version = 0;
  kept.seen = seen;
  kept.entries.clear();
  std::vector<HostFiles::Entry> found;
  if (DosError e = host.list(folder, found); e != DosError::None) return e;
  std::map<std::string, DirEntry> byName;
  std::vector<std::string> hostNames;
  for (const auto& f : found) hostNames.push_back(f.hostName);
  const dosname::HostNaming naming = dosname::nameHostFiles(hostNames);
  for (const auto& s : naming.shown) {
    const HostFiles::Entry& f = found[s.file];
    const bool readOnly = f.readOnly || s.shared;
    byName.emplace(s.dosName, DirEntry{s.dosName, f.hostName, uint32_t(std::min<uint64_t>(f.size, UINT32_MAX)),
                                       uint8_t(kArchive | (readOnly ? kReadOnly : 0)), f.date, f.time, s.shared});
  }
  traceUnshown(drive, hostNames, naming);
  if (drive == 0) {
    for (const auto* p : m.programs.all()) {
      std::string name = dosname::upper(p->name);
      byName[name] = DirEntry{name, "", p->fileSize, kReadOnly, kProgramStamp.date, kProgramStamp.time};
    }
  }
  kept.entries.reserve(byName.size());
  for (auto& [n, e] : byName) kept.entries.push_back(std::move(e));
  kept.version = version;
  kept.folder = folder;
  kept.programs = programs;
  out = &kept.entries;
  return DosError::None;
}

bool Dos::Impl::mendListing(uint8_t drive, Listing& kept, const std::vector<std::string>& changed) const {
  const auto& folder = drives[drive].folder;
  for (const std::string& hostName : changed) {
    auto name = dosname::fromHost(hostName);
    if (!name) {  // a file DOS cannot see: told in the trace as a new reading would tell it
      HostFiles::Entry now;
      if (host.entry(folder, hostName, now) == DosError::None)
        traceUnshown(drive, {hostName}, dosname::nameHostFiles({hostName}));
      continue;
    }
    auto it = std::lower_bound(kept.entries.begin(), kept.entries.end(), *name,
                               [](const DirEntry& e, const std::string& n) { return e.name < n; });
    const bool listed = it != kept.entries.end() && it->name == *name;
    if (listed && it->hostName.empty()) continue;  // a built-in program stands above any file
    // A name several host files share, or another host file for a listed name: which one
    // shows, and whether it is read-only, is for a new reading to settle.
    if (listed && (it->shared || it->hostName != hostName)) return false;
    HostFiles::Entry now;
    if (host.entry(folder, hostName, now) != DosError::None) {
      if (listed) kept.entries.erase(it);
      continue;
    }
    DirEntry e{*name, hostName, uint32_t(std::min<uint64_t>(now.size, UINT32_MAX)),
               uint8_t(kArchive | (now.readOnly ? kReadOnly : 0)), now.date, now.time};
    if (listed) *it = std::move(e);
    else kept.entries.insert(it, std::move(e));
  }
  return true;
}

bool Dos::Impl::lookAgain(uint8_t drive, DirEntry& entry) const {
  if (entry.hostName.empty()) return true;
  Listing& kept = listings[drive];
  auto it = std::lower_bound(kept.entries.begin(), kept.entries.end(), entry.name,
                             [](const DirEntry& e, const std::string& n) { return e.name < n; });
  const bool listed = it != kept.entries.end() && it->name == entry.name && it->hostName == entry.hostName;
  HostFiles::Entry now;
  if (host.entry(drives[drive].folder, entry.hostName, now) != DosError::None) {
    kept.version = 0;  // the listing holds a file that is gone: read it anew next time
    // A shared name stays refused until that reading: another host file still bears it.
    return entry.shared;
  }
  entry.size = uint32_t(std::min<uint64_t>(now.size, UINT32_MAX));
  entry.attributes = uint8_t(kArchive | (now.readOnly || entry.shared ? kReadOnly : 0));
  entry.date = now.date;
  entry.time = now.time;
  if (listed) *it = entry;
  return true;
}

// Each host file the drive cannot show is told once a run, so a player who misses one
// finds it named in the trace.
void Dos::Impl::traceUnshown(uint8_t drive, const std::vector<std::string>& hostNames,
                             const dosname::HostNaming& naming) const {
  for (const auto& u : naming.unshown) {
    const std::string& name = hostNames[u.file];
    // Hidden on the host too; among them the drive's marker and our work files.
    if (name[0] == '.') continue;
    std::string line = std::string("unshown ") + char('A' + drive) + ": " + dosname::quotedHostName(name) + " (" + u.why + ")";
    if (toldUnshown.insert(line).second) m.trace(line);
  }
}

DosError Dos::Impl::resolve(std::string_view text, DosError nameError, Resolved& out) const {
  auto r = dosname::parse(text, false);
  if (!r.ok()) return refusalError(r.refusal, nameError);
  int drive = r.parsed.drive >= 0 ? r.parsed.drive : current;
  DosError de = driveError(drive);
  if (de == DosError::InvalidDrive) return DosError::PathNotFound;
  if (de != DosError::None) return de;
  const std::vector<DirEntry>* list = nullptr;
  if (DosError e = listDrive(uint8_t(drive), list); e != DosError::None) return e;
  out.drive = uint8_t(drive);
  out.name = r.parsed.name;
  out.entry.reset();
  auto it = std::lower_bound(list->begin(), list->end(), out.name,
                             [](const DirEntry& e, const std::string& n) { return e.name < n; });
  if (it != list->end() && it->name == out.name) out.entry = *it;
  // What DOS then does with the file, or refuses to, rests on the file as it is now, not
  // on the listing: a change the host did not tell of (through a link in another folder,
  // on a network folder) never makes it erase, overwrite or misjudge a file.
  if (out.entry && !lookAgain(out.drive, *out.entry)) out.entry.reset();
  return DosError::None;
}

// ---- Handles ----

DosResult<uint16_t> Dos::Impl::addHandle(Handle h) {
  // The lowest free slot is taken, so a number that was closed is the next to be handed out if
  // none below it is free.
  for (size_t i = 0; i < kHandles; ++i) {
    if (handles[i].kind == HandleKind::Free) {
      handles[i] = std::move(h);
      return {uint16_t(i)};
    }
  }
  return {0, DosError::TooManyOpenFiles};
}

DosResult<uint16_t> Dos::Impl::addFileHandle(HostFile file, uint8_t drive, std::string name, uint8_t mode,
                                             bool created, std::optional<std::string> replaces) {
  Handle h;
  h.kind = HandleKind::File;
  h.file = std::move(file);
  h.drive = drive;
  h.name = std::move(name);
  h.mode = mode;
  h.owner = psp;
  h.written = created;
  h.replaces = std::move(replaces);
  return addHandle(std::move(h));
}

Dos::Impl::Handle* Dos::Impl::fileHandle(uint16_t h) {
  // Both a number out of range and a free slot give null, so callers need only one test. Console
  // and null handles do pass; code that needs a real file must check the kind itself.
  if (h >= kHandles || handles[h].kind == HandleKind::Free) return nullptr;
  return &handles[h];
}

void Dos::Impl::closeOwnedBy(uint16_t owner) {
  // Goes through close() rather than freeing the slots, so written files get their time stamp and
  // uncommitted replacements are dropped. Console and null handles are left open.
  for (size_t i = 0; i < kHandles; ++i)
    if (handles[i].kind == HandleKind::File && handles[i].owner == owner)
      m.dos.close(uint16_t(i));
}

DosResult<uint16_t> Dos::create(std::string_view name, uint16_t attributes) {
  Impl::Resolved r;
  if (DosError e = impl_->resolve(name, DosError::PathNotFound, r); e != DosError::None) return {0, e};
  if (attributes & (kVolume | kDirectory)) return {0, DosError::AccessDenied};
  if (r.entry && (r.entry->hostName.empty() || (r.entry->attributes & kReadOnly)))
    return {0, DosError::AccessDenied};
  const auto hostName = r.entry ? std::optional(r.entry->hostName) : dosname::hostNameFor(r.name);
  if (!hostName) return {0, DosError::PathNotFound};
  HostFile f;
  ++impl_->changes;  // an open handle of the same file may be cut short
  if (DosError e = impl_->host.create(impl_->drives[r.drive].folder, *hostName, f); e != DosError::None)
    return {0, e};
  return impl_->addFileHandle(std::move(f), r.drive, r.name, 2, true);
}

DosResult<uint16_t> Dos::open(std::string_view name, uint8_t mode) {
  uint8_t access = mode & 7;
  if (access > 2) return {0, DosError::InvalidAccess};
  Impl::Resolved r;
  if (DosError e = impl_->resolve(name, DosError::FileNotFound, r); e != DosError::None) return {0, e};
  if (!r.entry) return {0, DosError::FileNotFound};
  // A built-in program has no bytes on the host to read.
  if (r.entry->hostName.empty()) return {0, DosError::AccessDenied};
  if (access != 0 && (r.entry->attributes & kReadOnly)) return {0, DosError::AccessDenied};
  HostFile f;
  if (DosError e = impl_->host.open(impl_->drives[r.drive].folder, r.entry->hostName, access != 0, f);
      e != DosError::None)
    return {0, e};
  return impl_->addFileHandle(std::move(f), r.drive, r.name, access, false);
}

DosResult<uint16_t> Dos::createReplacement(std::string_view name) {
  Impl::Resolved r;
  if (DosError e = impl_->resolve(name, DosError::PathNotFound, r); e != DosError::None) return {0, e};
  if (r.entry && (r.entry->hostName.empty() || (r.entry->attributes & kReadOnly)))
    return {0, DosError::AccessDenied};
  const auto hostName = r.entry ? std::optional(r.entry->hostName) : dosname::hostNameFor(r.name);
  if (!hostName) return {0, DosError::PathNotFound};
  HostFile f;
  if (DosError e = impl_->host.createReplacement(impl_->drives[r.drive].folder, *hostName, f); e != DosError::None)
    return {0, e};
  auto added = impl_->addFileHandle(std::move(f), r.drive, r.name, 2, true, *hostName);
  if (!added.ok()) impl_->host.dropReplacement(impl_->drives[r.drive].folder, *hostName, f);
  return added;
}

DosError Dos::commitReplacement(uint16_t handle) {
  Impl::Handle* h = impl_->fileHandle(handle);
  if (!h || !h->replaces) return DosError::InvalidHandle;
  const msdos::PackedDateTime t = packed(now());
  impl_->host.setTime(h->file, t.date, t.time);
  const DosError e = impl_->host.commitReplacement(impl_->drives[h->drive].folder, *h->replaces, h->file);
  *h = Impl::Handle{};
  return e;
}

DosError Dos::close(uint16_t handle) {
  Impl::Handle* h = impl_->fileHandle(handle);
  if (!h) return DosError::InvalidHandle;
  if (h->replaces) {
    impl_->host.dropReplacement(impl_->drives[h->drive].folder, *h->replaces, h->file);
    *h = Impl::Handle{};
    return DosError::None;
  }
  if (h->kind == Impl::HandleKind::File && h->written) {
    const msdos::PackedDateTime t = packed(now());
    impl_->host.setTime(h->file, t.date, t.time);
  }
  *h = Impl::Handle{};
  return DosError::None;
}

DosResult<uint16_t> Dos::read(uint16_t handle, std::span<uint8_t> out) {
  Impl::Handle* h = impl_->fileHandle(handle);
  if (!h) return {0, DosError::InvalidHandle};
  switch (h->kind) {
    case Impl::HandleKind::Null:
    case Impl::HandleKind::Free: return {0};
    case Impl::HandleKind::Console: {
      if (out.empty()) return {0};
      // Cooked console input: a line with its CR LF, cut to the buffer.
      std::string line = readLine(out.size() > 2 ? out.size() - 2 : 0);
      print("\n");
      line += "\r\n";
      size_t n = std::min(line.size(), out.size());
      std::copy_n(line.begin(), n, out.begin());
      return {uint16_t(n)};
    }
    case Impl::HandleKind::File: break;
  }
  if (h->mode == 1) return {0, DosError::AccessDenied};
  // The count returned has 16 bits, so one call moves at most FFFFh bytes and the caller must go
  // on from there.
  size_t want = std::min<size_t>(out.size(), 0xFFFF);
  // No value means the request could not be served from the buffer, not that it failed; the direct
  // read below then does the work and reports any error.
  if (auto got = impl_->readAhead(*h, out.first(want))) {
    h->pos += *got;
    return {uint16_t(*got)};
  }
  auto r = impl_->host.readAt(h->file, h->pos, out.first(want));
  // The position moves by what was really transferred, even when an error comes with it.
  h->pos += r.value;
  return {uint16_t(r.value), r.error};
}

// A program reading a file a record at a time would cost a host read a record; small
// reads are served from one larger read instead. What was read ahead is kept only until
// the host's next turn and until DOS next changes a file: in between, no other hand's
// change to the file could be told from one made a moment later.
std::optional<size_t> Dos::Impl::readAhead(Handle& h, std::span<uint8_t> out) {
  constexpr size_t kAhead = 16384;
  // Requests over 4096 bytes gain little from the buffer and go straight to the host. So do reads
  // while a read error or missing medium is set up in the faults, which lets those act on the read
  // itself.
  if (out.size() > kAhead / 4 || host.faults.readErrorAt >= 0 || host.faults.noMedium) return std::nullopt;
  auto& a = h.ahead;
  // An empty buffer never counts as fresh, so a program polling at the end of a file asks the host
  // each time and sees data added later.
  const bool fresh = a.turn == m.hostTurns() && a.changes == changes && !a.bytes.empty();
  const auto covers = [&] {
    // With 16384 bytes held from position 0, reading 100 at 16300 would need 16400, so the buffer
    // is refilled from 16300. If the buffer reaches the end of the file, the same request is
    // covered and simply comes back short.
    return h.pos >= a.at && (a.toEnd || uint64_t(h.pos) + out.size() <= uint64_t(a.at) + a.bytes.size());
  };
  if (!fresh || !covers()) {
    a.bytes.resize(kAhead);
    auto r = host.readAt(h.file, h.pos, a.bytes);
    // The error is not passed on: the buffer is emptied and the caller's direct read meets the
    // host again and reports for itself.
    if (!r.ok()) {
      a.bytes.clear();
      return std::nullopt;
    }
    a.bytes.resize(r.value);
    a.at = h.pos;
    // Fewer bytes than asked for is taken as the end of the file.
    a.toEnd = r.value < kAhead;
    a.turn = m.hostTurns();
    a.changes = changes;
    if (a.bytes.empty() && !a.toEnd) return std::nullopt;
  }
  const size_t from = h.pos - a.at;
  const size_t n = from >= a.bytes.size() ? 0 : std::min(out.size(), a.bytes.size() - from);
  std::copy_n(a.bytes.begin() + ptrdiff_t(from), n, out.begin());
  return n;
}

DosResult<uint16_t> Dos::write(uint16_t handle, std::span<const uint8_t> in) {
  Impl::Handle* h = impl_->fileHandle(handle);
  if (!h) return {0, DosError::InvalidHandle};
  switch (h->kind) {
    case Impl::HandleKind::Null:
    // The null handle claims to have taken everything, so a program does not see a full disk.
    case Impl::HandleKind::Free: return {uint16_t(std::min<size_t>(in.size(), 0xFFFF))};
    case Impl::HandleKind::Console:
      print(std::string_view(reinterpret_cast<const char*>(in.data()), in.size()));
      return {uint16_t(std::min<size_t>(in.size(), 0xFFFF))};
    case Impl::HandleKind::File: break;
  }
  if (h->mode == 0) return {0, DosError::AccessDenied};
  h->written = true;
  // The count is shared by all handles, so what any of them has read ahead, this one included,
  // goes stale with this write.
  ++impl_->changes;
  // By DOS convention a write of no bytes sets the file's length to the current position, cutting
  // or extending it.
  if (in.empty()) return {0, impl_->host.resize(h->file, h->pos)};
  size_t want = std::min<size_t>(in.size(), 0xFFFF);
  auto r = impl_->host.writeAt(h->file, h->pos, in.first(want));
  h->pos += r.value;
  return {uint16_t(r.value), r.error};
}

DosResult<uint32_t> Dos::seek(uint16_t handle, int32_t offset, uint8_t whence) {
  Impl::Handle* h = impl_->fileHandle(handle);
  if (!h) return {0, DosError::InvalidHandle};
  if (whence > 2) return {0, DosError::InvalidFunction};
  // Console and null handles have no position; seeking on them succeeds and reports 0.
  if (h->kind != Impl::HandleKind::File) return {0};
  int64_t base = 0;
  if (whence == 1) base = h->pos;
  if (whence == 2) {
    auto s = impl_->host.size(h->file);
    if (!s.ok()) return {0, s.error};
    base = int64_t(s.value);
  }
  // The sum is made in 64 bits so that it cannot wrap before the check: position 10 with offset
  // -20 gives -10 and is refused. A position beyond the end of the file is allowed.
  int64_t to = base + offset;
  // A position before the start, or past what a DOS file can hold, is refused rather
  // than left for a later write to act on.
  if (to < 0 || to > int64_t(UINT32_MAX)) return {0, DosError::InvalidFunction};
  h->pos = uint32_t(to);
  return {h->pos};
}

DosError Dos::remove(std::string_view name) {
  Impl::Resolved r;
  if (DosError e = impl_->resolve(name, DosError::FileNotFound, r); e != DosError::None) return e;
  if (!r.entry) return DosError::FileNotFound;
  if (r.entry->hostName.empty() || (r.entry->attributes & kReadOnly)) return DosError::AccessDenied;
  return impl_->host.remove(impl_->drives[r.drive].folder, r.entry->hostName);
}

DosError Dos::rename(std::string_view from, std::string_view to) {
  Impl::Resolved a, b;
  if (DosError e = impl_->resolve(from, DosError::FileNotFound, a); e != DosError::None) return e;
  if (DosError e = impl_->resolve(to, DosError::AccessDenied, b); e != DosError::None) return e;
  if (a.drive != b.drive) return DosError::NotSameDevice;
  if (!a.entry) return DosError::FileNotFound;
  // A name that stands for several host files keeps them all where they are.
  if (a.entry->hostName.empty() || a.entry->shared) return DosError::AccessDenied;
  if (b.entry && b.entry->hostName != a.entry->hostName) return DosError::AccessDenied;
  const auto toHost = dosname::hostNameFor(b.name);
  if (!toHost) return DosError::AccessDenied;
  return impl_->host.rename(impl_->drives[a.drive].folder, a.entry->hostName, *toHost);
}

// ---- Searches ----

DosError Dos::Impl::startSearch(std::string_view pattern, uint8_t attributes, Search& s) const {
  auto r = dosname::parse(pattern, true);
  if (!r.ok())
    return r.refusal == dosname::Refusal::Path ? DosError::PathNotFound : DosError::FileNotFound;
  int drive = r.parsed.drive >= 0 ? r.parsed.drive : current;
  DosError de = driveError(drive);
  if (de == DosError::InvalidDrive) return DosError::PathNotFound;
  if (de != DosError::None) return de;
  s.drive = uint8_t(drive);
  // The pattern is kept packed because continueSearch() packs each listed name the same way before
  // matching.
  s.pattern = dosname::pack(r.parsed.name);
  s.attributes = attributes;
  // With no last name, the first step of the search begins at the start of the sorted listing.
  s.last.clear();
  return DosError::None;
}

DosResult<Dos::FindEntry> Dos::Impl::continueSearch(Search& s) const {
  // A search for the volume label alone finds none: the drives have no labels.
  if (s.attributes == kVolume) return {{}, DosError::NoMoreFiles};
  const std::vector<DirEntry>* list = nullptr;
  if (DosError e = listDrive(s.drive, list); e != DosError::None) return {{}, e};
  // Going on from the name found last (not from a count) keeps a search that deletes
  // what it finds from skipping names.
  auto it = std::upper_bound(list->begin(), list->end(), s.last,
                             [](const std::string& n, const DirEntry& e) { return n < e.name; });
  for (; it != list->end(); ++it) {
    if (!dosname::matches(s.pattern, dosname::pack(it->name))) continue;
    // A listing shows a file as it is now (its size, time, modes), and never one gone.
    DirEntry now = *it;
    if (!lookAgain(s.drive, now)) continue;
    s.last = now.name;
    return {FindEntry{now.name, now.size, now.attributes, now.date, now.time}};
  }
  s.last.assign(1, char(0xFF));
  return {{}, DosError::NoMoreFiles};
}

DosResult<Dos::FindEntry> Dos::findFirst(std::string_view pattern, uint8_t attributes) {
  // Cleared first, so that after a refused pattern findNext() reports no more files instead of
  // going on with the previous search.
  impl_->apiSearchActive = false;
  if (DosError e = impl_->startSearch(pattern, attributes, impl_->apiSearch); e != DosError::None)
    return {{}, e};
  // Set even if nothing matches below; findNext() then runs the search again and also reports no
  // more files.
  impl_->apiSearchActive = true;
  return impl_->continueSearch(impl_->apiSearch);
}

DosResult<Dos::FindEntry> Dos::findNext() {
  if (!impl_->apiSearchActive) return {{}, DosError::NoMoreFiles};
  return impl_->continueSearch(impl_->apiSearch);
}

}  // namespace tx::machine
