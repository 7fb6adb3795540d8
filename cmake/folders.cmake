# Rooms: every folder of the house is one static library that sees only itself and the
# rooms below it. A room's headers are reached through a view of its own
# (build/views/<target>/), a tree of links to just the rooms it may see, so an include
# that points up names a file the compiler cannot find: the layers are kept by the build.
#
# tx_room(target dir [DEPS room-target...] [PRIVATE room-target...] [LIBS lib...])
#   DEPS     rooms it stands on; what they see, it sees, and so do the rooms on top of it.
#   PRIVATE  rooms it stands on alone: rooms on top of it do not see them through it
#            (the game reaches the machine only through platform/).
#   LIBS     other libraries (SDL2, imagequant, ...).
# Folders named main/ hold entry points of executables and are left out, and so are
# folders named web/ (the browser build's own sources, cmake/parts/web.cmake). Sub-folders
# that are rooms of their own are left out of the room that holds them.
set(TX_ROOMS "" CACHE INTERNAL "")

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

# Links the entries of room `dir` into view `view`, leaving out sub-folders that are
# rooms themselves.
function(tx_link_room view dir)
  get_property(rooms GLOBAL PROPERTY TX_ROOM_DIRS)
  file(MAKE_DIRECTORY ${view}/${dir})
  file(GLOB entries RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  foreach(e ${entries})
    if("${dir}/${e}" IN_LIST rooms OR e STREQUAL "main")
      continue()
    endif()
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir}/${e} ${view}/${dir}/${e} SYMBOLIC)
  endforeach()
endfunction()

# Once every room is declared: the sources of each room and the views.
function(tx_finish_rooms)
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/views)
  get_property(targets GLOBAL PROPERTY TX_ROOM_TARGETS)
  get_property(rooms GLOBAL PROPERTY TX_ROOM_DIRS)
  foreach(t ${targets})
    get_property(dir GLOBAL PROPERTY TX_ROOM_DIR_${t})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/(.*/)?(main|web)/")
    foreach(other ${rooms})
      if(NOT other STREQUAL dir)
        string(FIND "${other}/" "${dir}/" at)
        if(at EQUAL 0)
          list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${other}/")
        endif()
      endif()
    endforeach()
    if(NOT srcs)
      message(FATAL_ERROR "room ${dir} has no sources")
    endif()
    target_sources(${t} PRIVATE ${srcs})
    tx_room_shown(${t} seen)
    get_property(priv GLOBAL PROPERTY TX_ROOM_PRIVATE_${t})
    foreach(p ${priv})
      tx_room_shown(${p} sub)
      list(APPEND seen ${sub})
    endforeach()
    list(REMOVE_DUPLICATES seen)
    # Deeper rooms first, so that a room's own entries never shadow a sub-room.
    list(SORT seen)
    list(REVERSE seen)
    foreach(r ${seen})
      tx_link_room(${CMAKE_BINARY_DIR}/views/${t} ${r})
    endforeach()
  endforeach()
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
