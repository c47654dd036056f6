# zem-report's library sources, named once for the two builds of them: the report's own library
# and the page's report worker, which compiles them again with C++ exceptions.
set(ZEM_REPORT_SRC report_lib.cpp odds.cpp step_figures.cpp steps.cpp)
list(TRANSFORM ZEM_REPORT_SRC PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
