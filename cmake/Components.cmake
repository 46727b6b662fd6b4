# zor_add_component(<target> <dir> [DEPS <targets>...] [LIBS <libs>...])
#
# A host component is one folder holding one public header and the sources beside it.
# Each component is its own shared library so that process-wide registries (meta-objects,
# extensions, catalogs) exist exactly once whatever links them. A component without sources
# yet is a header-only interface library.
function(zor_add_component target dir)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${target} SHARED ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    target_compile_definitions(${target} PRIVATE ZOR_MODULE_NAME="${target}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
