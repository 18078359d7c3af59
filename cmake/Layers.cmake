# Which library owns which folders and which libraries each may see. The
# build makes each library's include path a folder of links to exactly its
# own folders and those it may see, and the layer check reads the same table
# for every include line. A library lists everything it may see (what a seen
# library sees too) and only libraries above it in this table, so there is no
# circle.
#
#   library           folders                                      may see
#   platform_core     platform/core                                -
#   settings_editor   components/EasyINI                           platform_core
#   platform_widgets  platform/widgets                             platform_core
#   controls          components/Led, components/Placemnt,         platform_core, platform_widgets
#                     components/Smooth
#   schedule          schedule                                     platform_core, settings_editor
#   dialogs           dialogs                                      all of the above
#   app               app                                          all of the above
set(SAGOTRON_LIBRARIES platform_core settings_editor platform_widgets controls schedule dialogs app)

set(SAGOTRON_FOLDERS_platform_core platform/core)
set(SAGOTRON_SEES_platform_core)
set(SAGOTRON_FOLDERS_settings_editor components/EasyINI)
set(SAGOTRON_SEES_settings_editor platform_core)
set(SAGOTRON_FOLDERS_platform_widgets platform/widgets)
set(SAGOTRON_SEES_platform_widgets platform_core)
set(SAGOTRON_FOLDERS_controls components/Led components/Placemnt components/Smooth)
set(SAGOTRON_SEES_controls platform_core platform_widgets)
set(SAGOTRON_FOLDERS_schedule schedule)
set(SAGOTRON_SEES_schedule platform_core settings_editor)
set(SAGOTRON_FOLDERS_dialogs dialogs)
set(SAGOTRON_SEES_dialogs platform_core settings_editor platform_widgets controls schedule)
set(SAGOTRON_FOLDERS_app app)
set(SAGOTRON_SEES_app platform_core settings_editor platform_widgets controls schedule dialogs)

# The library that owns a file, given its path below the source root (or
# below tests/); empty for a file of no library.
function(sagotron_owner path out)
  set(owner "")
  foreach(lib IN LISTS SAGOTRON_LIBRARIES)
    foreach(folder IN LISTS SAGOTRON_FOLDERS_${lib})
      if(path MATCHES "^${folder}/")
        set(owner ${lib})
      endif()
    endforeach()
  endforeach()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()
