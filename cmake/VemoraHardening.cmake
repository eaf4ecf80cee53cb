# Debian's hardening flags (dpkg-buildflags' "hardening=+all" set) for the
# optimised builds, from which the Debian package is made. Left out of Debug
# builds (_FORTIFY_SOURCE needs optimisation) and of the sanitizer and fuzzing
# builds, which instrument the same calls themselves.
if(NOT MSVC AND NOT VEMORA_SANITIZE AND NOT VEMORA_FUZZ)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options(
    "$<${optimised}:-fstack-protector-strong;-Wformat;-Werror=format-security>")
  add_compile_definitions("$<${optimised}:_FORTIFY_SOURCE=2>")
  add_link_options("$<${optimised}:LINKER:-z,relro,-z,now>")
endif()
