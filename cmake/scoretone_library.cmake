# Declares one of the project's shared libraries: NAME with its alias NAME::NAME, the
# shared include folder and its own folder as include paths, and an export map that lets
# only the interface functions leave the library.
function(scoretone_library name)
  add_library(${name} SHARED ${ARGN})
  add_library(${name}::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
  )
  set(map ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${map})
endfunction()
