# With Ninja, a target's automatic moc step runs again only when a file it has
# already scanned changes: a header added later (a new Q_OBJECT class that a
# merge brings) is missed, and the link fails for want of its meta-object until
# the build folder is cleaned. An added file makes the folders' CONFIGURE_DEPENDS
# globs configure again; there, a target whose list of sources changed loses
# its moc step's stamp, so the step runs again with the new list.
function(framework_refresh_automoc dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_automoc ${_target} AUTOMOC)
    if(NOT _automoc)
      continue()
    endif()
    get_target_property(_binary ${_target} BINARY_DIR)
    get_target_property(_sources ${_target} SOURCES)
    string(SHA256 _now "${_sources}")
    set(_record ${_binary}/CMakeFiles/${_target}_sources.sha256)
    set(_before "")
    if(EXISTS ${_record})
      file(READ ${_record} _before)
    endif()
    if(NOT _now STREQUAL _before)
      file(REMOVE ${_binary}/${_target}_autogen/timestamp)
      file(WRITE ${_record} ${_now})
    endif()
  endforeach()
  get_property(_folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_folder IN LISTS _folders)
    framework_refresh_automoc(${_folder})
  endforeach()
endfunction()
