# Checks that every folder of the program includes only what lies below it.
# Run as a script: cmake -DVD_ROOT=<source folder> -P CheckLayers.cmake
#
# The portable layers, lowest first: a layer includes itself and the layers
# before it, never one after it, a back end, the Qt views or the program. The
# public client header (include/) is below everything. The back ends and the
# views include the portable layers and themselves; the program and the
# emulator tool assemble them; the sample client knows only the public header.

cmake_minimum_required(VERSION 3.25)

set(portable core platform widgets keys device emulator pen handwriting app backends/sim)

function(allowed_for folder out)
  list(FIND portable ${folder} index)
  if(index GREATER_EQUAL 0)
    list(SUBLIST portable 0 ${index} below)
    set(${out} ${below} ${folder} PARENT_SCOPE)
  elseif(folder STREQUAL "backends/linux" OR folder STREQUAL "ui/qt")
    set(${out} ${portable} ${folder} PARENT_SCOPE)
  elseif(folder STREQUAL "main" OR folder STREQUAL "tablet-emulator")
    set(${out} ${portable} backends/linux ui/qt main PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The layer a quoted include names: its first folder (two for backends/ and
# ui/), or "" for a file of the public header folder or the same folder.
function(layer_of include out)
  if(include MATCHES "^(backends/[^/]+|ui/[^/]+|[^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Appends to failures every quoted include of the files in VD_ROOT/<dir>
# that names a layer outside what <folder> may include.
function(check_folder dir folder)
  file(GLOB files ${VD_ROOT}/${dir}/*.h ${VD_ROOT}/${dir}/*.cpp)
  allowed_for(${folder} allowed)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" include "${line}")
      layer_of("${include}" layer)
      if(layer STREQUAL "" OR layer IN_LIST allowed)
        continue()
      endif()
      file(RELATIVE_PATH shown ${VD_ROOT} ${file})
      list(APPEND failures "${shown}: ${dir} may not include \"${include}\"")
    endforeach()
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

if(NOT VD_ROOT)
  message(FATAL_ERROR "CheckLayers: set VD_ROOT")
endif()
set(failures "")
foreach(folder IN LISTS portable ITEMS backends/linux ui/qt main)
  check_folder(src/${folder} ${folder})
endforeach()
# The emulator assembles like the program; the sample client stands for a
# third party and knows only the public header and its own files.
check_folder(tools/tablet-emulator tablet-emulator)
check_folder(tools/pen-client pen-client)

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Includes that cross the layers:\n  ${text}")
endif()
