# Runs zv on the fixture units in one mode and checks what it writes:
#   static, dynamic, app, single: the definition files, with the banner (its
#     first two lines) masked, equal the golden files, two runs give the same
#     bytes, and gcc accepts the C file and its header;
#   run: the static definitions, linked with the test program's C, run and
#     find what they should.
# ZV_UPDATE_GOLDEN=1 in the environment rewrites the golden files instead.
set(FIXTURES ${SOURCE}/fixtures)
find_program(GCC gcc REQUIRED)
set(CFLAGS -std=gnu17 -fcommon -fno-strict-aliasing -I ${RUNTIME})

function(run_zv dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${ZV} -I ${FIXTURES} ${ARGN} WORKING_DIRECTORY ${dir}
                  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "zv ${ARGN} in ${dir}: status ${status}\n${err}${out}")
  endif()
endfunction()

function(masked file var)
  file(READ ${file} text)
  foreach(line 1 2)
    string(FIND "${text}" "\n" at)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${text}" ${at} -1 text)
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Compares the masked outputs of two runs with each other and with the
# golden file, then checks the C file with gcc.
function(check_outputs unit first second golden includes)
  foreach(ext h c)
    masked(${first}/${unit}-r.${ext} a)
    masked(${second}/${unit}-r.${ext} b)
    if(NOT a STREQUAL b)
      message(FATAL_ERROR "${unit}-r.${ext}: two runs differ")
    endif()
    set(g ${golden}/${unit}-r.${ext})
    if(DEFINED ENV{ZV_UPDATE_GOLDEN})
      file(MAKE_DIRECTORY ${golden})
      file(WRITE ${g} "${a}")
    else()
      file(READ ${g} expected)
      if(NOT a STREQUAL expected)
        file(WRITE ${first}/${unit}-r.${ext}.masked "${a}")
        message(FATAL_ERROR "${unit}-r.${ext} differs from ${g}:\n"
                "diff ${g} ${first}/${unit}-r.${ext}.masked")
      endif()
    endif()
  endforeach()
  execute_process(COMMAND ${GCC} ${CFLAGS} ${includes} -fsyntax-only ${unit}-r.c
                  WORKING_DIRECTORY ${first} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gcc rejects ${first}/${unit}-r.c:\n${err}")
  endif()
endfunction()

set(GOLDEN ${SOURCE}/golden/${MODE})
if(MODE STREQUAL "static")
  run_zv(${WORK}/a -static prog)
  run_zv(${WORK}/b -static prog)
  check_outputs(prog ${WORK}/a ${WORK}/b ${GOLDEN} "")
elseif(MODE STREQUAL "dynamic")
  run_zv(${WORK}/a prog)
  run_zv(${WORK}/b prog)
  check_outputs(prog ${WORK}/a ${WORK}/b ${GOLDEN} "")
elseif(MODE STREQUAL "app")
  run_zv(${WORK}/a -y geo prog)
  run_zv(${WORK}/b -y geo prog)
  check_outputs(prog ${WORK}/a ${WORK}/b ${GOLDEN} "")
elseif(MODE STREQUAL "single")
  # Each unit's definitions in a directory of its name, as the used units'
  # headers are included from <unit/unit-r.h>.
  foreach(unit kal geo prog)
    run_zv(${WORK}/a/${unit} -1 ${unit})
    run_zv(${WORK}/b/${unit} -1 ${unit})
  endforeach()
  set(objects)
  foreach(unit kal geo prog)
    check_outputs(${unit} ${WORK}/a/${unit} ${WORK}/b/${unit} ${GOLDEN} "-I;${WORK}/a")
    execute_process(COMMAND ${GCC} ${CFLAGS} -I ${WORK}/a -c ${unit}-r.c -o ${WORK}/${unit}.o
                    WORKING_DIRECTORY ${WORK}/a/${unit} RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gcc cannot compile ${unit}-r.c:\n${err}")
    endif()
    list(APPEND objects ${WORK}/${unit}.o)
  endforeach()
  # The units' definitions link together: none defines what another does.
  execute_process(COMMAND ${GCC} -r -nostdlib ${objects} -o ${WORK}/units.o
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the units' definitions do not link together:\n${err}")
  endif()
elseif(MODE STREQUAL "run")
  run_zv(${WORK} -static prog)
  execute_process(COMMAND ${GCC} ${CFLAGS} -I ${WORK} -o ${WORK}/program ${WORK}/prog-r.c
                          ${FIXTURES}/run/main.c
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gcc cannot build the static program:\n${err}")
  endif()
  execute_process(COMMAND ${WORK}/program RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "ok\n")
    message(FATAL_ERROR "the static program: status ${status}\n${out}${err}")
  endif()
else()
  message(FATAL_ERROR "unknown mode ${MODE}")
endif()
