# cmake -DPROGRAM=<file> -P CheckBuilt.cmake: fails when a test program was
# not built, so that its label fails rather than losing its tests silently.
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "test program ${PROGRAM} was not built: build its umbrella target tests_<label> "
                      "(or the whole preset) before running its label")
endif()
