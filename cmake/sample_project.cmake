# The sample project: examples/site/ taken into build/sample/sample.pgj with
# "pagoreen-cli import", as a drop of the site's files and folders on the
# file list would. ./scripts/run opens it. The project is made afresh each
# time the site changes, so that no item of an older run stays behind.
file(GLOB_RECURSE sample_site_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/site/*)
file(GLOB sample_site_entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/site/*)
set(sample_project ${CMAKE_BINARY_DIR}/sample/sample.pgj)
add_custom_command(
  OUTPUT ${sample_project}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${sample_project}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/sample
  COMMAND $<TARGET_FILE:pagoreen-cli> import ${sample_project} ${sample_site_entries}
  DEPENDS pagoreen-cli ${sample_site_files}
  COMMENT "Making the sample project from examples/site"
  VERBATIM)
add_custom_target(sample_project ALL DEPENDS ${sample_project})
# The HTML tests run pagoreen-cli import as a user would.
if(TARGET test_html)
  add_dependencies(test_html pagoreen-cli)
endif()
