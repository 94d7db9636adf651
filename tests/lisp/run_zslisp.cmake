# Runs zslisp on INPUT and compares its standard output with EXPECTED, its
# exit status with STATUS and, when given, requires ERROR_TEXT in its
# standard error.
# With STDIN the input is given on the standard input instead. With COLLECT
# the input runs with the interpreter's automatic collection at every
# opportunity (collect.l before it), must give the same output, and must
# have completed collections (collected.l after it answers t).
if(DEFINED STDIN)
  execute_process(COMMAND ${ZSLISP} INPUT_FILE ${INPUT}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
elseif(DEFINED COLLECT)
  get_filename_component(dir ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
  execute_process(COMMAND ${ZSLISP} ${dir}/collect.l ${INPUT} ${dir}/collected.l
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
else()
  execute_process(COMMAND ${ZSLISP} ${INPUT}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
endif()
file(READ ${EXPECTED} want)
if(DEFINED COLLECT)
  set(want "1\n0\n${want}t\n")
endif()
if(NOT out STREQUAL want)
  file(WRITE ${OUTPUT} "${out}")
  message(FATAL_ERROR "output differs from ${EXPECTED} (written to ${OUTPUT}):\n${out}")
endif()
if(NOT rc STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}; standard error:\n${err}")
endif()
if(DEFINED ERROR_TEXT)
  string(FIND "${err}" "${ERROR_TEXT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard error lacks \"${ERROR_TEXT}\":\n${err}")
  endif()
endif()
