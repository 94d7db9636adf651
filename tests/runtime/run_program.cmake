# Runs PROGRAM, with the environment variable assignment ENV when it is not
# empty, and requires its standard output to be the contents of EXPECTED,
# its standard error to be ERROR and its exit status to be STATUS.
set(command ${PROGRAM})
if(ENV)
  set(command ${CMAKE_COMMAND} -E env ${ENV} ${PROGRAM})
endif()
execute_process(COMMAND ${command} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${EXPECTED} want)
if(NOT out STREQUAL want)
  message(FATAL_ERROR "standard output differs from ${EXPECTED}:\n${out}")
endif()
if(NOT err STREQUAL ERROR)
  message(FATAL_ERROR "standard error differs from \"${ERROR}\":\n${err}")
endif()
if(NOT rc STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}")
endif()
