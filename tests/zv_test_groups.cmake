# Run by ctest before the tests (from the include file that zv_add_test_suite writes): lists a test
# program's tests with the source file of each and registers one ctest test per source file, which
# runs that file's tests in one process. One process per test cost more in process starts than
# most tests cost themselves.
#
#   zv_write_test_groups(<executable> <working folder> <prefix> <label> <tests file>
#                        <seconds per test> <uses a display> <splits> <slow> <cpu record>)
#
# splits: "<file stem>=<parts>" entries (separated by ","); such a file's tests are dealt into that
# many groups, so that one long file does not hold up a run on two cores.
# slow: file stems (separated by ",") whose groups start first.
# cpu record: the file each group appends its tests' CPU seconds and limits to (tests/zvtest_main.cpp),
# which scripts/ci-cost.sh reads.
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
function(zv_write_test_groups executable folder prefix label tests_file per_test display splits slow cpu_record)
  set(listing "${tests_file}.json")
  file(REMOVE "${listing}")
  execute_process(
    COMMAND "${executable}" --gtest_list_tests "--gtest_output=json:${listing}"
    WORKING_DIRECTORY "${folder}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT 120)
  if(NOT result EQUAL 0 OR NOT EXISTS "${listing}")
    # A test that fails with the reason, instead of a run that quietly lacks this program's tests.
    file(WRITE "${tests_file}"
      "add_test([==[${prefix}/LISTING_FAILED]==] \"${CMAKE_COMMAND}\" -E echo [==[${executable}: ${output}]==])\n"
      "set_tests_properties([==[${prefix}/LISTING_FAILED]==] PROPERTIES WILL_FAIL TRUE LABELS ${label})\n")
    return()
  endif()
  file(READ "${listing}" json)
  file(REMOVE "${listing}")

  # Every test's file; a gtest suite whose tests all share one file is named by "Suite.*".
  string(REPLACE "," ";" splits "${splits}")
  string(REPLACE "," ";" slow "${slow}")
  set(stems)
  string(JSON suite_count LENGTH "${json}" testsuites)
  if(suite_count GREATER 0)
    math(EXPR last_suite "${suite_count} - 1")
    foreach(s RANGE ${last_suite})
      string(JSON suite GET "${json}" testsuites ${s} name)
      string(JSON test_count LENGTH "${json}" testsuites ${s} testsuite)
      math(EXPR last_test "${test_count} - 1")
      set(suite_stems)
      set(suite_tests)
      foreach(t RANGE ${last_test})
        string(JSON name GET "${json}" testsuites ${s} testsuite ${t} name)
        string(JSON file GET "${json}" testsuites ${s} testsuite ${t} file)
        get_filename_component(stem "${file}" NAME_WE)
        list(APPEND suite_stems ${stem})
        list(APPEND suite_tests "${stem}|${suite}.${name}")
      endforeach()
      list(REMOVE_DUPLICATES suite_stems)
      list(LENGTH suite_stems stem_count)
      foreach(entry IN LISTS suite_tests)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 stem)
        list(GET parts 1 name)
        set(parts_wanted 1)
        foreach(split IN LISTS splits)
          if(split MATCHES "^${stem}=([0-9]+)$")
            set(parts_wanted ${CMAKE_MATCH_1})
          endif()
        endforeach()
        if(stem_count EQUAL 1 AND parts_wanted EQUAL 1)
          set(name "${suite}.*")
        endif()
        if(NOT stem IN_LIST stems)
          list(APPEND stems ${stem})
          set(count_${stem} 0)
          set(parts_${stem} ${parts_wanted})
        endif()
        # Tests are dealt round the parts in their order.
        math(EXPR part "${count_${stem}} % ${parts_${stem}}")
        math(EXPR count_${stem} "${count_${stem}} + 1")
        if(NOT "${name}" IN_LIST filter_${stem}_${part})
          list(APPEND filter_${stem}_${part} "${name}")
        endif()
      endforeach()
    endforeach()
  endif()

  set(script "")
  foreach(stem IN LISTS stems)
    math(EXPR last_part "${parts_${stem}} - 1")
    foreach(part RANGE ${last_part})
      if(NOT filter_${stem}_${part})
        continue()
      endif()
      set(name "${prefix}/${stem}")
      if(parts_${stem} GREATER 1)
        math(EXPR shown "${part} + 1")
        set(name "${name}_${shown}_of_${parts_${stem}}")
      endif()
      list(JOIN filter_${stem}_${part} ":" filter)
      # Each test's own limit is kept inside the program (zvtest_main.cpp), which names the test
      # that runs over; ctest's limit for the whole group backs it up.
      # The group's limit backs up the tests' own: room for every test at a few seconds each on a
      # loaded machine, beyond the longest test's limit.
      math(EXPR timeout "${per_test} + 30 * ${count_${stem}} / ${parts_${stem}}")
      # 77: every test of the group was skipped (tests/zvtest_main.cpp).
      set(properties LABELS ${label} TIMEOUT ${timeout} WORKING_DIRECTORY "${folder}" SKIP_RETURN_CODE 77)
      if(display)
        list(APPEND properties RESOURCE_GROUPS displays:1)
      endif()
      if(stem IN_LIST slow)
        list(APPEND properties COST 1000)
      endif()
      string(APPEND script
        "add_test([==[${name}]==] \"${executable}\" [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES")
      foreach(p IN LISTS properties)
        string(APPEND script " [==[${p}]==]")
      endforeach()
      # One argument, a list: the limits the program applies and reports, and where it reports.
      string(APPEND script " ENVIRONMENT [==[ZVTEST_TEST_TIMEOUT=${per_test};ZVTEST_GROUP_TIMEOUT=${timeout}"
        ";ZVTEST_GROUP=${name};ZVTEST_CPU_RECORD=${cpu_record}]==])\n")
    endforeach()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()
cmake_policy(POP)
