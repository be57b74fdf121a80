# Adds every immediate subfolder of the current source folder that has a CMakeLists.txt, so an
# area adds its tests or benchmarks without touching a shared file.
function(kestrova_add_area_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# With Ninja, CMake 3.25 reruns AUTOMOC only when a header it already knows changes, so a header
# newly added to a library would never be moc'ed in an existing build folder. Making the
# autogen step depend on its own input list (rewritten when the sources change) closes that gap.
function(kestrova_autogen_follows_sources target)
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS
    ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen.dir/AutogenInfo.json)
endfunction()
