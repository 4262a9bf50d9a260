# cmake -DROOT=<project root> -P cmake/CheckLayers.cmake
#
# Keeps a lower layer from including a higher one. Every source and header of the library
# folders, cli/, app/, bench/, fuzz/ and tests/ is read for its `#include "..."` lines; an
# include that names a project file from a layer that the file's own layer may not use is
# reported with the file and the include, and the check fails.
#
# A file's layer is the longest folder of the list below that holds it. tests/X may use
# what X may use, the tests of those layers and tests/support.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<project root> -P CheckLayers.cmake")
endif()

set(libraries core imaging import files widgets window viewer dialog)
set(layers ${libraries} app cli bench fuzz)

# What each layer may include, itself among it.
set(uses_core core)
set(uses_imaging core imaging)
set(uses_import core imaging import)
set(uses_files core imaging files)
set(uses_widgets core widgets)
set(uses_window core imaging widgets window)
set(uses_viewer core imaging widgets viewer)
set(uses_dialog core imaging import files widgets window dialog)
set(uses_app ${libraries} app)
set(uses_cli core imaging import files cli)
set(uses_bench ${libraries} app bench tests/support)
set(uses_fuzz core imaging import fuzz tests/support)
set(uses_tests/support core imaging import files tests/support)

# The layer of `path` (relative to ROOT) into `out`; empty when no layer holds it.
function(layer_of path out)
  get_filename_component(dir "${path}" DIRECTORY)
  set(prefix "")
  if(dir MATCHES "^tests/support(/|$)")
    set(${out} tests/support PARENT_SCOPE)
    return()
  elseif(dir MATCHES "^tests/(.*)$")
    set(prefix tests/)
    set(dir "${CMAKE_MATCH_1}")
  endif()
  set(found "")
  foreach(layer ${layers})
    string(LENGTH "${layer}" length)
    string(LENGTH "${found}" foundLength)
    if((dir STREQUAL layer OR dir MATCHES "^${layer}/") AND length GREATER foundLength)
      set(found ${layer})
    endif()
  endforeach()
  if(found)
    set(${out} ${prefix}${found} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# What files of `layer` may include, into `out`.
function(allowed_uses layer out)
  if(layer MATCHES "^tests/(.*)$" AND NOT layer STREQUAL tests/support)
    set(tested "${CMAKE_MATCH_1}")
    if(NOT DEFINED uses_${tested})
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    set(allowed tests/support ${uses_${tested}})
    foreach(used ${uses_${tested}})
      list(APPEND allowed tests/${used})
    endforeach()
  else()
    set(allowed ${uses_${layer}})
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

set(sources "")
foreach(folder ${layers} tests)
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
  if(NOT allowed)
    message(NOTICE "${source}: ${layer} names no library that it could test")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()

  get_filename_component(dir "${source}" DIRECTORY)
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    # A project file, beside the source or from the root; anything else (generated moc
    # files) is not the project's.
    if(EXISTS "${ROOT}/${dir}/${included}" AND NOT IS_DIRECTORY "${ROOT}/${dir}/${included}")
      file(RELATIVE_PATH target "${ROOT}" "${ROOT}/${dir}/${included}")
    elseif(EXISTS "${ROOT}/${included}" AND NOT IS_DIRECTORY "${ROOT}/${included}")
      set(target "${included}")
    else()
      continue()
    endif()
    layer_of("${target}" used)
    if(NOT used IN_LIST allowed)
      if(NOT used)
        set(used "no layer")
      endif()
      string(JOIN ", " allowedText ${allowed})
      message(NOTICE "${source}: includes \"${included}\" from ${used}, which ${layer} may "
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
