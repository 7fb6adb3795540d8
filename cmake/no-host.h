#pragma once
// Forced into every source of the rooms below host/ (cmake/folders.cmake): the machine, the
// driver, the game's runtime, its rooms and the pure codecs meet the host only where the
// machine's adapters do. A call of the C library or the OS that reaches files, the console,
// the clock, the environment, other processes or the C library's random numbers (which
// differ between the native and the browser build), and any SDL header, stops the build.
// tools/ and host/ stand above and are not covered.
//
// Each source is compiled with TX_UNIT_<its path as an identifier> defined; a unit that
// must reach the host is named here with what it may reach and why.

#if defined(TX_UNIT_machine_dos_host_files_cpp)
// DOS's drives are folders on the host: this adapter is where DOS's files become host
// files, and a file's DOS date and time are its host stamp in the host's local time.
// A work file carries its writer's process id, a leftover is cleared only once its
// writer is gone, and the folder's watch is let go by a child the exit need not wait for.
#define TX_REACHES_HOST_FILES
#define TX_REACHES_HOST_TIME
#define TX_REACHES_HOST_PROCESSES
#endif

// Every SDL header but a few of macros and Khronos types opens with SDL's begin_code.h,
// which stops with "Nested inclusion of begin_code.h" once its guard is set.
#define _begin_code_h
#define SDL_begin_code_h

// Declared first as the C library declares them, so that the marks below fall on its own
// functions and not on functions of ours that share a name (Dos::open, HostFiles::rename).
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif

// A mark is a deprecation made an error: the C library's own headers, which may use these
// functions inline, are exempt from it, and everything after them is not. A fortified
// build defines some of them inline first; clang then keeps the definition unmarked.
#pragma GCC diagnostic error "-Wdeprecated-declarations"
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wignored-attributes"
#endif
#define TX_NO_HOST_MARK_(fn, what)                     \
  extern "C" decltype(::fn) fn __attribute__((deprecated( \
      what " reaches the host: below host/ only the units named in cmake/no-host.h may")));
#define TX_NO_HOST_NONE_(fn)

#if defined(TX_REACHES_HOST_FILES)
#define TX_NO_HOST_FILES(fn) TX_NO_HOST_NONE_(fn)
#else
#define TX_NO_HOST_FILES(fn) TX_NO_HOST_MARK_(fn, "a file call")
#endif
TX_NO_HOST_FILES(fopen) TX_NO_HOST_FILES(freopen) TX_NO_HOST_FILES(fdopen)
TX_NO_HOST_FILES(fclose) TX_NO_HOST_FILES(fflush) TX_NO_HOST_FILES(fread)
TX_NO_HOST_FILES(fwrite) TX_NO_HOST_FILES(fgetc) TX_NO_HOST_FILES(getc)
TX_NO_HOST_FILES(fgets) TX_NO_HOST_FILES(fputc) TX_NO_HOST_FILES(putc)
TX_NO_HOST_FILES(fputs) TX_NO_HOST_FILES(fprintf) TX_NO_HOST_FILES(vfprintf)
TX_NO_HOST_FILES(fscanf) TX_NO_HOST_FILES(vfscanf) TX_NO_HOST_FILES(fseek)
TX_NO_HOST_FILES(ftell) TX_NO_HOST_FILES(fseeko) TX_NO_HOST_FILES(ftello)
TX_NO_HOST_FILES(rewind) TX_NO_HOST_FILES(fgetpos) TX_NO_HOST_FILES(fsetpos)
TX_NO_HOST_FILES(feof) TX_NO_HOST_FILES(ferror) TX_NO_HOST_FILES(clearerr)
TX_NO_HOST_FILES(setvbuf) TX_NO_HOST_FILES(setbuf) TX_NO_HOST_FILES(ungetc)
TX_NO_HOST_FILES(fileno) TX_NO_HOST_FILES(getline) TX_NO_HOST_FILES(getdelim)
TX_NO_HOST_FILES(tmpfile) TX_NO_HOST_FILES(tmpnam) TX_NO_HOST_FILES(remove)
TX_NO_HOST_FILES(rename) TX_NO_HOST_FILES(renameat) TX_NO_HOST_FILES(open)
TX_NO_HOST_FILES(openat) TX_NO_HOST_FILES(creat) TX_NO_HOST_FILES(close)
TX_NO_HOST_FILES(read) TX_NO_HOST_FILES(write) TX_NO_HOST_FILES(pread)
TX_NO_HOST_FILES(pwrite) TX_NO_HOST_FILES(lseek) TX_NO_HOST_FILES(fsync)
TX_NO_HOST_FILES(fdatasync) TX_NO_HOST_FILES(ftruncate) TX_NO_HOST_FILES(truncate)
TX_NO_HOST_FILES(unlink) TX_NO_HOST_FILES(unlinkat) TX_NO_HOST_FILES(rmdir)
TX_NO_HOST_FILES(mkdir) TX_NO_HOST_FILES(mkdirat) TX_NO_HOST_FILES(chdir)
TX_NO_HOST_FILES(fchdir) TX_NO_HOST_FILES(getcwd) TX_NO_HOST_FILES(access)
TX_NO_HOST_FILES(faccessat) TX_NO_HOST_FILES(stat) TX_NO_HOST_FILES(fstat)
TX_NO_HOST_FILES(lstat) TX_NO_HOST_FILES(fstatat) TX_NO_HOST_FILES(opendir)
TX_NO_HOST_FILES(fdopendir) TX_NO_HOST_FILES(readdir) TX_NO_HOST_FILES(closedir)
TX_NO_HOST_FILES(rewinddir) TX_NO_HOST_FILES(dup) TX_NO_HOST_FILES(dup2)
TX_NO_HOST_FILES(pipe) TX_NO_HOST_FILES(link) TX_NO_HOST_FILES(symlink)
TX_NO_HOST_FILES(readlink) TX_NO_HOST_FILES(chmod) TX_NO_HOST_FILES(fchmod)
TX_NO_HOST_FILES(chown) TX_NO_HOST_FILES(fchown) TX_NO_HOST_FILES(futimens)
TX_NO_HOST_FILES(utimensat) TX_NO_HOST_FILES(realpath) TX_NO_HOST_FILES(mkstemp)
TX_NO_HOST_FILES(mkdtemp) TX_NO_HOST_FILES(fcntl) TX_NO_HOST_FILES(ioctl)
TX_NO_HOST_FILES(mmap) TX_NO_HOST_FILES(munmap) TX_NO_HOST_FILES(poll)
TX_NO_HOST_FILES(select)
#if defined(__linux__)
TX_NO_HOST_FILES(inotify_init) TX_NO_HOST_FILES(inotify_init1)
TX_NO_HOST_FILES(inotify_add_watch) TX_NO_HOST_FILES(inotify_rm_watch)
#endif

#if defined(TX_REACHES_HOST_CONSOLE)
#define TX_NO_HOST_CONSOLE(fn) TX_NO_HOST_NONE_(fn)
#else
#define TX_NO_HOST_CONSOLE(fn) TX_NO_HOST_MARK_(fn, "the console")
#endif
TX_NO_HOST_CONSOLE(printf) TX_NO_HOST_CONSOLE(vprintf) TX_NO_HOST_CONSOLE(puts)
TX_NO_HOST_CONSOLE(putchar) TX_NO_HOST_CONSOLE(getchar) TX_NO_HOST_CONSOLE(scanf)
TX_NO_HOST_CONSOLE(vscanf) TX_NO_HOST_CONSOLE(perror)

#if defined(TX_REACHES_HOST_TIME)
#define TX_NO_HOST_TIME(fn) TX_NO_HOST_NONE_(fn)
#else
#define TX_NO_HOST_TIME(fn) TX_NO_HOST_MARK_(fn, "the clock")
#endif
TX_NO_HOST_TIME(time) TX_NO_HOST_TIME(clock) TX_NO_HOST_TIME(clock_gettime)
TX_NO_HOST_TIME(clock_getres) TX_NO_HOST_TIME(gettimeofday) TX_NO_HOST_TIME(timespec_get)
TX_NO_HOST_TIME(localtime) TX_NO_HOST_TIME(localtime_r) TX_NO_HOST_TIME(gmtime)
TX_NO_HOST_TIME(gmtime_r) TX_NO_HOST_TIME(mktime) TX_NO_HOST_TIME(ctime)
TX_NO_HOST_TIME(ctime_r) TX_NO_HOST_TIME(asctime) TX_NO_HOST_TIME(asctime_r)
TX_NO_HOST_TIME(sleep) TX_NO_HOST_TIME(usleep) TX_NO_HOST_TIME(nanosleep)

#if defined(TX_REACHES_HOST_ENVIRONMENT)
#define TX_NO_HOST_ENVIRONMENT(fn) TX_NO_HOST_NONE_(fn)
#else
#define TX_NO_HOST_ENVIRONMENT(fn) TX_NO_HOST_MARK_(fn, "the environment")
#endif
TX_NO_HOST_ENVIRONMENT(getenv) TX_NO_HOST_ENVIRONMENT(secure_getenv)
TX_NO_HOST_ENVIRONMENT(setenv) TX_NO_HOST_ENVIRONMENT(unsetenv)
TX_NO_HOST_ENVIRONMENT(putenv) TX_NO_HOST_ENVIRONMENT(clearenv)
TX_NO_HOST_ENVIRONMENT(setlocale)

#if defined(TX_REACHES_HOST_PROCESSES)
#define TX_NO_HOST_PROCESSES(fn) TX_NO_HOST_NONE_(fn)
#else
#define TX_NO_HOST_PROCESSES(fn) TX_NO_HOST_MARK_(fn, "a process call")
#endif
TX_NO_HOST_PROCESSES(system) TX_NO_HOST_PROCESSES(popen) TX_NO_HOST_PROCESSES(pclose)
TX_NO_HOST_PROCESSES(exit) TX_NO_HOST_PROCESSES(_Exit) TX_NO_HOST_PROCESSES(quick_exit)
TX_NO_HOST_PROCESSES(fork) TX_NO_HOST_PROCESSES(execl) TX_NO_HOST_PROCESSES(execlp)
TX_NO_HOST_PROCESSES(execle) TX_NO_HOST_PROCESSES(execv) TX_NO_HOST_PROCESSES(execvp)
TX_NO_HOST_PROCESSES(execve) TX_NO_HOST_PROCESSES(wait) TX_NO_HOST_PROCESSES(waitpid)
TX_NO_HOST_PROCESSES(kill) TX_NO_HOST_PROCESSES(raise) TX_NO_HOST_PROCESSES(signal)
TX_NO_HOST_PROCESSES(sigaction) TX_NO_HOST_PROCESSES(getpid) TX_NO_HOST_PROCESSES(getppid)
TX_NO_HOST_PROCESSES(getuid) TX_NO_HOST_PROCESSES(geteuid)

#if defined(TX_REACHES_HOST_RANDOM)
#define TX_NO_HOST_RANDOM(fn) TX_NO_HOST_NONE_(fn)
#else
#define TX_NO_HOST_RANDOM(fn) TX_NO_HOST_MARK_(fn, "the C library's random numbers")
#endif
TX_NO_HOST_RANDOM(rand) TX_NO_HOST_RANDOM(srand) TX_NO_HOST_RANDOM(random)
TX_NO_HOST_RANDOM(srandom) TX_NO_HOST_RANDOM(rand_r) TX_NO_HOST_RANDOM(drand48)
TX_NO_HOST_RANDOM(erand48) TX_NO_HOST_RANDOM(lrand48) TX_NO_HOST_RANDOM(nrand48)
TX_NO_HOST_RANDOM(mrand48) TX_NO_HOST_RANDOM(jrand48) TX_NO_HOST_RANDOM(srand48)
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// The std:: names of the C library's functions, declared again after the marks: clang
// judges a std:: call by the declaration its std:: name was made from.
namespace std {
  using ::fopen; using ::freopen; using ::fclose; using ::fflush; using ::fread;
  using ::fwrite; using ::fgetc; using ::getc; using ::fgets; using ::fputc; using ::putc;
  using ::fputs; using ::fprintf; using ::vfprintf; using ::fscanf; using ::vfscanf;
  using ::fseek; using ::ftell; using ::rewind; using ::fgetpos; using ::fsetpos;
  using ::feof; using ::ferror; using ::clearerr; using ::setvbuf; using ::setbuf;
  using ::ungetc; using ::tmpfile; using ::tmpnam; using ::remove; using ::rename;
  using ::printf; using ::vprintf; using ::puts; using ::putchar; using ::getchar;
  using ::scanf; using ::vscanf; using ::perror; using ::time; using ::clock;
  using ::timespec_get; using ::localtime; using ::gmtime; using ::mktime; using ::ctime;
  using ::asctime; using ::getenv; using ::setlocale; using ::system; using ::exit;
  using ::_Exit; using ::quick_exit; using ::raise; using ::signal; using ::rand;
  using ::srand;
}  // namespace std
