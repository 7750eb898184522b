# With Ninja, a target's automatic moc step runs again only when a file it has
# already scanned changes: a header added later (a new Q_OBJECT class that a
# merge brings) is missed, and the link fails for want of its meta-object until
# the build folder is cleaned. An added file makes the folders' CONFIGURE_DEPENDS
# globs configure again; there, a target whose list of sources changed loses
# its moc step's stamp, so the step runs again with the new list.
function(_framework_refresh_automoc_target target)
  get_target_property(_automoc ${target} AUTOMOC)
  if(NOT _automoc)
    return()
  endif()
  get_target_property(_binary ${target} BINARY_DIR)
  get_target_property(_sources ${target} SOURCES)
  string(SHA256 _now "${_sources}")
  set(_record ${_binary}/CMakeFiles/${target}_sources.sha256)
  set(_before "")
  if(EXISTS ${_record})
    file(READ ${_record} _before)
  endif()
  if(NOT _now STREQUAL _before)
    file(REMOVE ${_binary}/${target}_autogen/timestamp)
    file(WRITE ${_record} ${_now})
  endif()
endfunction()

# Every built target defined under <dir> and its subfolders.
function(framework_refresh_automoc dir)
  framework_each_target(${dir} _framework_refresh_automoc_target)
endfunction()
