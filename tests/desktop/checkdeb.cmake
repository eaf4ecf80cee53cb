cmake_policy(VERSION 3.21)
# Builds the Debian package and checks its control data and contents.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUT}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "cpack failed: ${out}")
endif()
file(GLOB debs "${OUT}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${OUT}, found: ${debs}")
endif()

execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" Package Depends Section RESULT_VARIABLE rc OUTPUT_VARIABLE control)
if(rc)
  message(FATAL_ERROR "dpkg-deb -f failed")
endif()
# The dependencies come from the linked libraries, so they name the Qt runtime,
# plus a font that has the Japanese captions.
foreach(package libqt6core6 libqt6gui6 libqt6widgets6 libc6 fonts-noto-cjk)
  if(NOT control MATCHES "Depends:[^\n]*${package}")
    message(FATAL_ERROR "Depends does not name ${package}:\n${control}")
  endif()
endforeach()
if(NOT control MATCHES "Package: vemora\n")
  message(FATAL_ERROR "unexpected package name:\n${control}")
endif()

execute_process(COMMAND "${DPKG_DEB}" -c "${debs}" RESULT_VARIABLE rc OUTPUT_VARIABLE listing)
foreach(path ./usr/bin/vemora ./usr/share/applications/vemora.desktop
    ./usr/share/icons/hicolor/scalable/apps/vemora.svg ./usr/share/metainfo/io.github.vemora.vemora.metainfo.xml)
  string(FIND "${listing}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${listing}")
  endif()
endforeach()
