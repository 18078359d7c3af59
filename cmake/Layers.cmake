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
#   command_line      cli                                          platform_core, settings_editor,
#                                                                  schedule
#   app               app                                          all of the above
set(SAGOTRON_LIBRARIES platform_core settings_editor platform_widgets controls schedule dialogs
  command_line app)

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
# The command line: the executable "sagotron" itself, which must not load
# the window libraries for a script's question.
set(SAGOTRON_FOLDERS_command_line cli)
set(SAGOTRON_SEES_command_line platform_core settings_editor schedule)
set(SAGOTRON_FOLDERS_app app)
set(SAGOTRON_SEES_app platform_core settings_editor platform_widgets controls schedule dialogs
  command_line)

# The order of the files inside a library, for those that have one: a file
# includes headers of its own name (X.cpp its X.h) and of names before it
# here, never one after it, as if each name were a library of its own. A
# file of the library whose name is not listed fails the check too. A new
# file goes after everything it includes and before everything that
# includes it.
set(SAGOTRON_ORDER_schedule
  # settings keys, the timer and its state, bad values; plan entries, exceptions and
  # holidays; the week's arithmetic and minute tables
  Einstellungen Linienname TickSteuerung Original Fehlerbericht Eintrag Ausnahme Feiertage Kalender
  Wochenrechnung
  # the plan as the rule sees it, the rule (switch-now, exception of the
  # day, weekly plan), the switch-now's end, the tick's decision, the
  # forecast
  Plansicht Planantwort Sofortende Entscheidung Vorschau
  # office hours as entries
  Oeffnungszeiten
  # the reference format and its judge, the sound check, the switching
  # step, the status line, what the main window remembers and shows beside it
  Zielformat Klangbefund Ansagewechsel Statustext Fensterstand
  # the subscribed calendar: its source, its events, its failures
  Abo
  # the stores and the reader of their numbered keys
  NummernSchluessel AusnahmeStore ProfilStore)

# The name a file of a library's folder has in the library's order: its
# path below the folder without the extension.
function(sagotron_order_name path out)
  set(name "")
  foreach(lib IN LISTS SAGOTRON_LIBRARIES)
    foreach(folder IN LISTS SAGOTRON_FOLDERS_${lib})
      if(path MATCHES "^${folder}/(.+)\\.[^./]+$")
        set(name "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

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
