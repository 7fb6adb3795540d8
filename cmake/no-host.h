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
// TX_NO_HOST_MARKS_(what, fn...) marks each fn. Each name takes one more scan of the
// expansion; TX_NO_HOST_RESCAN_ gives 256.
#define TX_NO_HOST_MARK_(what, fn)                        \
  extern "C" decltype(::fn) fn __attribute__((deprecated( \
      what " reaches the host: below host/ only the units named in cmake/no-host.h may")));
#define TX_NO_HOST_MARKS_(what, ...) __VA_OPT__(TX_NO_HOST_RESCAN_(TX_NO_HOST_EACH_(what, __VA_ARGS__)))
#define TX_NO_HOST_EACH_(what, fn, ...) \
  TX_NO_HOST_MARK_(what, fn) __VA_OPT__(TX_NO_HOST_AGAIN_ TX_NO_HOST_PARENS_(what, __VA_ARGS__))
#define TX_NO_HOST_PARENS_ ()
#define TX_NO_HOST_AGAIN_() TX_NO_HOST_EACH_
#define TX_NO_HOST_RESCAN_(...) TX_NO_HOST_R64_(TX_NO_HOST_R64_(TX_NO_HOST_R64_(TX_NO_HOST_R64_(__VA_ARGS__))))
#define TX_NO_HOST_R64_(...) TX_NO_HOST_R16_(TX_NO_HOST_R16_(TX_NO_HOST_R16_(TX_NO_HOST_R16_(__VA_ARGS__))))
#define TX_NO_HOST_R16_(...) TX_NO_HOST_R4_(TX_NO_HOST_R4_(TX_NO_HOST_R4_(TX_NO_HOST_R4_(__VA_ARGS__))))
#define TX_NO_HOST_R4_(...) TX_NO_HOST_R1_(TX_NO_HOST_R1_(TX_NO_HOST_R1_(TX_NO_HOST_R1_(__VA_ARGS__))))
#define TX_NO_HOST_R1_(...) __VA_ARGS__

#if !defined(TX_REACHES_HOST_FILES)
TX_NO_HOST_MARKS_("a file call",
                  fopen, freopen, fdopen, fclose, fflush, fread, fwrite, fgetc, getc, fgets,
                  fputc, putc, fputs, fprintf, vfprintf, fscanf, vfscanf, fseek, ftell, fseeko,
                  ftello, rewind, fgetpos, fsetpos, feof, ferror, clearerr, setvbuf, setbuf,
                  ungetc, fileno, getline, getdelim, tmpfile, tmpnam, remove, rename, renameat,
                  open, openat, creat, close, read, write, pread, pwrite, lseek, fsync,
                  fdatasync, ftruncate, truncate, unlink, unlinkat, rmdir, mkdir, mkdirat,
                  chdir, fchdir, getcwd, access, faccessat, stat, fstat, lstat, fstatat,
                  opendir, fdopendir, readdir, closedir, rewinddir, dup, dup2, pipe, link,
                  symlink, readlink, chmod, fchmod, chown, fchown, futimens, utimensat,
                  realpath, mkstemp, mkdtemp, fcntl, ioctl, mmap, munmap, poll, select)
#if defined(__linux__)
TX_NO_HOST_MARKS_("a file call", inotify_init, inotify_init1, inotify_add_watch, inotify_rm_watch)
#endif
#endif

#if !defined(TX_REACHES_HOST_CONSOLE)
TX_NO_HOST_MARKS_("the console",
                  printf, vprintf, puts, putchar, getchar, scanf, vscanf, perror)
#endif

#if !defined(TX_REACHES_HOST_TIME)
TX_NO_HOST_MARKS_("the clock",
                  time, clock, clock_gettime, clock_getres, gettimeofday, timespec_get,
                  localtime, localtime_r, gmtime, gmtime_r, mktime, ctime, ctime_r, asctime,
                  asctime_r, sleep, usleep, nanosleep)
#endif

#if !defined(TX_REACHES_HOST_ENVIRONMENT)
TX_NO_HOST_MARKS_("the environment",
                  getenv, secure_getenv, setenv, unsetenv, putenv, clearenv, setlocale)
#endif

#if !defined(TX_REACHES_HOST_PROCESSES)
TX_NO_HOST_MARKS_("a process call",
                  system, popen, pclose, exit, _Exit, quick_exit, fork, execl, execlp, execle,
                  execv, execvp, execve, wait, waitpid, kill, raise, signal, sigaction, getpid,
                  getppid, getuid, geteuid)
#endif

#if !defined(TX_REACHES_HOST_RANDOM)
TX_NO_HOST_MARKS_("the C library's random numbers",
                  rand, srand, random, srandom, rand_r, drand48, erand48, lrand48, nrand48,
                  mrand48, jrand48, srand48)
#endif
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
