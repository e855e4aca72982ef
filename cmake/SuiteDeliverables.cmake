# The deliverables of the suite, in the order of their layers: the one list
# the others are made from. Each has a folder modules/<name>/ whose
# CMakeLists.txt declares it with suite_deliverable(); the build adds those
# folders in this order, each deliverable's tests carry its name as their
# CTest label, the control modules are listed for regcontrol in the build's
# control_modules.txt (scripts/run.sh registers them from there), and the
# layering check (platform/layering) holds every include and link of the tree
# to what this list lets each deliverable use.
#
#   suite_known_deliverable(<name> <LIBRARY|CONTROL_MODULE|PROGRAM>
#                           [USES <deliverable>...] [INTERFACE_OF <control module>...]
#                           WHAT <text>)
#
# LIBRARY: lib<name>.so, linked by its clients. CONTROL_MODULE: lib<name>.so,
# loaded by class id through the registry and linked by nobody. PROGRAM:
# lib<name>.so with the program's code and the program itself. USES names
# the deliverables it may include and link; INTERFACE_OF the control modules
# whose interface alone (their ids headers, the *_ids.h of their include/
# folders: class ids, DISPIDs; their <name>_interface target) it may use. A
# deliverable that hosts controls defines no DISPID of its own.

set_property(GLOBAL PROPERTY SUITE_DELIVERABLES "")

function(suite_known_deliverable name kind)
  cmake_parse_arguments(A "" "WHAT" "USES;INTERFACE_OF" ${ARGN})
  if(NOT kind MATCHES "^(LIBRARY|CONTROL_MODULE|PROGRAM)$")
    message(FATAL_ERROR "suite_known_deliverable(${name}): the kind '${kind}' is none of LIBRARY, CONTROL_MODULE, PROGRAM")
  endif()
  if(NOT A_WHAT OR A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "suite_known_deliverable(${name}): WHAT <text> is required; not understood: ${A_UNPARSED_ARGUMENTS}")
  endif()
  get_property(known GLOBAL PROPERTY SUITE_DELIVERABLES)
  foreach(used IN LISTS A_USES A_INTERFACE_OF)
    if(NOT used IN_LIST known)
      message(FATAL_ERROR "suite_known_deliverable(${name}): ${used} is not listed before it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SUITE_DELIVERABLES ${name})
  set_property(GLOBAL PROPERTY SUITE_DELIVERABLE_${name}_KIND ${kind})
  set_property(GLOBAL PROPERTY SUITE_DELIVERABLE_${name}_USES "${A_USES}")
  set_property(GLOBAL PROPERTY SUITE_DELIVERABLE_${name}_INTERFACE_OF "${A_INTERFACE_OF}")
  set_property(GLOBAL PROPERTY SUITE_DELIVERABLE_${name}_WHAT "${A_WHAT}")
endfunction()

suite_known_deliverable(huekit LIBRARY
  WHAT "colour management library: histograms, palettes, LUTs")
suite_known_deliverable(basekit LIBRARY USES huekit
  WHAT "common extension classes: settings, translation of dialogs, dialog parts")
suite_known_deliverable(scsilink LIBRARY
  WHAT "SCSI transport")
suite_known_deliverable(plexor LIBRARY USES scsilink basekit
  WHAT "scanner interface library")
suite_known_deliverable(rastra LIBRARY USES basekit scsilink
  WHAT "image and conversion library: raster formats, printer languages, printing, its dialogs")
suite_known_deliverable(vengine LIBRARY USES huekit
  WHAT "object and view engine")
suite_known_deliverable(panelhost CONTROL_MODULE USES vengine
  WHAT "histogram, mini scroll and graph controls")
suite_known_deliverable(viewpane CONTROL_MODULE USES vengine rastra huekit
  WHAT "image viewer control")
suite_known_deliverable(panelwraps LIBRARY INTERFACE_OF panelhost
  WHAT "the hosts' wrappers of panelhost's controls, created by class id and called by DISPID")
suite_known_deliverable(askbox LIBRARY USES rastra vengine basekit huekit panelwraps INTERFACE_OF panelhost viewpane
  WHAT "image dialogs of the viewer's host: speckle filter, resize, histogram stretch, colour reduction, fonts")
suite_known_deliverable(setupkit LIBRARY USES plexor basekit
  WHAT "scanner setup sheet: paper loading, paper and card offsets, thick documents, camera stitching")
suite_known_deliverable(scan CONTROL_MODULE USES plexor setupkit rastra vengine basekit huekit panelwraps
  INTERFACE_OF panelhost
  WHAT "scan control: its views, panel, option pages, dialogs, settings, scan machine and scanning road")
suite_known_deliverable(luted CONTROL_MODULE USES huekit basekit rastra
  WHAT "LUT editing controls: the Histogram, Cube and Pyramid views and the LUT dialogs")
suite_known_deliverable(pixtool LIBRARY
  WHAT "calibration engine of multi-camera colour scanners")
suite_known_deliverable(tuner CONTROL_MODULE USES pixtool scsilink
  WHAT "calibration wizard over pixtool's calibration object")
suite_known_deliverable(qiv PROGRAM USES rastra askbox basekit huekit INTERFACE_OF viewpane scan luted tuner
  WHAT "the main program: Scan, View and Feature tabs hosting the controls, batch print and convert")

get_property(SUITE_DELIVERABLES GLOBAL PROPERTY SUITE_DELIVERABLES)
