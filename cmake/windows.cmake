# Windows: every program gets the icon, a version resource with the project's version and
# the manifest (UTF-8 code page, long paths), through peltwright_windows_resources().
set(PELTWRIGHT_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(PELTWRIGHT_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(PELTWRIGHT_ICON "${PROJECT_SOURCE_DIR}/packaging/icons/peltwright.ico")
set(PELTWRIGHT_MANIFEST "${PROJECT_BINARY_DIR}/generated/peltwright.manifest")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/peltwright.manifest ${PELTWRIGHT_MANIFEST} @ONLY)

# peltwright_windows_resources(TARGET DESCRIPTION [WITHOUT_MANIFEST])
# WITHOUT_MANIFEST leaves the program in the system's ANSI code page, for the tests that
# show the wide names need no manifest.
function(peltwright_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "WITHOUT_MANIFEST" "" "")
  set(PELTWRIGHT_RC_NAME ${target})
  set(PELTWRIGHT_RC_DESCRIPTION "${description}")
  set(rc ${PROJECT_BINARY_DIR}/generated/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/peltwright.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if(NOT arg_WITHOUT_MANIFEST)
    if(MSVC)
      target_sources(${target} PRIVATE ${PELTWRIGHT_MANIFEST})
    else()
      set_source_files_properties(${rc} PROPERTIES COMPILE_DEFINITIONS PELTWRIGHT_EMBED_MANIFEST
                                                   OBJECT_DEPENDS "${PELTWRIGHT_MANIFEST};${PELTWRIGHT_ICON}")
    endif()
  else()
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${PELTWRIGHT_ICON}")
  endif()
endfunction()
