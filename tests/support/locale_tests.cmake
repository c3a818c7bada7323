# Code-set tests: one test binary runs as several CTest entries, each under a
# locale the environment selects (LOCPATH + LC_ALL), with the codeset it must
# find in ZEMLOGIN_EXPECTED_CODESET so a locale that failed to load is caught.
include_guard(GLOBAL)

set(ZEMLOGIN_TEST_LOCALE_DIR "${CMAKE_BINARY_DIR}/test-locales")
set(_zemlogin_locale_script "${CMAKE_CURRENT_LIST_DIR}/make_test_locales.sh")
add_custom_command(
  OUTPUT "${ZEMLOGIN_TEST_LOCALE_DIR}/C.UTF-8/LC_CTYPE"
         "${ZEMLOGIN_TEST_LOCALE_DIR}/en_US.CP1252/LC_CTYPE"
         "${ZEMLOGIN_TEST_LOCALE_DIR}/zh_CN.GBK/LC_CTYPE"
         "${ZEMLOGIN_TEST_LOCALE_DIR}/zh_CN.GB18030/LC_CTYPE"
  COMMAND sh "${_zemlogin_locale_script}" "${ZEMLOGIN_TEST_LOCALE_DIR}"
  DEPENDS "${_zemlogin_locale_script}"
  COMMENT "Compiling the test locales"
  VERBATIM)
add_custom_target(zemlogin_test_locales
  DEPENDS "${ZEMLOGIN_TEST_LOCALE_DIR}/C.UTF-8/LC_CTYPE"
          "${ZEMLOGIN_TEST_LOCALE_DIR}/en_US.CP1252/LC_CTYPE"
          "${ZEMLOGIN_TEST_LOCALE_DIR}/zh_CN.GBK/LC_CTYPE"
          "${ZEMLOGIN_TEST_LOCALE_DIR}/zh_CN.GB18030/LC_CTYPE")

# zemlogin_codeset_test(NAME SOURCES... [LIBS targets...] [EXTRA_LOCALES locale|codeset...]):
# a GoogleTest binary that CTest runs whole once per test locale, as
# NAME@LOCALE, labelled NAME and "codeset". EXTRA_LOCALES adds locales of its
# own to the common ones (zh_CN.GB18030 is built too).
function(zemlogin_codeset_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXTRA_LOCALES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zemlogin_testsupport GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_dependencies(${name} zemlogin_test_locales)

  # locale|codeset: the three code pages the bridge meets most, the C locale,
  # and a locale that does not exist (the conversions fall back to ASCII).
  set(locales
    "C.UTF-8|UTF-8"
    "en_US.CP1252|CP1252"
    "zh_CN.GBK|GBK"
    "C|ANSI_X3.4-1968"
    "xx_XX.MISSING|ANSI_X3.4-1968"
    ${ARG_EXTRA_LOCALES})
  foreach(entry IN LISTS locales)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 locale)
    list(GET parts 1 codeset)
    add_test(NAME ${name}@${locale} COMMAND ${name} WORKING_DIRECTORY ${ZEMLOGIN_RUNTIME_DIR})
    set_tests_properties(${name}@${locale} PROPERTIES
      LABELS "${name};codeset"
      ENVIRONMENT "LOCPATH=${CMAKE_BINARY_DIR}/test-locales;LC_ALL=${locale};ZEMLOGIN_EXPECTED_CODESET=${codeset};LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lsan_suppressions.txt")
  endforeach()
endfunction()
