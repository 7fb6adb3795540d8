cmake_minimum_required(VERSION 3.20)
# Compiles one-line files against the rooms' views: each room must reach a header of
# its own or of a room below it, and must not reach one of a room above it. Run by ctest
# as cmake -DCXX=... -DVIEWS=... -P layers-test.cmake.
set(cases
  # room                 must not see                              must see
  "tx_msdos              machine/machine.h                         msdos/names.h"
  "tx_machine            platform/platform.h                       machine/machine.h"
  "tx_driver             platform/platform.h                       driver/driver.h"
  "tx_platform_formats   platform/platform.h                       platform/formats/text-items.h"
  "tx_pictures_formats   platform/platform.h                       platform/formats/dos-name.h"
  "tx_platform           shell/state/game.h                        machine/dos/dos.h"
  "tx_game_state         ui/menu-window.h                          platform/platform.h"
  "tx_mouse              machine/machine.h                         shell/state/game.h"
  "tx_ui                 shell/menu-dispatch.h                     mouse/mouse.h"
  "tx_pictures           pictures/creation/picture-creation.h      ui/message-lines.h"
  "tx_backup             puzzle/board.h                            backup/formats/backup-text.h"
  "tx_puzzle             backup/commands/backup-commands.h         backup/backup-file.h"
  "tx_picture_creation   shell/start-up.h                          puzzle/status-panel.h"
  "tx_shell              machine/machine.h                         pictures/creation/picture-creation.h"
  "tx_tools              platform/platform.h                       pictures/formats/puzzle-file.h"
  "tx_host_shared        host/runner/script.h                      shell/program/tesserix.h"
  "tx_host_runner        host/app/app.h                            host/shared/options.h"
  "tx_host_app           host/window/sdl-keys.h                    tools/default-drive.h"
  "tx_host_window        host/desktop/config.h                     host/runner/recorder.h"
  "tx_host               host/web/page.h                           host/app/app.h")
set(scratch ${CMAKE_CURRENT_BINARY_DIR}/layers-scratch.cpp)
set(failed 0)
foreach(c ${cases})
  string(REGEX REPLACE " +" ";" c "${c}")
  list(GET c 0 room)
  list(GET c 1 above)
  list(GET c 2 below)
  foreach(kind above below)
    file(WRITE ${scratch} "#include \"${${kind}}\"\n")
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I ${VIEWS}/${room} -I ${GENERATED} ${scratch}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(kind STREQUAL "above" AND rc EQUAL 0)
      message("${room} reaches ${above}, a room above it")
      set(failed 1)
    elseif(kind STREQUAL "below" AND NOT rc EQUAL 0)
      message("${room} cannot reach ${below}, which it stands on")
      set(failed 1)
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "the layers are not kept")
endif()
message(STATUS "every room sees the rooms below it and none above")
