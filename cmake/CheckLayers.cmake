# cmake -DROOT=<project root> -P cmake/CheckLayers.cmake
#
# Keeps a lower layer from including a higher one. Every source and header of the layers'
# folders and of tests/ is read for its includes, `#include "..."` and `#include <...>`
# alike; an include that names a project file from a layer that the file's own layer may
# not use (cmake/Layers.cmake) is reported with the file and the include, and the check
# fails.
#
# A file's layer is the top-level folder that holds it; under tests/, tests/support or
# tests/X for the tests of layer X. tests/X may use what X may use, the tests of those
# layers and tests/support.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<project root> -P CheckLayers.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# The layer of `path` (relative to ROOT) into `out`; empty when no layer holds it.
function(layer_of path out)
  set(layer "")
  if(path MATCHES "^tests/support/")
    set(layer tests/support)
  elseif(path MATCHES "^tests/([^/]+)/")
    if(CMAKE_MATCH_1 IN_LIST vuk_layers)
      set(layer tests/${CMAKE_MATCH_1})
    endif()
  elseif(path MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST vuk_layers)
    set(layer ${CMAKE_MATCH_1})
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# What files of `layer` may include, into `out`.
function(allowed_uses layer out)
  if(layer MATCHES "^tests/(.*)$" AND NOT layer STREQUAL tests/support)
    set(tested "${CMAKE_MATCH_1}")
    vuk_layer_closure(${tested} below)
    set(allowed tests/support ${tested} ${below})
    foreach(used ${tested} ${below})
      list(APPEND allowed tests/${used})
    endforeach()
  else()
    vuk_layer_closure(${layer} below)
    set(allowed ${layer} ${below})
  endif()
  list(REMOVE_DUPLICATES allowed)
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

set(sources "")
foreach(folder ${vuk_layers} tests)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/${folder}/*.cpp"
       "${ROOT}/${folder}/*.h")
  list(APPEND sources ${found})
endforeach()
list(REMOVE_DUPLICATES sources)
list(SORT sources)

set(faults 0)
foreach(source ${sources})
  layer_of("${source}" layer)
  if(NOT layer)
    message(NOTICE "${source}: lies in no layer")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  allowed_uses(${layer} allowed)

  get_filename_component(dir "${source}" DIRECTORY)
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    string(REGEX MATCH "include[ \t]*([\"<])([^\">]*)[\">]" spelled "${line}")
    set(open "${CMAKE_MATCH_1}")
    set(included "${CMAKE_MATCH_2}")
    # A project file: beside the source (the quoted form only) or from the root, which is
    # every library's include folder. Anything else (Qt, the system, generated moc files)
    # is not the project's.
    set(found "")
    if(open STREQUAL "\"")
      list(APPEND found "${dir}/${included}")
    endif()
    list(APPEND found "${included}")
    set(target "")
    foreach(candidate ${found})
      if(EXISTS "${ROOT}/${candidate}" AND NOT IS_DIRECTORY "${ROOT}/${candidate}")
        # "a/../b.h" is b.h: the layer is that of the file reached.
        cmake_path(SET target NORMALIZE "${candidate}")
        break()
      endif()
    endforeach()
    if(NOT target)
      continue()
    endif()
    layer_of("${target}" used)
    if(NOT used IN_LIST allowed)
      if(NOT used)
        set(used "no layer")
      endif()
      string(JOIN ", " allowedText ${allowed})
      message(NOTICE "${source}: #${spelled} names ${target} from ${used}, which ${layer} may "
                     "not use (it may use ${allowedText})")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes cross the layers (${count} files read)")
endif()
message(STATUS "Layers kept: ${count} files read")
