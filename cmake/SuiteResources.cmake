# suite_add_resources(<library> <objects-target> [CHECK_RADIO_GROUPS] <part>...):
# compiles the resource scripts <part>/res/*.rc of a library into its objects.
# With CHECK_RADIO_GROUPS (every deliverable's own scripts) a dialog whose
# radio buttons a grouped control cuts apart fails the build; test programs'
# templates may hold a lone radio button on purpose.
#
# The host tool pfrc (platform/resources/tool) reads all scripts of the
# library into one generated source, <library>_resources.cpp, which registers
# the string tables under the module that contains it and carries its version
# information in the section ".pf_version". #include is searched in the
# folder of the including file, then in each part's res/, include/ and src/.
# pfrc writes a depfile, so a change to any script or included header
# rebuilds the source. The generated code calls pf_base, which is linked in.
function(suite_add_resources library objects)
  cmake_parse_arguments(A "CHECK_RADIO_GROUPS" "" "" ${ARGN})
  set(scripts "")
  set(include_args "")
  set(check_args "")
  if(A_CHECK_RADIO_GROUPS)
    set(check_args --check-radio-groups)
  endif()
  foreach(part IN LISTS A_UNPARSED_ARGUMENTS)
    set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${part}")
    file(GLOB part_scripts CONFIGURE_DEPENDS "${dir}/res/*.rc")
    list(APPEND scripts ${part_scripts})
    foreach(sub res include src)
      if(IS_DIRECTORY "${dir}/${sub}")
        list(APPEND include_args -I "${dir}/${sub}")
      endif()
    endforeach()
  endforeach()
  if(NOT scripts)
    return()
  endif()
  list(SORT scripts)

  # Relative to the current binary folder, where the command runs, so that
  # the depfile names the output as the build does.
  set(output "${library}_generated/${library}_resources.cpp")
  add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${output}"
    COMMAND pfrc --module ${library} -o "${output}" --depfile "${output}.d" ${check_args} ${include_args} ${scripts}
    DEPENDS pfrc ${scripts}
    DEPFILE "${output}.d"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    COMMENT "Compiling the resource scripts of ${library}"
    VERBATIM)
  target_sources(${objects} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${output}")

  if(NOT library STREQUAL "pf_base")
    if(TARGET ${library}_interface)
      # Reaches the library, its objects and its tests alike.
      target_link_libraries(${library}_interface INTERFACE pf_base)
    else()
      target_link_libraries(${objects} PUBLIC pf_base)
    endif()
  endif()
endfunction()
