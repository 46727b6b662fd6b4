# The `doc` target: the Doxygen reference of the module's public headers, warnings as errors
# (docs/reference/Doxyfile.in). Left out, with a message, when doxygen is missing.
find_package(Doxygen QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
if(NOT DOXYGEN_FOUND OR NOT Python3_Interpreter_FOUND)
  message(STATUS "doxygen or python3 not found: no doc target (see scripts/deps.sh)")
  return()
endif()
configure_file(${PROJECT_SOURCE_DIR}/docs/reference/Doxyfile.in
  ${CMAKE_BINARY_DIR}/docs/Doxyfile @ONLY)
add_custom_target(doc
  COMMAND ${DOXYGEN_EXECUTABLE} ${CMAKE_BINARY_DIR}/docs/Doxyfile
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "API reference: ${CMAKE_BINARY_DIR}/docs/reference/html/index.html"
  VERBATIM)
