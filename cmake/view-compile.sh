#!/bin/sh
# A room's compile through the launcher the build was given (cmake/folders.cmake), with
# the source named relative to the build folder: a launcher that rewrites absolute paths
# to real ones (ccache's base_dir) would otherwise compile the file behind the view's
# link, beside which an include that points up finds its file.
take=
for a do
  shift
  if [ -n "$take" ]; then
    case $a in "$PWD"/*) a=${a#"$PWD"/} ;; esac
    take=
  fi
  [ "$a" = -c ] && take=1
  set -- "$@" "$a"
done
exec "$@"
