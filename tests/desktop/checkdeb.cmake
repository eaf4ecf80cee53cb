cmake_policy(VERSION 3.21)
# Builds the Debian package and checks its control data and contents.
if(HARDENED AND NOT LINTIAN)
  message(FATAL_ERROR "lintian not found: run build.sh, which installs what the tests need")
endif()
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

execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" Package Depends Section Maintainer
  RESULT_VARIABLE rc OUTPUT_VARIABLE control)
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
if(NOT control MATCHES "Maintainer: Vemora [^\n]*<[^@\n]+@[^\n]+>\n" OR control MATCHES "example\\.")
  message(FATAL_ERROR "the maintainer is not the project's:\n${control}")
endif()
if(NOT control MATCHES "Package: vemora\n")
  message(FATAL_ERROR "unexpected package name:\n${control}")
endif()

execute_process(COMMAND "${DPKG_DEB}" -c "${debs}" RESULT_VARIABLE rc OUTPUT_VARIABLE listing)
foreach(path ./usr/bin/vemora ./usr/share/applications/vemora.desktop
    ./usr/share/icons/hicolor/scalable/apps/vemora.svg ./usr/share/metainfo/io.github.vemora.vemora.metainfo.xml
    ./usr/share/mime/packages/vemora.xml ./usr/share/man/man1/vemora.1.gz ./usr/share/man/ja/man1/vemora.1.gz
    ./usr/share/doc/vemora/copyright ./usr/share/doc/vemora/changelog.gz)
  string(FIND "${listing}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${listing}")
  endif()
endforeach()

# The packaged program: stripped, and hardened as Debian builds its own.
set(root "${OUT}/root")
execute_process(COMMAND "${DPKG_DEB}" -x "${debs}" "${root}" RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
set(program "${root}/usr/bin/vemora")
execute_process(COMMAND "${READELF}" -SW "${program}" OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.symtab|\\.debug_")
  message(FATAL_ERROR "usr/bin/vemora is not stripped:\n${sections}")
endif()
if(HARDENED)
  execute_process(COMMAND "${READELF}" -hldW --dyn-syms "${program}" OUTPUT_VARIABLE elf)
  foreach(mark "Type: +DYN" "GNU_RELRO" "BIND_NOW" "FLAGS_1[^\n]*PIE" "__stack_chk_fail" "__[a-z]+_chk@")
    if(NOT elf MATCHES "${mark}")
      message(FATAL_ERROR "usr/bin/vemora lacks the hardening mark ${mark}")
    endif()
  endforeach()

  # No error from Debian's package checker. Run only on the optimised builds
  # the package is made from: a sanitizer's runtime trips checks of its own.
  execute_process(COMMAND "${LINTIAN}" --fail-on error "${debs}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "lintian: ${rc}\n${out}${err}")
  endif()
  message(STATUS "lintian:\n${out}")
endif()
