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
# The rest of what it needs is named directly: the platform plugins package
# (libqt6gui6 only recommends it), and the package of every file the program
# loads at start without linking it.
set(needed libqt6core6 libqt6gui6 libqt6widgets6 libc6 libexiv2-27 fonts-noto-cjk qt6-qpa-plugins)
string(REPLACE "|" ";" runtime_files "${RUNTIME_FILES}")
foreach(file ${runtime_files})
  execute_process(COMMAND "${DPKG_QUERY}" -S "${file}" RESULT_VARIABLE rc OUTPUT_VARIABLE owner ERROR_QUIET)
  if(rc OR NOT owner MATCHES "^([^:,]+)")
    message(FATAL_ERROR "no package owns ${file}, which the program loads at start")
  endif()
  list(APPEND needed "${CMAKE_MATCH_1}")
endforeach()
list(REMOVE_DUPLICATES needed)
foreach(package ${needed})
  if(NOT control MATCHES "Depends:[^\n]*[ ,]${package}[ ,(\n]")
    message(FATAL_ERROR "Depends does not name ${package}:\n${control}")
  endif()
endforeach()

# An install without recommends, simulated from an empty system so that every
# package it takes in is listed: what the program needs to start must be among
# them. It needs the archive's package lists (apt-get update); without them it
# cannot be worked out here, and only the Depends field above is checked.
set(lists_known FALSE)
if(APT_GET AND APT_CACHE)
  execute_process(COMMAND "${APT_CACHE}" policy libqt6gui6 OUTPUT_VARIABLE policy ERROR_QUIET)
  if(policy MATCHES "Candidate: [0-9]")
    set(lists_known TRUE)
  endif()
endif()
if(lists_known)
  file(WRITE "${OUT}/empty-status" "")
  execute_process(COMMAND "${APT_GET}" --simulate --no-install-recommends -o "Dir::State::status=${OUT}/empty-status"
      -o Debug::NoLocking=1 install "${debs}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE simulated ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "apt-get --simulate install --no-install-recommends: ${rc}\n${err}")
  endif()
  foreach(package ${needed} vemora)
    if(package STREQUAL "fonts-noto-cjk")
      continue() # one of the alternatives is enough
    endif()
    if(NOT simulated MATCHES "\nInst ${package} ")
      message(FATAL_ERROR "an install without recommends leaves out ${package}:\n${simulated}")
    endif()
  endforeach()
  if(NOT simulated MATCHES "\nInst (fonts-noto-cjk|fonts-ipafont-gothic|fonts-vlgothic) ")
    message(FATAL_ERROR "an install without recommends takes in no Japanese font:\n${simulated}")
  endif()
else()
  message(STATUS "no package lists (apt-get update): the install without recommends is not simulated")
endif()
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
