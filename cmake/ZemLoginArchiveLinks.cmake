# Relative links of the Markdown documents, for the release archives: the
# documents are written for the source tree, where a link may name a file the
# archive does not ship. Used by ZemLoginPackaging.cmake, to write each document
# as the archive holds it, and by tests/consumer/run_consumer_test.cmake, to
# check that no link of an unpacked archive leaves it.
#
# A link here is [label](target) with a target of letters, digits and ._/-,
# and an optional #anchor; web addresses, anchors alone and code (whose
# brackets are followed by anything else) are not.
include_guard(GLOBAL)

set(_zemlogin_link_regex
  "\\[[^]\n]*\\]\\([A-Za-z0-9_.][A-Za-z0-9_./-]*(#[A-Za-z0-9_-]*)?\\)")

# The links of `text`, each as written, into `out` (a list). A ';' in the text
# stands as the character 31 in them, as in the text zemlogin_archive_document
# works on.
function(zemlogin_markdown_links text out)
  string(ASCII 31 unit)
  string(REPLACE ";" "${unit}" text "${text}")
  string(REGEX MATCHALL "${_zemlogin_link_regex}" links "${text}")
  list(REMOVE_DUPLICATES links)
  set(${out} "${links}" PARENT_SCOPE)
endfunction()

# The parts of one link: its label, its target resolved against `folder` (the
# document's folder, relative to the top; empty for the top) and its anchor.
function(zemlogin_markdown_link_parts link folder label_out target_out anchor_out)
  string(REGEX MATCH "^\\[([^]]*)\\]\\(([^)#]*)(#[^)]*)?\\)$" matched "${link}")
  set(label "${CMAKE_MATCH_1}")
  set(target "${CMAKE_MATCH_2}")
  set(anchor "${CMAKE_MATCH_3}")
  if(folder)
    set(target "${folder}/${target}")
  endif()
  cmake_path(SET target NORMALIZE "${target}")
  set(${label_out} "${label}" PARENT_SCOPE)
  set(${target_out} "${target}" PARENT_SCOPE)
  set(${anchor_out} "${anchor}" PARENT_SCOPE)
endfunction()

# Writes `source` to `output` as the archive holds it at `where` (its path in
# the archive). A link to a path in SHIPPED stays; one to the first path of a
# MOVED pair points to the second instead; any other becomes its label and the
# path in the source tree, in plain text.
#   zemlogin_archive_document(<source> <where> <output> SHIPPED <path>... [MOVED <from> <to>]...)
function(zemlogin_archive_document source where output)
  cmake_parse_arguments(PARSE_ARGV 3 ARG "" "" "SHIPPED;MOVED")
  file(READ "${source}" text)
  string(ASCII 31 unit)
  string(REPLACE ";" "${unit}" text "${text}")
  cmake_path(GET where PARENT_PATH folder)
  zemlogin_markdown_links("${text}" links)
  foreach(link IN LISTS links)
    zemlogin_markdown_link_parts("${link}" "${folder}" label target anchor)
    if(target IN_LIST ARG_SHIPPED)
      continue()
    endif()
    set(replacement "${label} (`${target}` in the source tree)")
    list(LENGTH ARG_MOVED count)
    foreach(from RANGE 0 ${count} 2)
      if(from LESS count)
        list(GET ARG_MOVED ${from} moved)
        if(moved STREQUAL target)
          math(EXPR to "${from} + 1")
          list(GET ARG_MOVED ${to} there)
          if(folder)
            cmake_path(RELATIVE_PATH there BASE_DIRECTORY "${folder}")
          endif()
          if(label STREQUAL moved OR label STREQUAL "`${moved}`")
            string(REPLACE "${moved}" "${there}" label "${label}")  # a label that is the path
          endif()
          set(replacement "[${label}](${there}${anchor})")
        endif()
      endif()
    endforeach()
    string(REPLACE "${link}" "${replacement}" text "${text}")
  endforeach()
  string(REPLACE "${unit}" ";" text "${text}")
  # Written only when it changes, so an unchanged document keeps its time.
  file(WRITE "${output}.new" "${text}")
  file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
  file(REMOVE "${output}.new")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()
