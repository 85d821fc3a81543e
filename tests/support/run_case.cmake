# Runs one end-to-end case: PROGRAM in a fresh WORK_DIR holding the files of
# CASE_DIR (all but expected/), then compares the exit code, the standard
# output (statement numbers masked) and every file of CASE_DIR/expected/ with
# what the run left, and checks that the run left no other file.
# PROGRAM may list several programs, separated by '|': they run in order, their outputs are
# appended, and the first that fails ends the run with its exit code.
# A file CASE_DIR/example names a folder of EXAMPLES_DIR whose files are
# copied first (the case's own files take their place where both have one).
# With RECORD=1 (-DRECORD=1, or TQ_RECORD=1 in the environment of ctest) the
# run is not compared: CASE_DIR/expected/ is written afresh from it (exit
# code, standard output, every file the run left that is not an input).
cmake_minimum_required(VERSION 3.16)
foreach(v PROGRAM CASE_DIR WORK_DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_case.cmake: ${v} is not set")
  endif()
endforeach()
if(NOT DEFINED RECORD AND DEFINED ENV{TQ_RECORD})
  set(RECORD "$ENV{TQ_RECORD}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(inputs "")
if(EXISTS ${CASE_DIR}/example)
  file(STRINGS ${CASE_DIR}/example example_name LIMIT_COUNT 1)
  set(example_dir ${EXAMPLES_DIR}/${example_name})
  file(GLOB example_inputs LIST_DIRECTORIES false RELATIVE ${example_dir} ${example_dir}/*)
  foreach(f ${example_inputs})
    file(COPY ${example_dir}/${f} DESTINATION ${WORK_DIR})
  endforeach()
  list(APPEND inputs ${example_inputs})
endif()
file(GLOB case_inputs LIST_DIRECTORIES false RELATIVE ${CASE_DIR} ${CASE_DIR}/*)
foreach(f ${case_inputs})
  # file(COPY) skips a destination of the same time stamp, which the
  # example's file of the same name has in a fresh checkout
  file(REMOVE ${WORK_DIR}/${f})
  file(COPY ${CASE_DIR}/${f} DESTINATION ${WORK_DIR})
endforeach()
list(APPEND inputs ${case_inputs})

set(actual_stdout "")
set(actual_stderr "")
string(REPLACE "|" ";" programs "${PROGRAM}")
foreach(program ${programs})
  execute_process(COMMAND ${program} WORKING_DIRECTORY ${WORK_DIR}
                  INPUT_FILE /dev/null
                  OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE actual_code)
  string(APPEND actual_stdout "${out}")
  string(APPEND actual_stderr "${err}")
  if(NOT actual_code EQUAL 0)
    break()
  endif()
endforeach()

set(failures "")
set(expected ${CASE_DIR}/expected)

if(RECORD)
  if(NOT "${actual_stderr}" STREQUAL "")
    message(FATAL_ERROR "case ${CASE_DIR}: not recorded, the run wrote to standard error:\n"
                        "${actual_stderr}")
  endif()
  # an output that differs from the recorded one only in statement numbers
  # keeps the recorded numbers: they are masked anyway
  set(keep_stdout FALSE)
  if(EXISTS ${expected}/stdout.txt)
    file(READ ${expected}/stdout.txt recorded_stdout)
    string(REGEX REPLACE "line [0-9]+, status" "line N, status" recorded_masked
           "${recorded_stdout}")
    string(REGEX REPLACE "line [0-9]+, status" "line N, status" actual_masked "${actual_stdout}")
    if("${recorded_masked}" STREQUAL "${actual_masked}")
      set(keep_stdout TRUE)
    endif()
  endif()
  file(REMOVE_RECURSE ${expected})
  file(MAKE_DIRECTORY ${expected})
  file(WRITE ${expected}/exit_code "${actual_code}\n")
  if(keep_stdout)
    file(WRITE ${expected}/stdout.txt "${recorded_stdout}")
  else()
    file(WRITE ${expected}/stdout.txt "${actual_stdout}")
  endif()
  file(GLOB left LIST_DIRECTORIES false RELATIVE ${WORK_DIR} ${WORK_DIR}/*)
  set(recorded "")
  foreach(f ${left})
    list(FIND inputs ${f} is_input)
    if(is_input EQUAL -1)
      file(COPY ${WORK_DIR}/${f} DESTINATION ${expected})
      string(APPEND recorded " ${f}")
    endif()
  endforeach()
  message(STATUS "case ${CASE_DIR} recorded: exit code ${actual_code}, stdout.txt${recorded}")
  return()
endif()

file(READ ${expected}/exit_code expected_code)
string(STRIP "${expected_code}" expected_code)
if(NOT "${actual_code}" STREQUAL "${expected_code}")
  string(APPEND failures "exit code ${actual_code}, expected ${expected_code}\n")
endif()
if(NOT "${actual_stderr}" STREQUAL "")
  string(APPEND failures "unexpected standard error:\n${actual_stderr}\n")
endif()

# The statement number of an error report is the implementation's own.
set(mask "line [0-9]+, status")
file(READ ${expected}/stdout.txt expected_stdout)
string(REGEX REPLACE "${mask}" "line N, status" expected_masked "${expected_stdout}")
string(REGEX REPLACE "${mask}" "line N, status" actual_masked "${actual_stdout}")
if(NOT "${actual_masked}" STREQUAL "${expected_masked}")
  file(WRITE ${WORK_DIR}.stdout.actual "${actual_masked}")
  file(WRITE ${WORK_DIR}.stdout.expected "${expected_masked}")
  execute_process(COMMAND diff -u ${WORK_DIR}.stdout.expected ${WORK_DIR}.stdout.actual
                  OUTPUT_VARIABLE d)
  string(APPEND failures "standard output differs:\n${d}\n")
endif()

file(GLOB outputs LIST_DIRECTORIES false RELATIVE ${expected} ${expected}/*)
list(REMOVE_ITEM outputs stdout.txt exit_code)
foreach(f ${outputs})
  if(NOT EXISTS ${WORK_DIR}/${f})
    string(APPEND failures "missing output file ${f}\n")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${expected}/${f} ${WORK_DIR}/${f}
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
      execute_process(COMMAND diff -u ${expected}/${f} ${WORK_DIR}/${f} OUTPUT_VARIABLE d)
      string(APPEND failures "output file ${f} differs:\n${d}\n")
    endif()
  endif()
endforeach()

file(GLOB left LIST_DIRECTORIES false RELATIVE ${WORK_DIR} ${WORK_DIR}/*)
foreach(f ${left})
  list(FIND inputs ${f} is_input)
  list(FIND outputs ${f} is_output)
  if(is_input EQUAL -1 AND is_output EQUAL -1)
    string(APPEND failures "unexpected file left by the run: ${f}\n")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "case ${CASE_DIR}:\n${failures}")
endif()
