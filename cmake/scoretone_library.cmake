include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

# Public headers of both libraries sit side by side in one project folder, in the build
# tree as once installed, so `#include <scoretone/tonewright.h>` works either way.
set(SCORETONE_HEADER_DIR ${PROJECT_BINARY_DIR}/include/scoretone)
configure_file(${PROJECT_SOURCE_DIR}/include/note.h ${SCORETONE_HEADER_DIR}/note.h COPYONLY)
install(FILES ${PROJECT_SOURCE_DIR}/include/note.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scoretone)

# Declares one of the project's shared libraries NAME from its sources, whose folder holds
# its export map and its public header NAME.h (or the one given as HEADER): the target with
# its alias NAME::NAME, a versioned SONAME, and the install rules for the library, its
# header and the EXTRA_HEADERS beside it, a CMake package NAME and a pkg-config file NAME.pc.
# REQUIRES names the project's libraries it links, which its package and .pc file then
# require. WebAssembly has no shared libraries: there it is a static one, linked into the
# page's module.
function(scoretone_library name)
  cmake_parse_arguments(PARSE_ARGV 1 library "" HEADER "REQUIRES;EXTRA_HEADERS")
  if(EMSCRIPTEN)
    add_library(${name} STATIC ${library_UNPARSED_ARGUMENTS})
  else()
    add_library(${name} SHARED ${library_UNPARSED_ARGUMENTS})
  endif()
  add_library(${name}::${name} ALIAS ${name})
  target_compile_features(${name} PUBLIC cxx_std_17)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  )
  # The library's own folder, with its private headers, is for its own sources alone.
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # Only the interface functions leave the library, not the standard-library instances.
  set(map ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
  set_target_properties(${name} PROPERTIES
    LINK_DEPENDS ${map}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
  )

  set(header ${CMAKE_CURRENT_SOURCE_DIR}/${name}.h)
  if(library_HEADER)
    set(header ${library_HEADER})
  endif()
  configure_file(${header} ${SCORETONE_HEADER_DIR}/${name}.h COPYONLY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scoretone)
  foreach(extra IN LISTS library_EXTRA_HEADERS)
    get_filename_component(extra_name ${extra} NAME)
    configure_file(${extra} ${SCORETONE_HEADER_DIR}/${extra_name} COPYONLY)
    install(FILES ${extra} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scoretone)
  endforeach()

  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  install(TARGETS ${name} EXPORT ${name}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  )
  install(EXPORT ${name}Targets NAMESPACE ${name}:: DESTINATION ${package_dir})
  set(package_name ${name})
  set(package_dependencies "")
  foreach(required IN LISTS library_REQUIRES)
    string(APPEND package_dependencies "find_dependency(${required} ${PROJECT_VERSION} CONFIG)\n")
  endforeach()
  list(JOIN library_REQUIRES " " pkgconfig_requires)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/package-config.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake INSTALL_DESTINATION ${package_dir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}Config.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/${name}ConfigVersion.cmake
          DESTINATION ${package_dir})

  # The .pc file finds the prefix from its own place, so an installed tree can move.
  set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH prefix_from_pc_dir /${pkgconfig_dir} /)
  string(REGEX REPLACE "/$" "" prefix_from_pc_dir ${prefix_from_pc_dir})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/package.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc DESTINATION ${pkgconfig_dir})
endfunction()
