# Runs zslisp on INPUT and compares its standard output with EXPECTED, its
# exit status with STATUS and, when given, requires ERROR_TEXT in its
# standard error.
# With STDIN the input is given on the standard input instead.
if(DEFINED STDIN)
  execute_process(COMMAND ${ZSLISP} INPUT_FILE ${INPUT}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
else()
  execute_process(COMMAND ${ZSLISP} ${INPUT}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
endif()
file(READ ${EXPECTED} want)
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
