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
# Every caption is Japanese: without a CJK font (not otherwise pulled in, e.g. with
# --no-install-recommends) each shows as boxes. Added to the shlibdeps list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-ipafont-gothic | fonts-vlgothic")
# Qt's own buttons and file dialogs in Japanese (はい, いいえ, キャンセル).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
