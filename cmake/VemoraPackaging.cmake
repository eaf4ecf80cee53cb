# Debian package: cpack -G DEB in the build folder. The dependencies are the
# packages of the shared libraries the program links (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemora)
set(CPACK_PACKAGE_VENDOR "Vemora")
set(CPACK_PACKAGE_CONTACT "Vemora Developers <developers@vemora.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/vemora/vemora")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rename many files at once")
set(CPACK_PACKAGE_DESCRIPTION
  "Vemora renames many files at once. Files and folders dropped from the file
manager fill a list in which the new names are typed in place, exchanged with
the clipboard or generated from a serial template with Arabic or kanji
numerals; one command then applies every rename, with a backup that can undo
it. The user interface is Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# lintian (tests/desktop/checkdeb.cmake) gives no error and no warning. It keeps
# one note, binary-has-unneeded-section .comment: CPack strips with plain
# `strip`, which leaves the compiler's version strings (a few hundred bytes).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program needs at run time that no linked library depends on (added
# to the shlibdeps list), so that an install with --no-install-recommends has it:
# the Qt platform plugins beyond the X11 one, which libqt6gui6 only recommends;
# and a CJK font, since every caption is Japanese and shows as boxes without one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic")
# Qt's own buttons and file dialogs in Japanese (はい, いいえ, キャンセル), and
# a native Wayland window (without it Qt falls back to X11 through XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
include(CPack)
