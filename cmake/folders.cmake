# Rooms: every folder of the house is one static library that sees only itself and the
# rooms below it. A room is compiled inside a view of its own (build/views/<target>/): real
# folders holding links to the files of just the rooms it may see, its own sources among
# them, compiled there by their paths in the view. So an include that points up names a
# file the compiler cannot find, the root-relative "shell/menu-dispatch.h" and the relative
# "../shell/menu-dispatch.h" alike: the layers are kept by the build.
# A compiler launcher (ccache) gets the sources by their paths relative to the build
# folder (cmake/view-compile.sh), since it may name them by their real paths otherwise.
# Below host/ (every room but host/ and tools/ and their sub-rooms) each source also has
# cmake/no-host.h forced in, which stops the build at a call that reaches the host, and is
# compiled with TX_UNIT_<its path as an identifier> for that header's named exceptions.
#
# tx_room(target dir [DEPS room-target...] [PRIVATE room-target...] [LIBS lib...])
#   DEPS     rooms it stands on; what they see, it sees, and so do the rooms on top of it.
#   PRIVATE  rooms it stands on alone: rooms on top of it do not see them through it
#            (the game reaches the machine only through platform/).
#   LIBS     other libraries (SDL2, ...).
# Folders named main/ hold entry points of executables and are left out, and so are
# folders named web/ (the browser build's own sources, cmake/parts/web.cmake). Sub-folders
# that are rooms of their own are left out of the room that holds them.
set(TX_NO_HOST_HEADER ${CMAKE_SOURCE_DIR}/cmake/no-host.h)

# Whether the room in `dir` stands below host/, where the host is kept out.
function(tx_room_below_host dir out)
  if(dir MATCHES "^(host|tools)(/|$)")
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

function(tx_room target dir)
  cmake_parse_arguments(R "" "" "DEPS;PRIVATE;LIBS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TX_ROOM_TARGETS ${target})
  set_property(GLOBAL PROPERTY TX_ROOM_DIR_${target} ${dir})
  set_property(GLOBAL PROPERTY TX_ROOM_DEPS_${target} ${R_DEPS})
  set_property(GLOBAL PROPERTY TX_ROOM_PRIVATE_${target} ${R_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY TX_ROOM_DIRS ${dir})
  add_library(${target} STATIC)
  target_link_libraries(${target} PUBLIC ${R_DEPS} ${R_LIBS} PRIVATE ${R_PRIVATE})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/views/${target})
  tx_room_below_host(${dir} below)
  if(below)
    target_compile_options(${target} PRIVATE "SHELL:-include ${TX_NO_HOST_HEADER}")
  endif()
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  if(launcher)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
                          "sh;${CMAKE_SOURCE_DIR}/cmake/view-compile.sh;${launcher}")
  endif()
endfunction()

# What a room shows the rooms on top of it: itself and what its DEPS show.
function(tx_room_shown target out)
  get_property(dir GLOBAL PROPERTY TX_ROOM_DIR_${target})
  get_property(deps GLOBAL PROPERTY TX_ROOM_DEPS_${target})
  set(shown ${dir})
  foreach(d ${deps})
    tx_room_shown(${d} sub)
    list(APPEND shown ${sub})
  endforeach()
  list(REMOVE_DUPLICATES shown)
  set(${out} ${shown} PARENT_SCOPE)
endfunction()

# The folders a room's view holds: the room's own and what the rooms it stands on show.
function(tx_room_seen target out)
  tx_room_shown(${target} seen)
  get_property(priv GLOBAL PROPERTY TX_ROOM_PRIVATE_${target})
  foreach(p ${priv})
    tx_room_shown(${p} sub)
    list(APPEND seen ${sub})
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The files of the room in `dir`, relative to the source tree: all but main/ and web/
# folders and the sub-folders that are rooms themselves.
function(tx_room_files dir out)
  get_property(rooms GLOBAL PROPERTY TX_ROOM_DIRS)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(FILTER files EXCLUDE REGEX "^${dir}/(.*/)?(main|web)/")
  foreach(other ${rooms})
    string(FIND "${other}/" "${dir}/" at)
    if(at EQUAL 0 AND NOT other STREQUAL dir)
      list(FILTER files EXCLUDE REGEX "^${other}/")
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Links `file` (relative to the source tree) into `view`, in real folders.
function(tx_view_link view file)
  get_filename_component(folder ${view}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${file} ${view}/${file} SYMBOLIC)
endfunction()

# tx_room_generated(target file...): files the build makes under build/generated/, seen
# by the room as its own: linked into its view (an include folder above the view would be
# a way around it).
function(tx_room_generated target)
  foreach(f ${ARGN})
    get_filename_component(folder ${CMAKE_BINARY_DIR}/views/${target}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${CMAKE_BINARY_DIR}/generated/${f} ${CMAKE_BINARY_DIR}/views/${target}/${f} SYMBOLIC)
  endforeach()
endfunction()

# Once every room is declared: the views, each room's sources in its view, and the list
# of rooms the house test reads (build/house/rooms.cmake).
function(tx_finish_rooms)
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/views)
  get_property(targets GLOBAL PROPERTY TX_ROOM_TARGETS)
  set(manifest "# Written by tx_finish_rooms (cmake/folders.cmake) for tests/house/.\n")
  string(APPEND manifest "set(TX_ROOMS ${targets})\n")
  foreach(t ${targets})
    get_property(dir GLOBAL PROPERTY TX_ROOM_DIR_${t})
    set(view ${CMAKE_BINARY_DIR}/views/${t})
    tx_room_below_host(${dir} below)
    tx_room_files(${dir} own)
    set(srcs)
    foreach(f ${own})
      tx_view_link(${view} ${f})
      if(f MATCHES "\\.(cpp|h)$")
        list(APPEND srcs ${view}/${f})
      endif()
      if(below AND f MATCHES "\\.cpp$")
        string(MAKE_C_IDENTIFIER "TX_UNIT_${f}" unit)
        set_source_files_properties(${view}/${f} PROPERTIES COMPILE_DEFINITIONS ${unit})
      endif()
    endforeach()
    if(NOT srcs MATCHES "\\.cpp(;|$)")
      message(FATAL_ERROR "room ${dir} has no sources")
    endif()
    target_sources(${t} PRIVATE ${srcs})
    # The rooms it stands on: their files, but not their sources.
    tx_room_seen(${t} seen)
    foreach(r ${seen})
      if(NOT r STREQUAL dir)
        tx_room_files(${r} files)
        list(FILTER files EXCLUDE REGEX "\\.cpp$")
        foreach(f ${files})
          tx_view_link(${view} ${f})
        endforeach()
      endif()
    endforeach()
    get_target_property(launcher ${t} CXX_COMPILER_LAUNCHER)
    if(NOT launcher)
      set(launcher "")
    endif()
    get_property(deps GLOBAL PROPERTY TX_ROOM_DEPS_${t})
    get_property(priv GLOBAL PROPERTY TX_ROOM_PRIVATE_${t})
    string(APPEND manifest "set(TX_ROOM_DIR_${t} ${dir})\nset(TX_ROOM_BELOW_HOST_${t} ${below})\n"
                           "set(TX_ROOM_ON_${t} ${deps} ${priv})\nset(TX_ROOM_SEES_${t} ${seen})\n"
                           "set(TX_ROOM_FILES_${t} ${own})\nset(TX_ROOM_LAUNCHER_${t} ${launcher})\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/house/rooms.cmake "${manifest}")
endfunction()

# tx_tests(name "dir;dir" deps...): one GoogleTest executable of every .cpp under the dirs.
# Tests stand on top of the house and see all of it.
function(tx_tests name dirs)
  set(deps ${ARGN})
  set(srcs)
  foreach(d ${dirs})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs OR NOT GTest_FOUND)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${deps} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests
                                             ${CMAKE_BINARY_DIR}/generated)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# The top of the house (host, tools' programs, fuzz, soak, bench) sees everything.
function(tx_top target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
endfunction()
