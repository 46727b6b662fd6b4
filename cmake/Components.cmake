# zor_add_component(<target> <dir> [INCLUDE <subdir>] [SOURCES <files>...] [PUBLIC <libs>...]
#                   [PRIVATE <libs>...])
#
# A host component is one folder holding one public header and the sources beside it, listed
# by name (relative to the folder). The module is built the same way: its public headers in
# INCLUDE (a subfolder; by default the folder itself), its sources in subfolders. Each component is its own shared library so that
# process-wide registries (meta-objects, extensions, catalogs) exist exactly once whatever
# links them. PUBLIC names the components whose headers the public header includes; PRIVATE
# those only the sources use. Every library links with --no-undefined, so a missing link is
# an error at build time, not at load time. Configuring stops on a source of the folder that
# SOURCES does not list (subfolders included). A component without sources yet is a header-only interface library.
function(zor_add_component target dir)
  cmake_parse_arguments(ARG "" "INCLUDE" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zor_add_component(${target}): unknown arguments "
                        "'${ARG_UNPARSED_ARGUMENTS}' (it takes INCLUDE, SOURCES, PUBLIC and PRIVATE)")
  endif()
  set(headers ${folder})
  if(ARG_INCLUDE)
    set(headers ${folder}/${ARG_INCLUDE})
  endif()
  file(GLOB_RECURSE present RELATIVE ${folder} ${folder}/*.cpp)
  foreach(source IN LISTS present)
    if(NOT source IN_LIST ARG_SOURCES)
      message(FATAL_ERROR "zor_add_component(${target}): ${dir}/${source} is not in SOURCES")
    endif()
  endforeach()
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${folder}/)
    add_library(${target} SHARED ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${headers}>)
    target_compile_definitions(${target} PRIVATE ZOR_MODULE_NAME="${target}")
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
    qel_set_library_version(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${headers}>)
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC})
  endif()
  # Where its public header is, for the install rules (cmake/Install.cmake).
  set_target_properties(${target} PROPERTIES QEL_COMPONENT_FOLDER ${folder})
endfunction()

# qel_set_library_version(<target>): the project's version on a shared library, its major
# number as SONAME (libX.so.1 -> libX.so.1.0.0). Installed, it finds the libraries it needs
# beside itself.
function(qel_set_library_version target)
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")
endfunction()
