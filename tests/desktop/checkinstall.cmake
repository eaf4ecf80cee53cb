cmake_policy(VERSION 3.21)
# Installs the build into PREFIX and checks what lands where.
foreach(tool MAN GIO UPDATE_MIME_DATABASE UPDATE_DESKTOP_DATABASE XDG_MIME)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} not found: run build.sh, which installs what the tests need")
  endif()
endforeach()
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
  share/metainfo/io.github.vemora.vemora.metainfo.xml
  share/mime/packages/vemora.xml
  share/man/man1/vemora.1.gz
  share/man/ja/man1/vemora.1.gz
  share/doc/vemora/copyright
  share/doc/vemora/changelog.gz)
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
    "Name=Vemora" "Exec=vemora %F" "Icon=vemora" "Categories=Utility;FileTools;Qt;" "Type=Application"
    "MimeType=application/x-vemora-save;")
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

file(READ "${PREFIX}/share/metainfo/io.github.vemora.vemora.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<project_license>GPL-3.0-or-later</project_license>")
  message(FATAL_ERROR "the AppStream data names no GPL-3.0-or-later project licence")
endif()

# Both manual pages render without a groff warning and cover what they must.
foreach(page man/man1 man/ja/man1)
  execute_process(COMMAND "${MAN}" --warnings -E UTF-8 -l "${PREFIX}/share/${page}/vemora.1.gz"
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(rc OR warnings)
    message(FATAL_ERROR "man ${page}/vemora.1: ${rc} ${warnings}")
  endif()
  if(page STREQUAL "man/man1")
    set(sections SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS")
  else()
    set(sections 書式 説明 オプション ファイル 終了ステータス)
  endif()
  foreach(expected ${sections} --help --version config.cfg Backup.vmr rename.journal)
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "man ${page}/vemora.1 lacks \"${expected}\":\n${text}")
    endif()
  endforeach()
endforeach()

# With the installed MIME package and menu entry, a file manager finds a .vmr
# file's type and opens it with Vemora. Folders stay the file manager's: the
# entry claims no folder type, so that it can never become their default,
# whichever order the caches list the applications in. Nothing outside PREFIX
# is searched, so a system-wide installation cannot answer for this one.
file(COPY "${PREFIX}/share/" DESTINATION "${PREFIX}-desktop/share")
set(desktop "${PREFIX}-desktop")
# A file manager of the system, as /usr/share holds one.
file(WRITE "${desktop}/system/applications/filemanager.desktop"
  "[Desktop Entry]\nType=Application\nName=File Manager\nExec=true %U\nMimeType=inode/directory;\n")
execute_process(COMMAND "${UPDATE_MIME_DATABASE}" "${desktop}/share/mime" RESULT_VARIABLE rc)
execute_process(COMMAND "${UPDATE_DESKTOP_DATABASE}" "${desktop}/share/applications" RESULT_VARIABLE rc2)
execute_process(COMMAND "${UPDATE_DESKTOP_DATABASE}" "${desktop}/system/applications" RESULT_VARIABLE rc3)
if(rc OR rc2 OR rc3)
  message(FATAL_ERROR "update-mime-database: ${rc}, update-desktop-database: ${rc2} ${rc3}")
endif()
file(MAKE_DIRECTORY "${desktop}/home" "${desktop}/config")
file(WRITE "${desktop}/Backup.vmr" "\"name\",\"txt\",\"/tmp/name.txt\"\r\n")
# No desktop session is named, so that xdg-mime asks the freedesktop files
# and no session's own tool.
set(unset --unset=XDG_CURRENT_DESKTOP --unset=DESKTOP_SESSION --unset=KDE_FULL_SESSION --unset=KDE_SESSION_VERSION
  --unset=GNOME_DESKTOP_SESSION_ID --unset=XDG_MENU_PREFIX --unset=DISPLAY --unset=WAYLAND_DISPLAY)
# GIO lists an application only when its Exec program is on PATH.
set(environment ${unset} "PATH=${PREFIX}/bin:$ENV{PATH}" "XDG_DATA_DIRS=${desktop}/share:${desktop}/system"
  "XDG_DATA_HOME=${desktop}/home" "XDG_CONFIG_HOME=${desktop}/config" "XDG_CONFIG_DIRS=${desktop}/config")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment}
    "${GIO}" info -a standard::content-type "${desktop}/Backup.vmr"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc OR NOT out MATCHES "standard::content-type: application/x-vemora-save\n")
  message(FATAL_ERROR "gio info Backup.vmr: ${rc} ${out}")
endif()
foreach(case "application/x-vemora-save=vemora.desktop" "inode/directory=filemanager.desktop")
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 type)
  list(GET case 1 expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} "${GIO}" mime ${type}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc OR NOT out MATCHES "Default application for [^\n]*: ${expected}\n")
    message(FATAL_ERROR "gio mime ${type}: ${rc} ${out}")
  endif()
endforeach()

# xdg-mime after each install the README gives: into a user's ~/.local (its
# share/ is XDG_DATA_HOME, searched before the system) and into /usr/local
# (searched before /usr).
foreach(install "home" "system")
  if(install STREQUAL "home")
    set(data "XDG_DATA_HOME=${desktop}/share" "XDG_DATA_DIRS=${desktop}/system")
  else()
    set(data "XDG_DATA_HOME=${desktop}/home" "XDG_DATA_DIRS=${desktop}/share:${desktop}/system")
  endif()
  foreach(case "application/x-vemora-save=vemora.desktop" "inode/directory=filemanager.desktop")
    string(REPLACE "=" ";" case "${case}")
    list(GET case 0 type)
    list(GET case 1 expected)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${unset} "PATH=${PREFIX}/bin:$ENV{PATH}" ${data}
        "XDG_CONFIG_HOME=${desktop}/config" "XDG_CONFIG_DIRS=${desktop}/config" "HOME=${desktop}/home"
        "${XDG_MIME}" query default ${type}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(rc OR NOT out STREQUAL "${expected}\n")
      message(FATAL_ERROR "xdg-mime query default ${type}, installed for ${install}: ${rc} \"${out}\" ${err}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${desktop}")
