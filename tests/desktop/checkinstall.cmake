cmake_policy(VERSION 3.21)
# Installs the build into PREFIX and checks what lands where.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(expected
  bin/vemora
  share/applications/vemora.desktop
  share/icons/hicolor/scalable/apps/vemora.svg
  share/metainfo/io.github.vemora.vemora.metainfo.xml)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/vemora.png)
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed files differ.\n installed: ${installed}\n expected:  ${expected}")
endif()

file(STRINGS "${PREFIX}/share/applications/vemora.desktop" entry ENCODING UTF-8)
foreach(line
    "Name=Vemora" "Exec=vemora %F" "Icon=vemora" "Categories=Utility;FileTools;Qt;" "Type=Application")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "vemora.desktop lacks the line \"${line}\"")
  endif()
endforeach()
foreach(key "GenericName=" "GenericName\\[ja\\]=" "Comment=" "Comment\\[ja\\]=")
  set(lines ${entry})
  list(FILTER lines INCLUDE REGEX "^${key}.")
  if(NOT lines)
    message(FATAL_ERROR "vemora.desktop has no ${key} entry")
  endif()
endforeach()

if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/share/applications/vemora.desktop"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc OR out)
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
else()
  message(WARNING "desktop-file-validate not installed (package desktop-file-utils): not validated")
endif()
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net
      "${PREFIX}/share/metainfo/io.github.vemora.vemora.metainfo.xml"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    message(FATAL_ERROR "appstreamcli validate: ${out}")
  endif()
endif()

# The installed program runs on its own.
execute_process(COMMAND "${PREFIX}/bin/vemora" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(rc OR NOT out STREQUAL "vemora ${VERSION}\n")
  message(FATAL_ERROR "installed vemora --version: ${rc} ${out}")
endif()
