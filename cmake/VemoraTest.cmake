# vemora_add_test(NAME <name> SOURCES <files...> [GUI])
# Core tests link the core library only; GUI tests link the widgets library and
# run on the offscreen platform.
function(vemora_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES" ${ARGN})
  if(T_GUI AND VEMORA_CORE_ONLY)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE vemora_testsupport Qt6::Test vemora_options)
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE vemora_widgets)
  else()
    target_link_libraries(${T_NAME} PRIVATE vemora_core)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300)
endfunction()
