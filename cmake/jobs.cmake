# SPDX-License-Identifier: MIT
# cmake -D jobs=N -P cmake/jobs.cmake: writes CMakeUserPresets.json beside
# CMakePresets.json with, for every workflow W of CMakePresets.json, a
# workflow W-jN that builds and tests N jobs at a time; W itself keeps its
# count. CMake 3.25 gives no other way to one count for every workflow: a
# build preset's jobs give way to CMAKE_BUILD_PARALLEL_LEVEL, but a test
# preset's jobs override CTEST_PARALLEL_LEVEL, and a preset that took the
# count from the environment ($penv{}) could give no default when none is
# set. A file that this script did not write is left as it is.
cmake_minimum_required(VERSION 3.25)
if(NOT jobs MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "usage: cmake -D jobs=N -P cmake/jobs.cmake, N a count of jobs from 1 up")
endif()
get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(output "${top}/CMakeUserPresets.json")
if(EXISTS "${output}")
  file(READ "${output}" existing)
  string(JSON made_here ERROR_VARIABLE not_made_here GET "${existing}" vendor numio jobs)
  if(not_made_here)
    message(FATAL_ERROR "${output} holds presets of your own, not written here: it is left as it is. "
                        "Move it aside to write one with ${jobs} jobs.")
  endif()
endif()

file(READ "${top}/CMakePresets.json" presets)
string(JSON version GET "${presets}" version)
set(suffix "-j${jobs}")
set(user "{}")
string(JSON user SET "${user}" version "${version}")
string(JSON user SET "${user}" vendor "{\"numio\": {\"jobs\": ${jobs}}}")
set(build_presets "[]")
set(test_presets "[]")
set(workflow_presets "[]")
set(made "")

string(JSON workflows LENGTH "${presets}" workflowPresets)
math(EXPR last "${workflows} - 1")
foreach(w RANGE ${last})
  string(JSON workflow GET "${presets}" workflowPresets ${w})
  string(JSON name GET "${workflow}" name)
  string(JSON steps LENGTH "${workflow}" steps)
  math(EXPR last_step "${steps} - 1")
  foreach(s RANGE ${last_step})
    string(JSON type GET "${workflow}" steps ${s} type)
    string(JSON step GET "${workflow}" steps ${s} name)
    if(type STREQUAL "build" OR type STREQUAL "test")
      # A step's preset, with the count, made once however many workflows
      # share it.
      if(NOT "${type}:${step}" IN_LIST made)
        list(APPEND made "${type}:${step}")
        if(type STREQUAL "build")
          string(JSON length LENGTH "${build_presets}")
          string(JSON build_presets SET "${build_presets}" ${length}
                 "{\"name\": \"${step}${suffix}\", \"inherits\": \"${step}\", \"jobs\": ${jobs}}")
        else()
          string(JSON length LENGTH "${test_presets}")
          string(JSON test_presets SET "${test_presets}" ${length}
                 "{\"name\": \"${step}${suffix}\", \"inherits\": \"${step}\", \"execution\": {\"jobs\": ${jobs}}}")
        endif()
      endif()
      string(JSON workflow SET "${workflow}" steps ${s} name "\"${step}${suffix}\"")
    endif()
  endforeach()
  string(JSON workflow SET "${workflow}" name "\"${name}${suffix}\"")
  string(JSON workflow REMOVE "${workflow}" displayName)
  string(JSON length LENGTH "${workflow_presets}")
  string(JSON workflow_presets SET "${workflow_presets}" ${length} "${workflow}")
endforeach()

string(JSON user SET "${user}" buildPresets "${build_presets}")
string(JSON user SET "${user}" testPresets "${test_presets}")
string(JSON user SET "${user}" workflowPresets "${workflow_presets}")
file(WRITE "${output}" "${user}\n")
message(STATUS "CMakeUserPresets.json: ${workflows} workflows with ${jobs} jobs, each named as its "
               "own with ${suffix} (cmake --workflow --preset test${suffix})")
