# vuk_library(NAME [DEPS dep...] [EXCLUDE file...])
# The library of the layer in the calling folder, named vuk<layer>: the sources in that
# folder (not its subfolders), but the files named after EXCLUDE (a program's main.cpp).
# It links the libraries of the layers that cmake/Layers.cmake says it uses, and the
# outside libraries named after DEPS (Qt, libjpeg).
# Project headers are included by their path from the project root: "core/sengen.h".
# A folder that holds no sources yet gives an interface library, so later folders can
# already name it.
include(Layers)

# The libraries of the layers that `layer` uses, into `out`: each must have been made
# already (the folders are added from the bottom up).
function(vuk_layer_libraries layer out)
  set(libraries "")
  foreach(used ${vuk_layer_${layer}_uses})
    if(NOT TARGET vuk${used})
      message(FATAL_ERROR "${layer} uses ${used}, which has no library vuk${used} (yet)")
    endif()
    list(APPEND libraries vuk${used})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

function(vuk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(RELATIVE_PATH layer ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT layer IN_LIST vuk_layers OR NOT name STREQUAL vuk${layer})
    message(FATAL_ERROR "${name} in ${layer}/: a library is vuk<layer>, its layer in Layers.cmake")
  endif()
  vuk_layer_libraries(${layer} used)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB resources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(APPEND sources ${headers} ${resources})
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources MATCHES "\\.cpp")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${used} ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${used} ${ARG_DEPS})
  endif()
endfunction()
